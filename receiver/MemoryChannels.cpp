// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver/TfrmReceiver.h"

#include "memory/window/TfrmMemories.h"
#include "platform/application/Guard.h"
#include "platform/widgets/WindowDoor.h"

#include <utility>

// Adds the Tools menu command that opens the memory channel window, and resumes a close of the
// receiver window that closeEvent put off for it.
void TfrmReceiver::AddMemoriesMenu()
{
    auto* action = new QAction(tr("Memor&y Channels…"), this);
    action->setObjectName(QStringLiteral("mnuMemories"));
    action->setStatusTip(tr("Read, edit and write the radio's 99 memory channels"));
    mnuTools->addAction(action);
    connect(action, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuMemoriesClick));
}

void TfrmReceiver::mnuMemoriesClick()
{
    // Kept with its table while this window lives.
    openWindow(m_memories, this, [this] {
        auto* memories = new TfrmMemories(link, this);
        connect(memories, &TfrmMemories::closeEnded, this, [this](bool closed) {
            // The flag is cleared before closed is tested, so a refused close drops the waiting
            // one too; otherwise closing the memories later would also close this window.
            if (std::exchange(m_closeAfterMemories, false) && closed)
                close();
        });
        return memories;
    });
}
