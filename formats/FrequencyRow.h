// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "types/ORVATypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One listed frequency as the exchange formats carry it, whatever the file: a bookmark, or one
// of a radio's memory channels. Each format fills what it has and leaves the rest empty.
struct FrequencyRow
{
    // The memory location the file gives it (CHIRP's Location), or nothing when the file numbers
    // nothing (Gqrx). Checking it against a radio's channels is the caller's business.
    std::optional<int> location;
    QString name;
    qint64 hertz = 0;
    TReceiverMode mode = rmAM;
    QStringList tags;
    QString comment;
    // Wide FM that a program able to decode it hears in stereo (Gqrx's "WFM (stereo)"); the
    // receiver itself hears wide FM in mono. Kept so that a file goes back out as it came in.
    bool stereo = false;

    friend bool operator==(const FrequencyRow&, const FrequencyRow&) = default;
};

// A row read from a file, with where it stood.
struct ReadRow
{
    int line = 0; // counted from 1
    FrequencyRow row;
};

// A row that cannot be used, as it stood in the file, and why.
struct RejectedRow
{
    int line = 0;
    QString text;
    QString reason;

    friend bool operator==(const RejectedRow&, const RejectedRow&) = default;
};

// Refused rows as a report lists them: by their line in the file, rows of one line in the order
// they were refused.
void sortByLine(QList<RejectedRow>& rejected);

// What reading a file gave: the rows in file order and the rows refused. When the file as a whole
// is not of the format (no header, wrong columns), error says so and there are no rows.
struct FrequencyImport
{
    QList<ReadRow> rows;
    QList<RejectedRow> rejected;
    QString error;

    QList<FrequencyRow> frequencyRows() const;
};
