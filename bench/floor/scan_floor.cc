// scan_floor USERS.DAT MM/DD/YY: the scan's work and nothing around it, for
// bench/run to time beside hgbell and cat. It takes the user file 2 MiB at a
// time, mapped or, after a window dense with callers, read (as hgbell
// does), checks every record's four fields for their NUL and its last-call
// stamp against the date (SSE2 compares where the processor has them), and
// writes the five work-file lines of each of today's callers, the same
// bytes hgbell writes, into five files through the same blocks; then it
// deletes them. What it leaves out: the configuration, the checks before the
// run, the guard against a file cut short, the counters, the listing and
// both bulletins. A stand-alone program in one loop, so that no structure of
// hgbell's stands between the work and the figure: the fastest this machine
// does the scan's work, a floor for hgbell's own figures.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kRecord = 256;
constexpr std::size_t kWindow = std::size_t{2} << 20;

/// The first NUL among a field's `width` bytes (32 bytes readable), or `width`.
unsigned nul_at(const unsigned char* field, unsigned width) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  unsigned bits =
      static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(field)), zero))) |
      static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(field + 16)), zero)))
          << 16;
  bits &= static_cast<unsigned>((std::uint64_t{1} << width) - 1);
  return bits != 0 ? static_cast<unsigned>(__builtin_ctz(bits)) : width;
#else
  const void* nul = std::memchr(field, 0, width);
  return nul != nullptr ? static_cast<unsigned>(static_cast<const unsigned char*>(nul) - field) : width;
#endif
}

struct Out {
  int fd;
  char* buffer;
  std::size_t size;
  std::size_t used;
  char* room(std::size_t most) {
    if (size - used < most) {
      if (::write(fd, buffer, used) != static_cast<ssize_t>(used)) std::perror("write");
      used = 0;
    }
    return buffer + used;
  }
};

/// '"', the text blank-padded to 31 characters (CR, LF and 26 blanked), '"' CR LF.
void padded_line(Out& out, const unsigned char* text, unsigned length) {
  char* line = out.room(36);
  line[0] = '"';
#if defined(__SSE2__)
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i limit = _mm_set1_epi8(static_cast<char>(length));
  unsigned controls = 0;
  for (unsigned at = 0; at < 32; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i keep = _mm_cmplt_epi8(_mm_add_epi8(places, _mm_set1_epi8(static_cast<char>(at))), limit);
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    controls |= static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(control, keep)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 1 + at),
                     _mm_or_si128(_mm_and_si128(keep, bytes), _mm_andnot_si128(keep, _mm_set1_epi8(' '))));
  }
  if (controls != 0) {
    for (unsigned i = 0; i < length; ++i) {
      if (line[1 + i] == '\r' || line[1 + i] == '\n' || line[1 + i] == '\x1a') line[1 + i] = ' ';
    }
  }
#else
  for (unsigned i = 0; i < 31; ++i) {
    const char c = i < length ? static_cast<char>(text[i]) : ' ';
    line[1 + i] = (c == '\r' || c == '\n' || c == '\x1a') ? ' ' : c;
  }
#endif
  std::memcpy(line + 32, "\"\r\n", 3);
  out.used += 35;
}

/// '"', the text (at most 8 characters), '"' CR LF.
void quoted_line(Out& out, const unsigned char* text, unsigned length) {
  char* line = out.room(16);
  line[0] = '"';
  for (unsigned i = 0; i < length; ++i) {
    const char c = static_cast<char>(text[i]);
    line[1 + i] = (c == '\r' || c == '\n' || c == '\x1a') ? ' ' : c;
  }
  std::memcpy(line + 1 + length, "\"\r\n", 3);
  out.used += length + 4;
}

/// Whether each of the four fields holds a NUL, without a branch.
unsigned missing_nul(const unsigned char* record) {
  return unsigned{nul_at(record, 31) == 31} | unsigned{nul_at(record + 47, 31) == 31} |
         unsigned{nul_at(record + 100, 9) == 9} | unsigned{nul_at(record + 109, 15) == 15};
}

/// The records of a run, screened 256 at a time (the few to write picked
/// first, without a branch), and the lines of today's callers written.
struct Scan {
  std::uint64_t date;
  const char* date_text;
  Out* out;
  long callers = 0;
  long new_callers = 0;

