// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_TfrmWebPassword.h"

#include <QDialog>
#include <QString>

// The browser remote's password (frmWebPassword): typed twice, masked, and given back only as
// its salted hash (PasswordHash), never as the text; or cleared, after which the page is served
// on this computer alone.
class TfrmWebPassword : public QDialog, private Ui::TfrmWebPassword
{
    Q_OBJECT
public:
    // Shorter passwords are refused: the page may be reached from the whole network.
    static constexpr int MinimumLength = 8;

    // passwordSet: one is kept now (Clear offers to drop it).
    explicit TfrmWebPassword(bool passwordSet, QWidget* parent = nullptr);

    // Once accepted: the new password's hash, or empty when the listener cleared it.
    QString passwordHash() const { return m_hash; }
    bool cleared() const { return m_cleared; }

private:
    void check();
    void takePassword();
    void clearPassword();
    void forgetTyped();

    QString m_hash;
    bool m_cleared = false;
};
