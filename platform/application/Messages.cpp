// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application/Messages.h"

#include "platform/application/Errors.h"

#include <QDebug>

namespace {

// Without a window (headless, or before one exists) messages go to standard error.
class StandardErrorSink : public MessageSink
{
public:
    void showMessage(const QString& text, const QString& detail) override
    {
        if (detail.isEmpty())
            qWarning().noquote() << text;
        else
            qWarning().noquote() << text << "-" << detail;
    }
    void showError(const QString& text) override { qWarning().noquote() << "Error:" << text; }
};

StandardErrorSink standardError;
// Never null, as setDefaultSink puts standardError in place of a null; currentSink's callers use
// the result unchecked.
MessageSink* defaultSink = &standardError;
MessageSink* overridingSink = nullptr;

// A sink given to setSink wins, even over a default installed after it. Neither pointer is owned
// here, so a sink must outlive its installation.
MessageSink* currentSink()
{
    return overridingSink ? overridingSink : defaultSink;
}

QString describe(const std::exception& error)
{
    // An Error supplies its own message; for other exceptions what() is bytes, decoded in the
    // locale's encoding.
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

namespace Messages {

void ShowMessage(const QString& text, const QString& detail)
{
    currentSink()->showMessage(text, detail);
}

void HandleException(const std::exception& error)
{
    currentSink()->showError(describe(error));
}

MessageSink* setSink(MessageSink* sink)
{
    // The caller can hand this back to setSink to undo its change, so replacements may nest.
    MessageSink* previous = overridingSink;
    overridingSink = sink;
    return previous;
}

void setDefaultSink(MessageSink* sink)
{
    defaultSink = sink ? sink : &standardError;
}

} // namespace Messages
