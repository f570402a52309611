/* gate: a test-only library, preloaded (LD_PRELOAD) into hgbell by the
 * end-to-end tests, that holds the program at a chosen point until the test
 * lets it go. A test can then act "during the scan" or "while a bulletin is
 * written" on a fast machine as on a loaded one, instead of racing the
 * program. Built with the tests, never installed, never sanitized (it is
 * preloaded into the sanitized build too, ahead of the sanitizer's runtime).
 *
 * Where it holds, once per process (HGBELL_GATE_* in the environment):
 *   READS=PATH   in the reading of the file at PATH (the same device and
 *                inode, so any name or link of it will do): after the
 *                program has its first block, that is once its first pread()
 *                returns. AFTER=N holds after N blocks instead.
 *   WRITES=GLOB  once the first write() to a file whose name (the last
 *                component of its path) matches GLOB returns.
 *   CREATES=GLOB once an open() (as root an openat()) that creates a file
 *                whose name matches GLOB returns: the file exists, the
 *                program has only just been told its descriptor.
 *   RENAMES=GLOB once a rename() (or renameat()) onto a name that matches
 *                GLOB returns: the file has just taken that name.
 * A hold writes a line saying where it holds to the file HELD (whole when it
 * appears: written aside, then renamed), then waits for one byte on the FIFO
 * FIFO. A test that is gone never sends it: after TIMEOUT seconds (120 by
 * default) the gate gives up and aborts the program, loudly.
 *
 * Timed waits:
 *   WAITS_LOG=FILE   each sleep, and each poll() with a time limit, is
 *                    appended to FILE as a line ("poll 4000 ms").
 *   ENDLESS_WAITS=1  poll() waits without its time limit, so a wait for a
 *                    key can end by a key alone.
 *
 * Another way of reading the file (read(), readv()...) is gated by hooking
 * it the way pread() is: call the next definition, then note_block(). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

typedef ssize_t (*pread_fn)(int, void*, size_t, off_t);
typedef ssize_t (*pread64_fn)(int, void*, size_t, off64_t);
typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
typedef ssize_t (*read_fn)(int, void*, size_t);
typedef int (*poll_fn)(struct pollfd*, nfds_t, int);
typedef int (*ppoll_fn)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
typedef int (*nanosleep_fn)(const struct timespec*, struct timespec*);
typedef int (*clock_nanosleep_fn)(clockid_t, int, const struct timespec*, struct timespec*);
typedef int (*rename_fn)(const char*, const char*);
typedef int (*renameat_fn)(int, const char*, int, const char*);

/* The definition the program would have called without the gate: the C
 * library's, or the sanitizer runtime's interceptor, which calls the C
 * library's in turn. */
static void* next(const char* name) {
  void* function = dlsym(RTLD_NEXT, name);
  if (function == NULL) {
    fprintf(stderr, "gate: no %s to call\n", name);
    abort();
  }
  return function;
}
/* POSIX lets dlsym()'s object pointer hold a function; memcpy() says so
 * without a cast that ISO C frowns upon. */
