// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/RemoteMessage.h"

#include "formats/ModeText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace {

// Turns one text message from a browser into a RemoteCommand or a refusal with its reason.
// readRemoteMessage checks size, JSON and the "type" member, then reads the simple commands itself
// and hands bookmarks, bookmark and scan to their own readers. Each branch checks the set of
// members and their values, and fills only the fields its kind uses, leaving the others at their
// defaults. Every path ends in refused or accepted, so a result holds either a command or an
// error, never both. No state is kept between messages.
RemoteMessage refused(const QString& reason)
{
    return RemoteMessage{std::nullopt, reason};
}

RemoteMessage accepted(RemoteCommand command)
{
    return RemoteMessage{std::move(command), {}};
}

// A JSON number that is a whole count of hertz in range; JSON numbers are doubles, so a fraction,
// an exponent beyond range or a huge value are all refused rather than rounded.
std::optional<qint64> wholeHertz(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range check comes before the cast, as converting a double that does not fit qint64 is
    // undefined. Both signs pass, since a step may go down: -12500 is taken, while 12500.5 is
    // refused because its floor is 12500.
    if (!std::isfinite(number) || std::abs(number) > double(RemoteMessages::MaxHertz) || std::floor(number) != number)
        return std::nullopt;
    return qint64(number);
}

// The members of an object are exactly these: a message with one more is not one this reader knows.
bool hasExactly(const QJsonObject& object, const QStringList& keys)
{
    // With the counts equal and each of the distinct keys present, no other member can be there: a
    // tune with hertz and one extra member has size 3 against 2 and is refused.
    if (object.size() != keys.size())
        return false;
    for (const QString& key : keys) {
        if (!object.contains(key))
            return false;
    }
    return true;
}

// A JSON number that is a whole index into a list.
std::optional<int> wholeIndex(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Zero is the first index and MaxIndex itself still passes; whether the list is that long is
    // not checked here. The bound also keeps the cast to int in range.
    if (!std::isfinite(number) || number < 0 || number > RemoteMessages::MaxIndex || std::floor(number) != number)
        return std::nullopt;
    return int(number);
}

// A text from the browser that is text, and short.
std::optional<QString> shortText(const QJsonValue& value, qsizetype maxChars)
{
    // The size counts UTF-16 units, so a character outside the basic plane uses two of maxChars. A
    // lone surrogate half from a JSON escape is refused as well.
    if (!value.isString() || value.toString().size() > maxChars || !value.toString().isValidUtf16())
        return std::nullopt;
    return value.toString();
}

RemoteMessage readBookmarks(const QJsonObject& object)
{
    if (!hasExactly(object, {QStringLiteral("type"), QStringLiteral("filter"), QStringLiteral("offset")}))
        return refused(QStringLiteral("bookmarks takes a filter and an offset"));
    const std::optional<QString> filter = shortText(object.value(QLatin1String("filter")), RemoteMessages::MaxFilterChars);
    const std::optional<int> offset = wholeIndex(object.value(QLatin1String("offset")));
    // Both values were read before either is judged; when both are bad, the filter's error is the
    // one reported. An empty filter passes.
    if (!filter)
        return refused(QStringLiteral("the bookmarks' filter must be a text of at most %1 characters")
                           .arg(RemoteMessages::MaxFilterChars));
    if (!offset)
        return refused(QStringLiteral("the bookmarks' offset must be a whole number"));
    RemoteCommand command;
    command.kind = RemoteCommand::Kind::Bookmarks;
    command.text = *filter;
    command.index = *offset;
    return accepted(command);
}

RemoteMessage readBookmark(const QJsonObject& object)
{
    if (!hasExactly(object, {QStringLiteral("type"), QStringLiteral("index"), QStringLiteral("hertz")}))
        return refused(QStringLiteral("bookmark takes an index and its hertz"));
    const std::optional<int> index = wholeIndex(object.value(QLatin1String("index")));
    const std::optional<qint64> hertz = wholeHertz(object.value(QLatin1String("hertz")));
    // wholeHertz lets negatives through for the sake of step, so a frequency has to be checked for
    // its sign here.
    if (!index || !hertz || *hertz < 0)
        return refused(QStringLiteral("bookmark needs a whole index and a whole number of hertz"));
    RemoteCommand command;
    command.kind = RemoteCommand::Kind::Bookmark;
    command.index = *index;
    command.hertz = *hertz;
    return accepted(command);
}

