// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/FrequencyRow.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// CHIRP's generic CSV: a header row naming the columns (Location, Name, Frequency, ... Mode, ...
// Comment), then one memory a row, frequencies in megahertz as text ("146.520000"). Columns are
// found by their names, so files of older and newer CHIRP versions read alike; lines that begin
// with '#' are CHIRP's comments. Files written where the comma is the decimal point use ';'
// between fields and ',' in numbers.
namespace ChirpCsv {

// The columns written, in CHIRP's order.
const QStringList& columns();

FrequencyImport read(QStringView text);

// Rows without a location take the lowest free numbers from 1 on. The columns that describe
// transmitting (duplex, tones, step) carry CHIRP's values for a plain simplex channel without
// tones: CHIRP refuses a row whose tone or step columns are blank.
QString write(const QList<FrequencyRow>& rows);

} // namespace ChirpCsv
