// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

// The program's plain message box and default error display. A program with a window shows them
// as message boxes (MessageBoxes.h); without one they go to standard error. Tests install a sink
// of their own to record what would be shown.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const QString& text, const QString& detail) = 0;
    virtual void showError(const QString& text) = 0;
};

namespace Messages {

// The application's title, caption of every message box.
inline constexpr char ApplicationTitle[] = "Vexar Receiver";

// detail, when given, is shown below the text (the system's reason for a failure, say).
void ShowMessage(const QString& text, const QString& detail = {});
void HandleException(const std::exception& error);

// Puts sink in place of the default display (nullptr restores it); returns the sink it replaced,
// nullptr for the default.
MessageSink* setSink(MessageSink* sink);

// The display used while no sink is set: standard error until a front-end installs its own
// (nullptr restores standard error).
void setDefaultSink(MessageSink* sink);

} // namespace Messages
