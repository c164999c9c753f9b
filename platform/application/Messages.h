#pragma once

#include <QString>

#include <exception>

// The program's plain message box and default error display. Both are QMessageBoxes titled
// with the application's name; tests install a sink of their own to record what would be shown.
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

// Replaces the message boxes with sink (nullptr restores them); returns the sink it replaced.
MessageSink* setSink(MessageSink* sink);

} // namespace Messages
