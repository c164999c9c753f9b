// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The resident memory of this process now, in MiB; 0 when it cannot be read.
double residentMiB();
