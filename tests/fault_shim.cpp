// A test helper preloaded into the zelkor binary: fails the N-th read,
// write or allocation after the tool's first fopen, as set by the
// environment of the test (ZELKOR_FAIL_READ, ZELKOR_FAIL_WRITE,
// ZELKOR_FAIL_ALLOC), so that the command-line tests can check the outcome of
// each failure. Writes to standard error are never failed. Linux and glibc
// only.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern "C" {

namespace {

long fail_read = -1;
long fail_write = -1;
long fail_alloc = -1;
int armed;

long setting(const char* name) {
  const char* value = getenv(name);
  return value == nullptr ? -1 : std::atol(value);
}

// True when this call is the one that must fail.
int countdown(long* left) {
  if (!armed || *left <= 0) return 0;
  return --*left == 0;
}

}  // namespace

FILE* fopen(const char* path, const char* mode) {
  static auto real = reinterpret_cast<FILE* (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "fopen"));
  if (!armed) {
    fail_read = setting("ZELKOR_FAIL_READ");
    fail_write = setting("ZELKOR_FAIL_WRITE");
    fail_alloc = setting("ZELKOR_FAIL_ALLOC");
    armed = 1;
  }
  return real(path, mode);
}

size_t fread(void* buffer, size_t size, size_t count, FILE* file) {
  static auto real = reinterpret_cast<size_t (*)(void*, size_t, size_t, FILE*)>(dlsym(RTLD_NEXT, "fread"));
  if (countdown(&fail_read)) {
    file->_flags |= 0x20;  // glibc's error indicator, as a real failure sets it
    errno = EIO;
    return 0;
  }
  return real(buffer, size, count, file);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* file) {
  static auto real =
      reinterpret_cast<size_t (*)(const void*, size_t, size_t, FILE*)>(dlsym(RTLD_NEXT, "fwrite"));
  if (file != stderr && countdown(&fail_write)) {
    errno = ENOSPC;
    return 0;
  }
  return real(buffer, size, count, file);
}

extern void* __libc_malloc(size_t size);

void* malloc(size_t size) {
  if (countdown(&fail_alloc)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

}  // extern "C"
