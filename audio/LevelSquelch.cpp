// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/LevelSquelch.h"

#include <QStringList>

#include <cmath>

// Turns squelch threshold text into settings and back, and decides from block levels whether the
// squelch is open. parse() checks the parts in order and stops at the first bad one, with its
// reason. take() holds the state: two thresholds and a hang time stand between open and closed,
// and only the times passed in move it on, so those must not run backwards.
std::optional<SquelchSettings> SquelchSettings::parse(const QString& text, QString* problem)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    auto fail = [&](const QString& why) -> std::optional<SquelchSettings> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (parts.size() > 3)
        return fail(QStringLiteral("takes LEVEL_DB[:CLOSE_DB[:HANG_MS]]"));
    auto level = [](const QString& part) -> std::optional<double> {
        bool ok = false;
        const double db = part.toDouble(&ok);
        if (!ok || !std::isfinite(db) || db > 0 || db < -120)
            return std::nullopt;
        return db;
    };
    SquelchSettings settings;
    const auto open = level(parts.at(0));
    if (!open)
        return fail(QStringLiteral("levels are dBFS from -120 to 0, not '%1'").arg(parts.at(0)));
    settings.openDb = *open;
    settings.closeDb = *open - 3.0;
    if (parts.size() > 1) {
        const auto close = level(parts.at(1));
        if (!close)
            return fail(QStringLiteral("levels are dBFS from -120 to 0, not '%1'").arg(parts.at(1)));
        if (*close > *open)
            return fail(QStringLiteral("the close level %1 is above the open level %2").arg(parts.at(1), parts.at(0)));
        settings.closeDb = *close;
    }
    if (parts.size() > 2) {
        bool ok = false;
        settings.hangMs = parts.at(2).toInt(&ok);
        if (!ok || settings.hangMs < 0 || settings.hangMs > 60000)
            return fail(QStringLiteral("the hang time is 0 to 60000 ms, not '%1'").arg(parts.at(2)));
    }
    return settings;
}

QString SquelchSettings::text() const
{
    return QStringLiteral("%1:%2:%3").arg(openDb).arg(closeDb).arg(hangMs);
}

LevelSquelch::LevelSquelch(const SquelchSettings& settings)
    : m_settings(settings)
{
}

void LevelSquelch::setSettings(const SquelchSettings& settings)
{
    // The open state and any running quiet time stay as they are; the new thresholds first count
    // at the next take().
    m_settings = settings;
}

// With -40:-43:500, a closed squelch ignores -41 and opens at -40. Once open, -42 keeps it open;
// -50 at 1000 ms starts the quiet time, and the first block still below -43 at 1500 ms or later
// closes it. One block at -43 or above in between starts the wait afresh.
bool LevelSquelch::take(double levelDb, qint64 atMs)
{
    if (!m_open) {
        if (levelDb < m_settings.openDb)
            return false;
        m_open = true;
        m_quietSinceMs.reset();
        return true;
    }
    if (levelDb >= m_settings.closeDb) {
        m_quietSinceMs.reset();
        return false;
    }
    // Only the first quiet block sets the start; setting it on each one would keep the hang time
    // from ever running out. With hangMs 0 that same block closes the squelch.
    if (!m_quietSinceMs)
        m_quietSinceMs = atMs;
    if (atMs - *m_quietSinceMs < m_settings.hangMs)
        return false;
    m_open = false;
    m_quietSinceMs.reset();
    return true;
}

void LevelSquelch::reset()
{
    m_open = false;
    m_quietSinceMs.reset();
}
