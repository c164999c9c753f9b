// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

// Base of the errors that leave an event handler and reach the default error display.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message);
    QString message() const;
};

// A text that should have been a decimal integer was not one.
class ConversionError : public Error
{
public:
    explicit ConversionError(const QString& text);
};

// A list was asked for an item it does not have (nothing selected, or an index beyond its end).
class ListIndexError : public Error
{
public:
    explicit ListIndexError(int index);
};

// Reads text as a decimal integer the way the operator typed it, or throws ConversionError.
int toInteger(const QString& text);
