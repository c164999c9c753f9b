// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/ModeText.h"

#include <QMetaEnum>

#include <array>

namespace ModeText {

namespace {

// The enumeration's keys without their "rm".
constexpr qsizetype PrefixLength = 2;
const QString StereoSuffix = QStringLiteral(" stereo");

struct ModeWords
{
    TReceiverMode mode;
    const char* words;
};

// Each mode has one row, and both directions read this table, so words() and fromWords() cannot
// disagree. A mode without a row would get an empty text from words().
constexpr std::array<ModeWords, 8> Words{{
    {rmAM, "AM"},
    {rmFMW, "FM wide"},
    {rmFMN, "FM narrow"},
    {rmSSB, "SSB"},
    {rmCW, "CW"},
    {rmLSB, "LSB"},
    {rmUSB, "USB"},
    {rmPowerOff, "power off"},
}};

} // namespace

QString name(TReceiverMode mode)
{
    // A value that is no key of the enumeration gives a null key, which ends as an empty string
    // rather than a failure.
    return QString::fromLatin1(QMetaEnum::fromType<TReceiverMode>().valueToKey(int(mode))).mid(PrefixLength);
}

std::optional<TReceiverMode> fromName(QStringView name)
{
    const QMetaEnum modes = QMetaEnum::fromType<TReceiverMode>();
    for (int i = 0; i < modes.keyCount(); ++i) {
        const auto mode = TReceiverMode(modes.value(i));
        // Compared with what name() builds, so whatever name() writes for a listed mode is read
        // back here.
        if (mode != rmPowerOff && name.compare(ModeText::name(mode), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return std::nullopt;
}

QString words(TReceiverMode mode)
{
    for (const ModeWords& entry : Words) {
        if (entry.mode == mode)
            return QLatin1String(entry.words);
    }
    return {};
}

std::optional<TReceiverMode> fromWords(QStringView words)
{
    for (const ModeWords& entry : Words) {
        if (words.compare(QLatin1String(entry.words), Qt::CaseInsensitive) == 0)
            return entry.mode;
    }
    return std::nullopt;
}

QString listedName(ListedMode listed)
{
    // The stereo mark is dropped for modes other than wide FM, since fromListedName() refuses a
    // name such as "AM stereo".
    return listed.stereo && listed.mode == rmFMW ? name(listed.mode) + StereoSuffix : name(listed.mode);
}

std::optional<ListedMode> fromListedName(QStringView name)
{
    // The suffix begins with its space, so "FMW stereo" loses seven characters and leaves "FMW"
    // for fromName().
    const bool stereo = name.endsWith(StereoSuffix, Qt::CaseInsensitive);
    const std::optional<TReceiverMode> mode = fromName(stereo ? name.chopped(StereoSuffix.size()) : name);
    if (!mode || (stereo && *mode != rmFMW))
        return std::nullopt;
    return ListedMode{*mode, stereo};
}

} // namespace ModeText
