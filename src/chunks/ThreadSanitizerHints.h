#pragma once

// Qt's locks and its thread pool's queue live in a library that ThreadSanitizer does not
// instrument, so the sanitizer cannot see the ordering they establish between threads. These hints
// state that ordering explicitly in ThreadSanitizer builds and compile to nothing otherwise.

#if defined(__SANITIZE_THREAD__)

#include <sanitizer/tsan_interface.h>

/** Everything this thread did so far happens before a later HappensAfter on the same address. */
inline void HappensBefore(const void* a_Sync)
{
    __tsan_release(const_cast<void*>(a_Sync));
}

/** What another thread did before its HappensBefore on the same address happens before this point. */
inline void HappensAfter(const void* a_Sync)
{
    __tsan_acquire(const_cast<void*>(a_Sync));
}

#else

inline void HappensBefore(const void*) {}
inline void HappensAfter(const void*) {}

#endif
