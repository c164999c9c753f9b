#include "platform/application/Messages.h"

#include "platform/application/Errors.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString caption()
{
    return QString::fromLatin1(Messages::ApplicationTitle);
}

class MessageBoxSink : public MessageSink
{
public:
    void showMessage(const QString& text, const QString& detail) override
    {
        QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Ok, QApplication::activeWindow());
        box.setInformativeText(detail);
        box.exec();
    }
    void showError(const QString& text) override
    {
        QMessageBox::critical(QApplication::activeWindow(), caption(), text);
    }
};

MessageBoxSink messageBoxes;
MessageSink* currentSink = &messageBoxes;

QString describe(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

namespace Messages {

void ShowMessage(const QString& text, const QString& detail)
{
    currentSink->showMessage(text, detail);
}

void HandleException(const std::exception& error)
{
    currentSink->showError(describe(error));
}

MessageSink* setSink(MessageSink* sink)
{
    MessageSink* previous = currentSink;
    currentSink = sink ? sink : &messageBoxes;
    return previous == &messageBoxes ? nullptr : previous;
}

} // namespace Messages