#define NEXT(type, name)                        \
  static type real_##name = NULL;               \
  if (real_##name == NULL) {                    \
    void* found = next(#name);                  \
    memcpy(&real_##name, &found, sizeof found); \
  }

static write_fn next_write(void) {
  NEXT(write_fn, write);
  return real_write;
}

/* The gate's own files are opened past its hook. */
static int open_file(const char* path, int flags, mode_t mode) {
  NEXT(open_fn, open);
  return real_open(path, flags, mode);
}

/* Only one hold per process: a program released once runs free. */
static int held = 0;
static long blocks = 0;

static const char* setting(const char* name) {
  const char* value = getenv(name);
  return value != NULL && value[0] != '\0' ? value : NULL;
}

static const char* name_of(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash != NULL ? slash + 1 : path;
}

static void write_text(int fd, const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    ssize_t n = next_write()(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= (size_t)n;
  }
}

static void give_up(const char* what) {
  char line[PATH_MAX + 128];
  snprintf(line, sizeof line, "gate: %s: %s\n", what, strerror(errno));
  write_text(2, line);
  abort();
}

static void hold(const char* where) {
  const int saved_errno = errno;
  held = 1;
  const char* fifo = setting("HGBELL_GATE_FIFO");
  const char* marker = setting("HGBELL_GATE_HELD");
  if (fifo == NULL || marker == NULL) {
    errno = EINVAL;
    give_up("HGBELL_GATE_FIFO and HGBELL_GATE_HELD are needed for a hold");
  }
  /* Read and write, so that opening never waits for the other end. */
  int gate = open_file(fifo, O_RDWR | O_CLOEXEC, 0);
  if (gate < 0) give_up(fifo);

  char aside[PATH_MAX];
  snprintf(aside, sizeof aside, "%s.tmp", marker);
  int out = open_file(aside, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) give_up(aside);
  write_text(out, where);
  write_text(out, "\n");
  close(out);
  if (rename(aside, marker) != 0) give_up(marker);

  const char* limit_text = setting("HGBELL_GATE_TIMEOUT");
  const int limit = limit_text != NULL ? atoi(limit_text) : 120;
  NEXT(poll_fn, poll);
  NEXT(read_fn, read);
  for (;;) {
    struct pollfd wait = {gate, POLLIN, 0};
    int ready = real_poll(&wait, 1, limit * 1000);
    if (ready < 0 && errno == EINTR) continue; /* a handler that returned, as for SIGCONT */
    if (ready == 0) errno = ETIMEDOUT;
    if (ready <= 0) give_up("not released");
    char byte;
    ssize_t n = real_read(gate, &byte, 1);
    if (n == 1) break;
    if (n < 0 && errno != EINTR && errno != EAGAIN) give_up(fifo);
  }
  close(gate);
  errno = saved_errno;
}

/* Whether fd is open on the file of HGBELL_GATE_READS. */
static int gated_file(int fd) {
  const char* path = setting("HGBELL_GATE_READS");
  if (path == NULL || fd < 0) return 0;
  struct stat wanted;
  struct stat open_file;
  if (stat(path, &wanted) != 0 || fstat(fd, &open_file) != 0) return 0;
  return wanted.st_dev == open_file.st_dev && wanted.st_ino == open_file.st_ino;
}

static long blocks_before_hold(void) {
  const char* after = setting("HGBELL_GATE_AFTER");
  return after != NULL ? atol(after) : 1;
}

/* A block of the gated file is in the program's hands. */
static void note_block(const char* how, int fd, size_t size, long long offset) {
  if (++blocks != blocks_before_hold()) return;
  char where[256];
  snprintf(where, sizeof where, "reads: held after %s of %zu bytes at %lld (block %ld) of fd %d", how, size, offset,
           blocks, fd);
  hold(where);
}

/* With 64-bit offsets on a 32-bit target (_FILE_OFFSET_BITS=64) the
 * headers give pread, mmap and open the names of their 64 forms, whose own
 * definitions then catch every call: each plain one is left out, as it
 * would define that name twice. */
#ifndef __USE_FILE_OFFSET64
ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  NEXT(pread_fn, pread);
  ssize_t got = real_pread(fd, buffer, size, offset);
  if (!held && got > 0 && gated_file(fd)) note_block("pread", fd, (size_t)got, offset);
  return got;
}
#endif

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
  NEXT(pread64_fn, pread64);
  ssize_t got = real_pread64(fd, buffer, size, offset);
  if (!held && got > 0 && gated_file(fd)) note_block("pread64", fd, (size_t)got, offset);
  return got;
}

ssize_t write(int fd, const void* bytes, size_t size) {
  ssize_t put = next_write()(fd, bytes, size);
  const char* pattern = setting("HGBELL_GATE_WRITES");
  if (held || pattern == NULL || put <= 0) return put;
  const int saved_errno = errno;
  char link[64];
  char path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t length = readlink(link, path, sizeof path - 1);
  if (length > 0) {
    path[length] = '\0';
    const char* name = name_of(path);
    if (fnmatch(pattern, name, 0) == 0) {
      char where[PATH_MAX + 64];
      snprintf(where, sizeof where, "writes: held after a write of %zd bytes to %s", put, name);
      hold(where);
    }
  }
  errno = saved_errno;
  return put;
}

static void after_open(const char* path, int flags, int fd) {
  const char* pattern = setting("HGBELL_GATE_CREATES");
  if (held || pattern == NULL || fd < 0 || !(flags & O_CREAT)) return;
  const int saved_errno = errno;
  if (fnmatch(pattern, name_of(path), 0) != 0) {
    errno = saved_errno;
    return;
  }
  char where[PATH_MAX + 64];
  snprintf(where, sizeof where, "creates: held as open() returns fd %d of the new %s", fd, name_of(path));
  hold(where);
}

