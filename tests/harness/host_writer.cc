// host_writer: plays the BBS host that keeps its user file busy while
// hgbell reads it. Until a stop file appears it rewrites records in place
// and, once a start file has appeared, also appends records, as a host does
// when callers log on. At the end it reads the file back and compares it
// with what it wrote, byte for byte: any byte it did not write itself means
// someone else wrote to the file.
//
//   host_writer USERS.DAT MM/DD/YY START STOP [APPENDS [REWRITES]]
//
// Appended records are today's callers whose location has no terminating
// NUL: a reader that reads any record added after it counted them stops
// with an error. Rewritten records are taken from those counted at the
// start; a rewrite changes the bytes no reader looks at (231 to 255), and
// for a record that is not a today caller also its location, so the set of
// today's callers stays the same. Prints what it did on standard output;
// exit status 0 when the file holds exactly what was written, 3 otherwise.
// Once it has, since the start file appeared, appended APPENDS records and
// rewritten REWRITES (4 and 4 unless given), it creates START.writing,
// holding those two counts: a test can wait for that much writing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kRecord = 256;

bool exists(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0;
}

bool write_at(int fd, const unsigned char* bytes, std::size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, bytes, size, offset);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 7) {
    std::fprintf(stderr, "usage: host_writer USERS.DAT MM/DD/YY START STOP [APPENDS [REWRITES]]\n");
    return 2;
  }
  const char* path = argv[1];
  const std::string today = argv[2];
  const char* start_file = argv[3];
  const char* stop_file = argv[4];
  const long appends_wanted = argc > 5 ? std::atol(argv[5]) : 4;
  const long rewrites_wanted = argc > 6 ? std::atol(argv[6]) : 4;

  int fd = ::open(path, O_RDWR);
  if (fd < 0) {
    std::perror(path);
    return 2;
  }
  struct stat info;
  ::fstat(fd, &info);
  std::vector<unsigned char> model(static_cast<std::size_t>(info.st_size));
  if (::pread(fd, model.data(), model.size(), 0) != static_cast<ssize_t>(model.size())) {
    std::perror("read");
    return 2;
  }
  const std::size_t counted = model.size() / kRecord;
  if (counted == 0 || model.size() % kRecord != 0) {
    std::fprintf(stderr, "host_writer: %s must hold whole records\n", path);
    return 2;
  }

  // A today caller whose 31-byte location holds no NUL.
  unsigned char late[kRecord];
  std::memset(late, '#', sizeof late);
  const char* name = "LATE CALLER";
  std::memcpy(late, name, std::strlen(name) + 1);
  std::memset(late + 47, 'L', 31);
  std::memcpy(late + 100, today.c_str(), 9);
  const std::string stamp = today + " 23:59";
  std::memcpy(late + 109, stamp.c_str(), stamp.size() + 1);
  late[151] = 1;
  late[152] = 0;
  late[200] = 0;

  std::mt19937_64 random(12345);
  long appended = 0;
  long rewritten = 0;
  long rewritten_since_start = 0;
  bool appending = false;
  bool reported = false;
  while (!exists(stop_file)) {
    // Until the start file appears records are only rewritten; from then on
    // records are appended as well.
    if (!appending) appending = exists(start_file);
    for (int burst = 0; burst < 4; ++burst) {
      if (appending) {
        // Append one record: the file grows while it is being read.
        if (!write_at(fd, late, kRecord, static_cast<off_t>(model.size()))) {
          std::perror("append");
          return 2;
        }
        model.insert(model.end(), late, late + kRecord);
        ++appended;
      }

      // Rewrite one counted record in place.
      const auto number = static_cast<std::size_t>(random() % counted);
      unsigned char* record = model.data() + number * kRecord;
      for (std::size_t i = 231; i < kRecord; ++i) record[i] = static_cast<unsigned char>('a' + random() % 26);
      const bool today_caller = std::memcmp(record + 109, today.c_str(), today.size()) == 0;
      if (!today_caller) {
        std::snprintf(reinterpret_cast<char*>(record + 47), 31, "MOVED %lu", static_cast<unsigned long>(random()));
      }
      if (!write_at(fd, record, kRecord, static_cast<off_t>(number * kRecord))) {
        std::perror("rewrite");
        return 2;
      }
      ++rewritten;
      if (appending) ++rewritten_since_start;
    }
    if (!reported && appending && appended >= appends_wanted && rewritten_since_start >= rewrites_wanted) {
      // Tells the test how much has been written since the start, in a
      // file that is whole once it has its name.
      reported = true;
      const std::string writing = std::string(start_file) + ".writing";
      const std::string aside = writing + ".tmp";
      std::FILE* out = std::fopen(aside.c_str(), "w");
      if (out == nullptr || std::fprintf(out, "appended %ld rewrote %ld\n", appended, rewritten_since_start) < 0 ||
          std::fclose(out) != 0 || std::rename(aside.c_str(), writing.c_str()) != 0) {
        std::perror(writing.c_str());
        return 2;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }

  std::vector<unsigned char> now(model.size() + 1);
  const ssize_t got = ::pread(fd, now.data(), now.size(), 0);
  ::close(fd);
  const bool same =
      got == static_cast<ssize_t>(model.size()) && std::memcmp(now.data(), model.data(), model.size()) == 0;
  std::printf("appended %ld rewrote %ld records; file %s what was written\n", appended, rewritten,
              same ? "holds exactly" : "DIFFERS from");
  return same ? 0 : 3;
}
