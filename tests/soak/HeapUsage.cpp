// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/soak/HeapUsage.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXAR_HEAP_FROM_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VEXAR_HEAP_FROM_ASAN
#endif

#ifdef VEXAR_HEAP_FROM_ASAN
#include <cstddef>

// From the AddressSanitizer runtime; declared here because GCC does not install the header that
// declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

qint64 heapBytesInUse()
{
    return qint64(__sanitizer_get_current_allocated_bytes());
}
#else
#include <malloc.h>

qint64 heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}
#endif
