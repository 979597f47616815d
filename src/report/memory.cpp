/*
 * Asks glibc to hand free heap pages back to the system.
 */
#include "memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ormolan::report {

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace ormolan::report
