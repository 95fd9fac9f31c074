// Loaded before the C library, this lets the first TRAMO_THREAD_STARTS threads start, none by
// default, and refuses all others with EAGAIN, as a host that has run out of threads would.

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  static std::atomic<long> startsLeft = [] {
    const char* count = std::getenv("TRAMO_THREAD_STARTS");
    return count ? std::atol(count) : 0L;
  }();
  if (!create || startsLeft.fetch_sub(1) <= 0) return EAGAIN;
  return create(thread, attributes, start, argument);
}
