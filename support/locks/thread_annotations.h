// Clang's thread-safety attributes, so that -Wthread-safety can check who holds which lock.
// Other compilers see nothing.
#pragma once

#if defined(__clang__)
#define KALT_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KALT_THREAD_ANNOTATION(x)
#endif

// A class whose objects are locks.
#define KALT_CAPABILITY(kind) KALT_THREAD_ANNOTATION(capability(kind))
// A class that holds a lock for its lifetime.
#define KALT_SCOPED_CAPABILITY KALT_THREAD_ANNOTATION(scoped_lockable)
// A function that takes the lock and returns holding it (exclusively / shared).
#define KALT_ACQUIRE(...) KALT_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define KALT_ACQUIRE_SHARED(...) KALT_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
// A function that takes the lock only when it returns the given value.
#define KALT_TRY_ACQUIRE(...) KALT_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// A function that gives the lock up (held exclusively / either way).
#define KALT_RELEASE(...) KALT_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define KALT_RELEASE_GENERIC(...) KALT_THREAD_ANNOTATION(release_generic_capability(__VA_ARGS__))
// The lock primitives themselves, whose bodies work below what the analysis can follow.
#define KALT_NO_THREAD_SAFETY_ANALYSIS KALT_THREAD_ANNOTATION(no_thread_safety_analysis)
