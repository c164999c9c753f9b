// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listening/ListeningRow.h"

#include <QFile>
#include <QObject>

class RestRecorder;

// --listening-log FILE: the rows of the listening log appended to a file as CSV, the header first
// when the file is new or empty (a file begun without the recordings column goes on without it), each row written whole (or not at all, on a full disk) as it comes
// so that nothing is lost when the program ends abruptly.
class ListeningLogFile : public QObject
{
    Q_OBJECT
public:
    // Opens the file for appending and follows the recorder at once; throws Error when the file
    // cannot be opened.
    ListeningLogFile(RestRecorder* recorder, const QString& path, QObject* parent = nullptr);

    QString path() const;

private:
    void write(const ListeningRow& row);

    QFile m_file;
    bool m_failed = false;
    // The fields written of each row: the file's own header's.
    qsizetype m_columns = ListeningCsv::header().size();
};
