/* A preload for 32-bit wine (built with gcc -m32) that moves the wall clock
 * as faketime would: 32-bit wine's ntdll reads the time through the 64-bit
 * time calls of glibc (__clock_gettime64, __gettimeofday64, __time64),
 * which the faketime library does not catch. Only CLOCK_REALTIME (and its
 * coarse form) moves; the monotonic clocks, by which wine times waits and
 * the program its pacing, stay the machine's.
 *
 * FAKETIME, as the faketime command exports it, says by how much:
 *   -N, +N                    seconds behind or ahead of the real clock
 *   @YYYY-MM-DD HH:MM:SS      the clock starts at that local time and runs on
 * Anything else ends the process: a test that meant to pin the date must
 * not run on the real one. The wine server is started without this
 * library, so it keeps the real clock. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

/* glibc's own layouts of the 64-bit time types on i386: the seconds come
 * first, and only they move. */
struct timespec64 {
  int64_t tv_sec;
  int32_t tv_nsec;
  int32_t padding;
};
struct timeval64 {
  int64_t tv_sec;
  int64_t tv_usec;
};

typedef int (*clock_gettime64_fn)(clockid_t, struct timespec64*);
typedef int (*gettimeofday64_fn)(struct timeval64*, void*);
typedef int64_t (*time64_fn)(int64_t*);

static clock_gettime64_fn real_clock_gettime64;
static gettimeofday64_fn real_gettimeofday64;
static time64_fn real_time64;
static int64_t offset;

static void give_up(const char* what, const char* value) {
  fprintf(stderr, "wine_clock: %s%s%s\n", what, value ? ": " : "", value ? value : "");
  _exit(125);
}

/* The C library's NAME into REAL. POSIX lets dlsym()'s object pointer hold
 * a function; memcpy() says so without a cast that ISO C frowns upon. */
#define NEXT(real, name)                                                   \
  do {                                                                     \
    void* found = dlsym(RTLD_NEXT, name);                                  \
    if (found == NULL) give_up("no such function in the C library", name); \
    memcpy(&(real), &found, sizeof found);                                 \
  } while (0)

/* The offset from FAKETIME, once, before the program's first call. */
__attribute__((constructor)) static void start(void) {
  NEXT(real_clock_gettime64, "__clock_gettime64");
  NEXT(real_gettimeofday64, "__gettimeofday64");
  NEXT(real_time64, "__time64");

  const char* given = getenv("FAKETIME");
  if (given == NULL || *given == '\0') return;
  if (*given == '+' || *given == '-') {
    char* end;
    errno = 0;
    offset = strtoll(given, &end, 10);
    if (errno != 0 || end == given + 1 || *end != '\0') give_up("FAKETIME is not a number of seconds", given);
    return;
  }
  struct tm when;
  memset(&when, 0, sizeof when);
  char rest;
  if (sscanf(given, "@%d-%d-%d %d:%d:%d%c", &when.tm_year, &when.tm_mon, &when.tm_mday, &when.tm_hour, &when.tm_min,
             &when.tm_sec, &rest) != 6)
    give_up("FAKETIME is neither -N, +N nor @YYYY-MM-DD HH:MM:SS", given);
  when.tm_year -= 1900;
  when.tm_mon -= 1;
  when.tm_isdst = -1;
  const time_t start_at = mktime(&when);
  if (start_at == (time_t)-1) give_up("FAKETIME is no time of this machine's", given);
  offset = (int64_t)start_at - real_time64(NULL);
}

static int moves(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

int __clock_gettime64(clockid_t clock, struct timespec64* now) {
  const int result = real_clock_gettime64(clock, now);
  if (result == 0 && moves(clock)) now->tv_sec += offset;
  return result;
}

int __gettimeofday64(struct timeval64* now, void* zone) {
  const int result = real_gettimeofday64(now, zone);
  if (result == 0 && now != NULL) now->tv_sec += offset;
  return result;
}

int64_t __time64(int64_t* now) {
  const int64_t moved = real_time64(NULL) + offset;
  if (now != NULL) *now = moved;
  return moved;
}
