// Whether the calling process has only one thread, asked on every entry of a lock: inline, one
// load. The C library keeps the answer (glibc: __libc_single_threaded, false from the creation of
// a second thread on); where the platform has no such record every process counts as having
// several.
#pragma once

#if !defined(_WIN32) && __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define KALT_OS_KNOWS_SINGLE_THREADED 1
#endif

namespace kalt::os {

inline bool onlyThreadOfProcess() {
#if defined(KALT_OS_KNOWS_SINGLE_THREADED)
    return __libc_single_threaded != 0;
#else
    return false;
#endif
}

} // namespace kalt::os
