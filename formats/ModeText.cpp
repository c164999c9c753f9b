// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/ModeText.h"

#include <QMetaEnum>

namespace ModeText {

namespace {

// The enumeration's keys without their "rm".
constexpr qsizetype PrefixLength = 2;

} // namespace

QString name(TReceiverMode mode)
{
    return QString::fromLatin1(QMetaEnum::fromType<TReceiverMode>().valueToKey(int(mode))).mid(PrefixLength);
}

std::optional<TReceiverMode> fromName(QStringView name)
{
    const QMetaEnum modes = QMetaEnum::fromType<TReceiverMode>();
    for (int i = 0; i < modes.keyCount(); ++i) {
        const auto mode = TReceiverMode(modes.value(i));
        if (mode != rmPowerOff && name.compare(ModeText::name(mode), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return std::nullopt;
}

} // namespace ModeText
