// SPDX-License-Identifier: GPL-3.0-or-later
// Holds the meta-object data that moc generates for the receiving-mode enumeration.
#include "types/ORVATypes.h"

static_assert(sizeof(TReceiverMode) == 1);