  bool take(const unsigned char* records, std::size_t count) {
    for (std::size_t batch = 0; batch < count; batch += 256) {
      const std::size_t end = batch + 256 < count ? batch + 256 : count;
      std::uint32_t picked[256];
      std::size_t found = 0;
      unsigned bad = 0;
      for (std::size_t i = batch; i < end; ++i) {
        const unsigned char* record = records + i * kRecord;
        __builtin_prefetch(record + 16 * kRecord);
        __builtin_prefetch(record + 16 * kRecord + 64);
        std::uint64_t stamp;
        std::memcpy(&stamp, record + 109, sizeof stamp);
        const unsigned missing = missing_nul(record);
        bad |= missing;
        picked[found] = static_cast<std::uint32_t>(i - batch);
        found += missing | unsigned{stamp == date};
      }
      if (bad != 0) {
        std::fprintf(stderr, "a field without its NUL\n");
        return false;
      }
      for (std::size_t k = 0; k < found; ++k) line(records + (batch + picked[k]) * kRecord);
    }
    return true;
  }

  void line(const unsigned char* record) {
    padded_line(out[0], record, nul_at(record, 31));
    padded_line(out[1], record + 47, nul_at(record + 47, 31));
    const unsigned first = nul_at(record + 100, 9);
    quoted_line(out[2], record + 100, first);
    const auto calls = static_cast<std::int16_t>(record[151] | record[152] << 8);
    char* text = out[3].room(8);
    char* digits_end = std::to_chars(text, text + 6, calls).ptr;
    std::memcpy(digits_end, "\r\n", 2);
    out[3].used += static_cast<std::size_t>(digits_end - text) + 2;
    const unsigned last = nul_at(record + 109, 15);
    const unsigned from = last > 5 ? last - 5 : 0;
    quoted_line(out[4], record + 109 + from, last - from);
    ++callers;
    new_callers += first == 8 && std::memcmp(record + 100, date_text, 8) == 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strlen(argv[2]) != 8) {
    std::fprintf(stderr, "usage: scan_floor USERS.DAT MM/DD/YY\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::uint64_t date;
  std::memcpy(&date, argv[2], sizeof date);
  const char* names[] = {"floorname.dat", "floorloca.dat", "floorcalf.dat", "floorcalt.dat", "floorcall.dat"};
  const std::size_t sizes[] = {kWindow / 2, kWindow / 2, kWindow / 16 * 3, kWindow / 16, kWindow / 8};
  Out out[5];
  for (int i = 0; i < 5; ++i) {
    out[i] = Out{::open(names[i], O_WRONLY | O_CREAT | O_EXCL, 0666), new char[sizes[i]], sizes[i], 0};
    if (out[i].fd < 0) {
      std::perror(names[i]);
      return 1;
    }
  }
  Scan scan{date, argv[2], out};
  // As hgbell does: a window after one with more than one caller in eight
  // records is read, through a block on a page boundary, the others mapped.
  constexpr std::size_t kBlock = 128 * 1024;
  auto* block = static_cast<unsigned char*>(::operator new (kBlock, std::align_val_t{4096}));
  bool dense = false;
  const std::size_t length = static_cast<std::size_t>(info.st_size) / kRecord * kRecord;
  for (std::size_t offset = 0; offset < length; offset += kWindow) {
    const std::size_t size = length - offset < kWindow ? length - offset : kWindow;
    const long before = scan.callers;
    if (dense) {
      for (std::size_t at = 0; at < size; at += kBlock) {
        const std::size_t part = size - at < kBlock ? size - at : kBlock;
        if (::pread(fd, block, part, static_cast<off_t>(offset + at)) != static_cast<ssize_t>(part)) {
          std::perror("pread");
          return 1;
        }
        if (!scan.take(block, part / kRecord)) return 1;
      }
    } else {
      void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(offset));
      if (mapped == MAP_FAILED) {
        std::perror("mmap");
        return 1;
      }
      if (!scan.take(static_cast<const unsigned char*>(mapped), size / kRecord)) return 1;
      ::munmap(mapped, size);
    }
    dense = (scan.callers - before) * 8 > static_cast<long>(size / kRecord);
  }
  ::operator delete (block, std::align_val_t{4096});
  for (Out& file : out) {
    if (::write(file.fd, file.buffer, file.used) != static_cast<ssize_t>(file.used)) std::perror("write");
    ::close(file.fd);
    delete[] file.buffer;
  }
  for (const char* name : names) ::unlink(name);
  ::close(fd);
  std::printf("%ld callers, %ld new\n", scan.callers, scan.new_callers);
  return 0;
}
