// SPDX-License-Identifier: GPL-3.0-or-later
// The browser remote's message reader on any WebSocket text:
//   - every input is either read as one command or refused with a reason, never both;
//   - nothing longer than the limit is read;
//   - what is read is in range: a whole frequency no larger than any receiver's, typed text and a
//     bookmarks' filter no longer than their limits, an index into a list no larger than any, a
//     mode the receiver has a name for;
//   - a command written back the way the page writes it reads as the same command.

#include "fuzz/FuzzInput.h"

#include "formats/ModeText.h"
#include "web/RemoteMessage.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray written(const RemoteCommand& command)
{
    QJsonObject object;
    switch (command.kind) {
    case RemoteCommand::Kind::Tune:
    case RemoteCommand::Kind::Step:
        object = {{"type", command.kind == RemoteCommand::Kind::Tune ? "tune" : "step"},
                  {"hertz", double(command.hertz)}};
        break;
    case RemoteCommand::Kind::Typed:
        object = {{"type", "typed"}, {"text", command.text}};
        break;
    case RemoteCommand::Kind::Mode:
        object = {{"type", "mode"}, {"mode", ModeText::name(command.mode)}};
        break;
    case RemoteCommand::Kind::Audio:
        object = {{"type", "audio"}, {"on", command.on}};
        break;
    case RemoteCommand::Kind::Bookmarks:
        object = {{"type", "bookmarks"}, {"filter", command.text}, {"offset", command.index}};
        break;
    case RemoteCommand::Kind::Bookmark:
        object = {{"type", "bookmark"}, {"index", command.index}, {"hertz", double(command.hertz)}};
        break;
    case RemoteCommand::Kind::Scan: {
        const char* action = "";
        switch (command.scan) {
        case RemoteCommand::ScanAction::Start:
            action = "start";
            break;
        case RemoteCommand::ScanAction::Stop:
            action = "stop";
            break;
        case RemoteCommand::ScanAction::Skip:
            action = "skip";
            break;
        case RemoteCommand::ScanAction::LockOut:
            action = "lockout";
            break;
        }
        object = {{"type", "scan"}, {"do", action}};
        break;
    }
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const RemoteMessage read = readRemoteMessage(text);
    FUZZ_CHECK(read.command.has_value() != !read.error.isEmpty(), "a command or a reason, never both");
    if (!read.command)
        return 0;
    FUZZ_CHECK(text.size() <= RemoteMessages::MaxBytes, "nothing over the limit is read");
    const RemoteCommand& command = *read.command;
    FUZZ_CHECK(command.hertz >= -RemoteMessages::MaxHertz && command.hertz <= RemoteMessages::MaxHertz,
               "hertz in range");
    FUZZ_CHECK((command.kind != RemoteCommand::Kind::Tune && command.kind != RemoteCommand::Kind::Bookmark)
                   || command.hertz >= 0,
               "no negative frequency");
    FUZZ_CHECK(command.text.size() <= (command.kind == RemoteCommand::Kind::Bookmarks ? RemoteMessages::MaxFilterChars
                                                                                       : RemoteMessages::MaxTypedChars),
               "typed text and filters within their limits");
    FUZZ_CHECK(command.index >= 0 && command.index <= RemoteMessages::MaxIndex, "an index no list is beyond");
    FUZZ_CHECK(command.kind != RemoteCommand::Kind::Mode || command.mode != rmPowerOff, "no message powers off");
    const RemoteMessage again = readRemoteMessage(written(command));
    FUZZ_CHECK(again.command && again.command->kind == command.kind && again.command->hertz == command.hertz
                   && again.command->text == command.text && again.command->mode == command.mode
                   && again.command->on == command.on && again.command->index == command.index
                   && again.command->scan == command.scan,
               "a command written back reads the same");
    return 0;
}
