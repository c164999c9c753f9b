// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/window/TfrmWebPassword.h"

#include "web/PasswordHash.h"

#include <QPushButton>

TfrmWebPassword::TfrmWebPassword(bool passwordSet, QWidget* parent)
    : QDialog(parent)
{
    setupUi(this);
    lblWebPasswordState->setText(
        passwordSet ? QStringLiteral("A password is set. Browsers beyond this computer log in with it; a new one "
                                     "replaces it and logs every browser out.")
                    : QStringLiteral("No password is set: the page is served on this computer only. Browsers "
                                     "beyond it will log in with the password set here."));
    btnClearWebPassword->setEnabled(passwordSet);
    // Both fields are watched, because editing either one can make or break the match.
    connect(edWebPassword, &QLineEdit::textChanged, this, &TfrmWebPassword::check);
    connect(edWebPasswordAgain, &QLineEdit::textChanged, this, &TfrmWebPassword::check);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &TfrmWebPassword::takePassword);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnClearWebPassword, &QPushButton::clicked, this, &TfrmWebPassword::clearPassword);
    // finished follows accept and reject alike, so the fields are emptied however the dialog ends.
    connect(this, &QDialog::finished, this, &TfrmWebPassword::forgetTyped);
    // Nothing has been typed yet to trigger the check, so this first call disables OK.
    check();
}

void TfrmWebPassword::check()
{
    const QString password = edWebPassword->text();
    QString hint;
    // The first rule that fails gives the hint, and only an empty hint enables OK: seven
    // characters ask for at least 8 before the second entry is compared.
    if (password.isEmpty())
        hint = QStringLiteral("Type the password twice.");
    else if (password.size() < MinimumLength)
        hint = QStringLiteral("At least %1 characters.").arg(MinimumLength);
    else if (edWebPasswordAgain->text() != password)
        hint = QStringLiteral("The two entries differ.");
    lblWebPasswordHint->setText(hint);
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(hint.isEmpty());
}

void TfrmWebPassword::takePassword()
{
    // The button's state holds check()'s verdict, so the rules are not repeated here.
    if (!buttonBox->button(QDialogButtonBox::Ok)->isEnabled())
        return;
    // Hashed before accept(), which leads to forgetTyped() emptying the field.
    m_hash = PasswordHash::make(edWebPassword->text());
    m_cleared = false;
    accept();
}

void TfrmWebPassword::clearPassword()
{
    m_hash.clear();
    // Tells a cleared password from a cancelled dialog, since the hash is empty in both.
    m_cleared = true;
    accept();
}

// The text typed stays in no widget once the dialog is done.
void TfrmWebPassword::forgetTyped()
{
    edWebPassword->clear();
    edWebPasswordAgain->clear();
}
