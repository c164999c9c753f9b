// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/application/Errors.h"

class RegistryError : public Error
{
public:
    using Error::Error;
};

// A value was missing or not of the type asked for.
class RegistryReadError : public RegistryError
{
public:
    using RegistryError::RegistryError;
};

// A value could not be written: no key open, a read-only key, or the hive could not be saved.
class RegistryWriteError : public RegistryError
{
public:
    using RegistryError::RegistryError;
};
