// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// A network front-end's stored state, under its own key (SettingsKeys::sharing() for rigctld,
// webSharing() for the browser remote): on or off, where it listens, and the address beyond
// this computer the operator was last told about.
struct SharingSettings
{
    bool enabled = false;
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 0; // 0 takes any free port
    // The network address the operator was last told about, once, when choosing the command.
    QString toldAbout;
    // The browser remote's password, only ever as its salted hash (web/PasswordHash); empty: none.
    QString passwordHash;
};

// The stored values under key; defaultPort when none is stored. A value that cannot be read keeps
// its default: sharing stays off unless clearly asked for.
SharingSettings readSharing(const QString& key, quint16 defaultPort);
void writeSharing(const QString& key, const SharingSettings& settings);
