// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The bytes this process holds on the heap now: exact under AddressSanitizer, as glibc's
// allocator counts them otherwise. Unlike the resident set it does not grow with memory that was
// freed but not yet returned to the system (AddressSanitizer's quarantine keeps a lot of that).
qint64 heapBytesInUse();
