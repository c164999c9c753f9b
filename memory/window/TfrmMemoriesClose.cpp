// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window's question when it is closed with rows not yet written.
#include "memory/window/TfrmMemories.h"

#include "memory/ChannelList.h"
#include "memory/MemoryConversation.h"
#include "platform/application/Messages.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

// Holds back a close while the table has edits not yet written, and asks what to do with them. The
// close event is refused and a question box is opened; its answer comes later and starts a write,
// drops the edits and closes again, or leaves the window open. closeEnded tells the outcome in
// each of these ways except a started write. m_unwrittenEdits keeps the question to one box, and
// m_closeAfterWrite lets a close pass without asking again.
void TfrmMemories::closeEvent(QCloseEvent* event)
{
    // A job that runs keeps the table; the window only goes out of sight meanwhile.
    if (m_table.pendingChannels().isEmpty() || m_conversation->running() || m_closeAfterWrite) {
        event->accept();
        emit closeEnded(true);
        return;
    }
    event->ignore();
    askAboutUnwrittenEdits();
}

void TfrmMemories::askAboutUnwrittenEdits()
{
    if (m_unwrittenEdits) {
        m_unwrittenEdits->raise();
        return;
    }
    QList<int> channels;
    for (const MemoryChannel& row : m_table.pendingChannels())
        channels.append(row.number);
    const QString text = channels.size() == 1 ? tr("Channel %1 is edited and not written to the radio.")
                                              : tr("Channels %1 are edited and not written to the radio.");
    m_unwrittenEdits = new QMessageBox(QMessageBox::Question, QString::fromLatin1(Messages::ApplicationTitle),
                                       text.arg(channelListText(channels)),
                                       QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    m_unwrittenEdits->setObjectName(QStringLiteral("msgUnwrittenEdits"));
    m_unwrittenEdits->setInformativeText(tr("Write them before closing?"));
    m_unwrittenEdits->button(QMessageBox::Save)->setText(tr("&Write"));
    m_unwrittenEdits->button(QMessageBox::Discard)->setText(tr("&Discard"));
    m_unwrittenEdits->button(QMessageBox::Cancel)->setText(tr("Cancel"));
    m_unwrittenEdits->setDefaultButton(QMessageBox::Save);
    m_unwrittenEdits->setAttribute(Qt::WA_DeleteOnClose);
    // The box deletes itself once closed, so the clicked button is read first and the pointer
    // cleared before the answer is acted on.
    connect(m_unwrittenEdits, &QMessageBox::finished, this, [this] {
        const QMessageBox::StandardButton answer = m_unwrittenEdits->standardButton(m_unwrittenEdits->clickedButton());
        m_unwrittenEdits = nullptr;
        unwrittenEditsAnswered(answer);
    });
    m_unwrittenEdits->open();
}

void TfrmMemories::unwrittenEditsAnswered(int answer)
{
    switch (answer) {
    case QMessageBox::Save:
        m_plan = planWrites(m_table.pendingChannels());
        // When the job does not start, the flag stays false and the window stays open.
        m_closeAfterWrite = startJob(MemoryJob::writing(m_plan.writes));
        m_plan = {};
        if (!m_closeAfterWrite)
            emit closeEnded(false);
        break;
    case QMessageBox::Discard:
        // Dropped before close(), which runs closeEvent again and would ask once more about rows
        // still pending. That second pass also emits closeEnded.
        m_table.discardEdits();
        frmWriteSummary->hide();
        close();
        break;
    // Cancel ends here, and so does a box closed without a button.
    default:
        emit closeEnded(false);
        break;
    }
}