RemoteMessage readScan(const QJsonObject& object)
{
    // Reading a missing member gives an undefined value, not a failure, so "do" may be fetched
    // before the members are checked.
    const QJsonValue action = object.value(QLatin1String("do"));
    if (!hasExactly(object, {QStringLiteral("type"), QStringLiteral("do")}) || !action.isString())
        return refused(QStringLiteral("scan takes what to do alone"));
    // Built once, on the first well-formed scan message. Names match exactly, case included:
    // "lockout" is taken, "LockOut" falls through to the refusal.
    static const QList<std::pair<QString, RemoteCommand::ScanAction>> actions{
        {QStringLiteral("start"), RemoteCommand::ScanAction::Start},
        {QStringLiteral("stop"), RemoteCommand::ScanAction::Stop},
        {QStringLiteral("skip"), RemoteCommand::ScanAction::Skip},
        {QStringLiteral("lockout"), RemoteCommand::ScanAction::LockOut},
    };
    for (const auto& [name, scan] : actions) {
        if (action.toString() == name) {
            RemoteCommand command;
            command.kind = RemoteCommand::Kind::Scan;
            command.scan = scan;
            return accepted(command);
        }
    }
    return refused(QStringLiteral("a scan is started, stopped, skipped on or locked out of"));
}

} // namespace

RemoteMessage readRemoteMessage(QByteArrayView text)
{
    // The size is in bytes, not characters, and exactly MaxBytes (512) still passes. Checking it
    // first bounds the work of the parser.
    if (text.size() > RemoteMessages::MaxBytes)
        return refused(QStringLiteral("message too long"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &parseError);
    // A valid array is JSON too but has no members to read by name, so it is refused along with
    // malformed text.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return refused(QStringLiteral("not a JSON object"));
    const QJsonObject object = document.object();
    const QJsonValue type = object.value(QLatin1String("type"));
    if (!type.isString())
        return refused(QStringLiteral("no message type"));
    const QString kind = type.toString();

    RemoteCommand command;
    // Tune and step share one shape and differ in sign alone: hertz -12500 is a fine step but is
    // refused as a tune, while 0 passes for both.
    if (kind == QLatin1String("tune") || kind == QLatin1String("step")) {
        if (!hasExactly(object, {QStringLiteral("type"), QStringLiteral("hertz")}))
            return refused(QStringLiteral("%1 takes hertz alone").arg(kind));
        const std::optional<qint64> hertz = wholeHertz(object.value(QLatin1String("hertz")));
        if (!hertz || (kind == QLatin1String("tune") && *hertz < 0))
            return refused(QStringLiteral("%1 needs a whole number of hertz").arg(kind));
        command.kind = kind == QLatin1String("tune") ? RemoteCommand::Kind::Tune : RemoteCommand::Kind::Step;
        command.hertz = *hertz;
        return accepted(command);
    }
    if (kind == QLatin1String("typed")) {
        const QJsonValue typed = object.value(QLatin1String("text"));
        if (!hasExactly(object, {QStringLiteral("type"), QStringLiteral("text")}) || !typed.isString())
            return refused(QStringLiteral("typed takes a text alone"));
        // Only the length and the encoding are judged here, not whether it makes a frequency: the
        // text is passed on as typed.
        if (typed.toString().size() > RemoteMessages::MaxTypedChars)
            return refused(QStringLiteral("typed text too long"));
        // Half a surrogate pair from a JSON escape is no character at all.
        if (!typed.toString().isValidUtf16())
            return refused(QStringLiteral("typed text is not text"));
        command.kind = RemoteCommand::Kind::Typed;
        command.text = typed.toString();
        return accepted(command);
    }
    if (kind == QLatin1String("mode")) {
        const QJsonValue name = object.value(QLatin1String("mode"));
        if (!hasExactly(object, {QStringLiteral("type"), QStringLiteral("mode")}) || !name.isString())
            return refused(QStringLiteral("mode takes a mode's name alone"));
        const std::optional<TReceiverMode> mode = ModeText::fromName(name.toString());
        if (!mode)
            return refused(QStringLiteral("unknown mode"));
        command.kind = RemoteCommand::Kind::Mode;
        command.mode = *mode;
        return accepted(command);
    }
    if (kind == QLatin1String("audio")) {
        const QJsonValue on = object.value(QLatin1String("on"));
        // The format is optional: without it pcm stays false, just as with "opus". A format that
        // is not a string matches neither name and is refused.
        if (object.contains(QLatin1String("format"))) {
            const QString format = object.value(QLatin1String("format")).toString();
            if (!hasExactly(object, {QStringLiteral("type"), QStringLiteral("on"), QStringLiteral("format")})
                || !on.isBool() || (format != QLatin1String("opus") && format != QLatin1String("pcm")))
                return refused(QStringLiteral("audio takes on, true or false, and a format, opus or pcm"));
            command.pcm = format == QLatin1String("pcm");
        } else if (!hasExactly(object, {QStringLiteral("type"), QStringLiteral("on")}) || !on.isBool()) {
            return refused(QStringLiteral("audio takes on alone, true or false"));
        }
        command.kind = RemoteCommand::Kind::Audio;
        command.on = on.toBool();
        return accepted(command);
    }
    if (kind == QLatin1String("bookmarks"))
        return readBookmarks(object);
    if (kind == QLatin1String("bookmark"))
        return readBookmark(object);
    if (kind == QLatin1String("scan"))
        return readScan(object);
    return refused(QStringLiteral("unknown message type"));
}
