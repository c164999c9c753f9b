// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/application/Errors.h"

// A measurement could not be made (a program would not start, the radio was not found, ...).
class BenchError : public Error
{
public:
    using Error::Error;
};
