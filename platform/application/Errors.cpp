// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application/Errors.h"

// Carries messages as UTF-8 inside the standard exception and turns them back into QString on
// request.
Error::Error(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString Error::message() const
{
    return QString::fromStdString(what());
}

ConversionError::ConversionError(const QString& text)
    : Error(QStringLiteral("'%1' is not a valid integer value").arg(text))
{
}

ListIndexError::ListIndexError(int index)
    : Error(QStringLiteral("List index out of bounds (%1)").arg(index))
{
}

int toInteger(const QString& text)
{
    bool ok = false;
    // Base 10 is fixed: "010" reads as 10, while "0x10" or a value beyond int throws.
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw ConversionError(text);
    return value;
}
