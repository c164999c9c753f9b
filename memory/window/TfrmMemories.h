// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/FrequencyFile.h"
#include "memory/ChannelNameFile.h"
#include "memory/MemoryTable.h"
#include "memory/WritePlan.h"

#include "ui_TfrmMemories.h"

#include <QWidget>

class MemoryConversation;
class ReceiverLink;
struct MemoryReport;

// The memory channels window: the 99 channels as a table to edit, read from the radio, written
// to it after a summary of what will change, and the radio taken to a channel or back to its VFO.
// One job runs at a time; the buttons that start one wait while it runs.
class TfrmMemories : public QWidget, private Ui::TfrmMemories
{
    Q_OBJECT
public:
    explicit TfrmMemories(ReceiverLink* link, QWidget* parent = nullptr);

    MemoryTable* table() { return &m_table; }

    // The file's channels into the table as edits, its names kept; whatever cannot go into this
    // radio is listed in a message with the reason. False when the file could not be read at all.
    bool importFrom(const QString& path);
    // The channels that hold a frequency, in the format given; false when the file could not be
    // written, which is said in the window.
    bool exportTo(const QString& path, FrequencyFile::Format format);

private:
    void btnReadMemoriesClick();
    void btnWriteMemoriesClick();
    void btnConfirmWriteClick();
    void btnClearMemoryClick();
    void btnGoToChannelClick();
    void btnBackToVfoClick();
    void btnImportMemoriesClick();
    void btnExportMemoriesClick();

    void saveNames();
    QList<int> selectedChannels() const;
    void startJob(MemoryJob job);
    void jobFinished(const MemoryReport& report);
    void updateButtons();

    ReceiverLink* m_link;
    MemoryTable m_table;
    ChannelNameFile m_names;
    MemoryConversation* m_conversation;
    WritePlan m_plan;
};
