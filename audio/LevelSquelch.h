// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The squelch's thresholds as the listener sets them: it opens at openDb, and closes once the
// level has stayed below closeDb (lower, so that a signal near the threshold does not chatter)
// for hangMs.
struct SquelchSettings
{
    double openDb = -40.0;
    double closeDb = -43.0;
    int hangMs = 500;

    friend bool operator==(const SquelchSettings&, const SquelchSettings&) = default;

    // "LEVEL_DB[:CLOSE_DB[:HANG_MS]]": "-40", "-40:-45", "-40:-45:800". The close level defaults
    // to 3 dB below the open one; it may not be above it. nullopt, with the problem, otherwise.
    static std::optional<SquelchSettings> parse(const QString& text, QString* problem);
    // The same form, all three given: "-40:-43:500".
    QString text() const;
};

// The squelch worked from the audio level, block by block. Time is the caller's (the sample
// clock), so it runs the same on a slow machine and in a test without waiting.
class LevelSquelch
{
public:
    explicit LevelSquelch(const SquelchSettings& settings = {});

    void setSettings(const SquelchSettings& settings);
    const SquelchSettings& settings() const { return m_settings; }

    // One block's level at this time; true when the squelch changed.
    bool take(double levelDb, qint64 atMs);
    bool isOpen() const { return m_open; }
    // Closed at once, as when the input goes away.
    void reset();

private:
    SquelchSettings m_settings;
    bool m_open = false;
    std::optional<qint64> m_quietSinceMs;
};
