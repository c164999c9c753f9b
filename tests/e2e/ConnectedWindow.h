// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ReceiverLink.h"
#include "receiver/TfrmReceiver.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/ReceiverProbe.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QTest>

#include <memory>

// Frames as spaced hex, so a failed comparison shows readable bytes.
inline QByteArray hex(const QByteArray& bytes)
{
    return bytes.toHex(' ');
}

inline QList<QByteArray> hexAll(const QList<QByteArray>& frames)
{
    QList<QByteArray> result;
    for (const QByteArray& frame : frames)
        result.append(hex(frame));
    return result;
}

// A receiver window whose port list shows the virtual radio's port, selected; the hives start
// of the user's settings start empty for every window.
struct RadioAndWindow
{
    RadioAndWindow()
    {
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar/HKEY_CURRENT_USER.reg"));
        window = std::make_unique<TfrmReceiver>();
        probe = std::make_unique<ReceiverProbe>(*window);
        auto* ports = probe->control<QComboBox>("comboPort");
        ports->setCurrentIndex(ports->findText(line.portName()));
    }

    // The operator flicks the switch; the search runs inside the click. Found, the radio is then
    // asked its mode: that exchange is over too when this returns, so the line is quiet.
    void flickSwitch()
    {
        probe->control<QAbstractButton>("swOpen")->click();
        [[maybe_unused]] const bool quiet =
            QTest::qWaitFor([this] { return !probe->FOpen() || probe->link()->pendingRequests() == 0; }, 5000);
    }

    MessageRecorder recorder;
    VirtualRadio line;
    std::unique_ptr<TfrmReceiver> window;
    std::unique_ptr<ReceiverProbe> probe;
};