/* The mode is there only when the flags ask for a new file. */
#define MODE_ARGUMENT(flags, mode)                             \
  mode_t mode = 0;                                             \
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) { \
    va_list arguments;                                         \
    va_start(arguments, flags);                                \
    mode = va_arg(arguments, mode_t);                          \
    va_end(arguments);                                         \
  }

#ifndef __USE_FILE_OFFSET64
int open(const char* path, int flags, ...) {
  MODE_ARGUMENT(flags, mode);
  NEXT(open_fn, open);
  int fd = real_open(path, flags, mode);
  after_open(path, flags, fd);
  return fd;
}
#endif

int open64(const char* path, int flags, ...) {
  MODE_ARGUMENT(flags, mode);
  NEXT(open_fn, open64);
  int fd = real_open64(path, flags, mode);
  after_open(path, flags, fd);
  return fd;
}

/* As root the program opens each name from a folder it holds open. */
#ifndef __USE_FILE_OFFSET64
int openat(int folder, const char* path, int flags, ...) {
  MODE_ARGUMENT(flags, mode);
  NEXT(openat_fn, openat);
  int fd = real_openat(folder, path, flags, mode);
  after_open(path, flags, fd);
  return fd;
}
#endif

int openat64(int folder, const char* path, int flags, ...) {
  MODE_ARGUMENT(flags, mode);
  NEXT(openat_fn, openat64);
  int fd = real_openat64(folder, path, flags, mode);
  after_open(path, flags, fd);
  return fd;
}

static void after_rename(const char* to, int result) {
  const char* pattern = setting("HGBELL_GATE_RENAMES");
  if (held || pattern == NULL || result != 0) return;
  const int saved_errno = errno;
  if (fnmatch(pattern, name_of(to), 0) == 0) {
    char where[PATH_MAX + 64];
    snprintf(where, sizeof where, "renames: held as a rename onto %s returns", name_of(to));
    hold(where);
  }
  errno = saved_errno;
}

int rename(const char* from, const char* to) {
  NEXT(rename_fn, rename);
  int result = real_rename(from, to);
  after_rename(to, result);
  return result;
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) {
  NEXT(renameat_fn, renameat);
  int result = real_renameat(from_folder, from, to_folder, to);
  after_rename(to, result);
  return result;
}

static void log_wait(const char* kind, long long milliseconds) {
  const char* path = setting("HGBELL_GATE_WAITS_LOG");
  if (path == NULL) return;
  const int saved_errno = errno;
  int out = open_file(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (out >= 0) {
    char line[64];
    snprintf(line, sizeof line, "%s %lld ms\n", kind, milliseconds);
    write_text(out, line);
    close(out);
  }
  errno = saved_errno;
}

static long long milliseconds_of(const struct timespec* span) {
  return (long long)span->tv_sec * 1000 + span->tv_nsec / 1000000;
}

static int endless(void) {
  return setting("HGBELL_GATE_ENDLESS_WAITS") != NULL;
}

int poll(struct pollfd* fds, nfds_t count, int timeout) {
  NEXT(poll_fn, poll);
  if (timeout > 0) {
    log_wait("poll", timeout);
    if (endless()) timeout = -1;
  }
  return real_poll(fds, count, timeout);
}

int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask) {
  NEXT(ppoll_fn, ppoll);
  if (timeout != NULL && (timeout->tv_sec > 0 || timeout->tv_nsec > 0)) {
    log_wait("ppoll", milliseconds_of(timeout));
    if (endless()) timeout = NULL;
  }
  return real_ppoll(fds, count, timeout, mask);
}

int nanosleep(const struct timespec* span, struct timespec* left) {
  NEXT(nanosleep_fn, nanosleep);
  log_wait("sleep", milliseconds_of(span));
  return real_nanosleep(span, left);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* span, struct timespec* left) {
  NEXT(clock_nanosleep_fn, clock_nanosleep);
  if (flags & TIMER_ABSTIME) {
    struct timespec now;
    clock_gettime(clock, &now);
    log_wait("sleep", milliseconds_of(span) - milliseconds_of(&now));
  } else {
    log_wait("sleep", milliseconds_of(span));
  }
  return real_clock_nanosleep(clock, flags, span, left);
}
