// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CPU time (user and system, all threads) this process has used so far, in milliseconds.
double processCpuMs();
