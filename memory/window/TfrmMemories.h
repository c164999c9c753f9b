// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/FrequencyFile.h"
#include "memory/ChannelNameFile.h"
#include "memory/MemoryTable.h"
#include "memory/WritePlan.h"

#include "ui_TfrmMemories.h"

#include <QWidget>

class MemoryConversation;
class QMessageBox;
class QThread;
class ReceiverLink;
struct ChannelFileImport;
struct MemoryReport;

// The memory channels window: the 99 channels as a table to edit, read from the radio, written
// to it after a summary of what will change, and the radio taken to a channel or back to its VFO.
// One job runs at a time; the buttons that start one wait while it runs, and while a file is
// imported.
class TfrmMemories : public QWidget, private Ui::TfrmMemories
{
    Q_OBJECT
public:
    explicit TfrmMemories(ReceiverLink* link, QWidget* parent = nullptr);
    // Waits for an import still reading its file.
    ~TfrmMemories() override;

    MemoryTable* table() { return &m_table; }

    // Reads the file on a thread of its own, the window live and its progress bar busy meanwhile,
    // then puts the file's channels into the table as edits, each with its name or none (names
    // are kept once their channels are written); whatever cannot go into this radio is listed in
    // a message with the reason. importEnded() tells the outcome: false when the file could not be
    // read at all, which is said in the window.
    void importFrom(const QString& path);
    bool importing() const { return m_import != nullptr; }
    // The channels that hold a frequency, in the format given; false when no channel holds one
    // (no file is written) or the file could not be written, which is said in the window.
    bool exportTo(const QString& path, FrequencyFile::Format format);

signals:
    void importEnded(bool imported);
    // A close that asked about unwritten edits has ended: closed after the answer (written or
    // dropped), or the window stays (cancelled, or the write did not succeed).
    void closeEnded(bool closed);

protected:
    // Closing with rows not yet written asks first: write them (the window closes once they
    // are), drop them, or stay.
    void closeEvent(QCloseEvent* event) override;

private:
    void btnReadMemoriesClick();
    void btnWriteMemoriesClick();
    void btnConfirmWriteClick();
    void btnClearMemoryClick();
    void btnGoToChannelClick();
    void btnBackToVfoClick();
    void btnImportMemoriesClick();
    void btnExportMemoriesClick();

    void importRead(const QString& path, const ChannelFileImport& read);
    void askAboutUnwrittenEdits();
    void unwrittenEditsAnswered(int answer);
    void saveNames();
    QList<int> selectedChannels() const;
    bool startJob(MemoryJob job);
    void jobFinished(const MemoryReport& report);
    void updateButtons();

    ReceiverLink* m_link;
    MemoryTable m_table;
    ChannelNameFile m_names;
    MemoryConversation* m_conversation;
    WritePlan m_plan;
    QThread* m_import = nullptr;
    QMessageBox* m_unwrittenEdits = nullptr;
    // A write started from the close question: the window closes when it succeeds.
    bool m_closeAfterWrite = false;
};
