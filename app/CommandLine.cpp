// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

// Qt's own options, taken out of the command line by QApplication itself (display, platform,
// style...). They are accepted here so that "vexar -platform offscreen" keeps working; they do
// not appear in --help.
struct QtOption
{
    // Written without the dash, as QCommandLineOption expects it.
    const char* name;
    // Tells the parser to take the next word as the value. Without it, the "offscreen" of
    // "-platform offscreen" would count as a positional argument and be refused.
    bool takesValue;
};
constexpr QtOption qtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"display", true},         {"geometry", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", true},   {"reverse", false},
    {"widgetcount", false},    {"nograb", false},
    {"dograb", false},         {"sync", false},
};

const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("Show this help and exit."));
const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                       QStringLiteral("Show the version and exit."));
const QCommandLineOption civLogOption(QStringLiteral("civ-log"),
                                      QStringLiteral("Append every CI-V frame sent and received to FILE, one "
                                                     "tab-separated line each."),
                                      QStringLiteral("FILE"));
const QCommandLineOption listeningLogOption(QStringLiteral("listening-log"),
                                            QStringLiteral("Append the listening log's rows to FILE as CSV: each "
                                                           "time the radio rests on a frequency."),
                                            QStringLiteral("FILE"));
const QCommandLineOption listeningRestOption(
    QStringLiteral("listening-rest"),
    QStringLiteral("How long the radio stays on a frequency before the listening log takes it as a rest: 1 to "
                   "3600 seconds (2 when not given)."),
    QStringLiteral("SECONDS"));

// Whole seconds in the range, or nothing.
std::optional<int> restSeconds(const QString& text)
{
    // toInt() clears ok for empty text, for "2.5" or "10s", and for numbers too large for an int,
    // so only the range is left to test: 1 and 3600 pass, 0 and 3601 do not.
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < 1 || seconds > 3600)
        return std::nullopt;
    return seconds;
}

} // namespace

// Leaves the object in one of three states: an answer to print (status 0), an error to print
// (status 2), or a program to start (status still -1). The program name is set first because
// fail() puts it into its message.
CommandLine::CommandLine(const QStringList& arguments)
    : m_programName(arguments.isEmpty() ? QStringLiteral("vexar") : QFileInfo(arguments.first()).fileName())
{
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform, -style); so is every option here.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Remote control for an IC-R7000 receiver over its CI-V serial bus."));
    addOptions(parser);

    // parse() only reports failure, where process() would print and end the program by itself. The
    // branches run from the broadest fault to the values, so an unknown option wins over --help,
    // and --help is answered without checking any value.
    if (!parser.parse(arguments)) {
        fail(parser.errorText());
    } else if (!parser.positionalArguments().isEmpty()) {
        fail(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    } else if (parser.isSet(helpOption)) {
        // Qt names the program in the usage line only when an application object exists.
        answer(parser.helpText().replace(QStringLiteral("<executable_name>"), m_programName));
    } else if (parser.isSet(versionOption)) {
        answer(QStringLiteral("vexar %1\n").arg(QStringLiteral(VEXAR_VERSION)));
    } else {
        m_civLogPath = parser.value(civLogOption);
        m_listeningLogPath = parser.value(listeningLogOption);
        // Asked first because an absent option reads as empty text, which restSeconds() would
        // reject as a bad value.
        if (parser.isSet(listeningRestOption)) {
            m_listeningRestSeconds = restSeconds(parser.value(listeningRestOption));
            if (!m_listeningRestSeconds) {
                fail(QStringLiteral("--listening-rest takes whole seconds from 1 to 3600, not '%1'.")
                         .arg(parser.value(listeningRestOption)));
                // Stops at the first bad value; a later fail() would overwrite this message.
                return;
            }
        }
        // readAudioOptions() reports a bad value by throwing. The catch turns the exception into
        // the same usage error as the other faults.
        try {
            m_server = readServerOptions(parser);
            m_audio = readAudioOptions(parser);
            m_scan = readScanOptions(parser);
        } catch (const std::invalid_argument& error) {
            fail(QString::fromUtf8(error.what()));
            return;
        }
        // These rules join options of different groups, so they can be checked only after all
        // three have been read. For example, --headless with --scan and --squelch alone is
        // refused, since a level needs a sound input to be measured on.
        if (!m_scan.list.isEmpty() && !m_server.headless)
            fail(QStringLiteral("--scan works with --headless; the window scans from its scan panel."));
        else if (!m_scan.list.isEmpty() && m_audio.input.isEmpty() && !m_audio.squelchLine)
            fail(QStringLiteral("--scan needs the receiver's squelch: give --audio-input or --squelch-line."));
    }
}

// Everything has to be registered before parse(), which treats an unregistered name as an error.
void CommandLine::addOptions(QCommandLineParser& parser)
{
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(civLogOption);
    parser.addOption(listeningLogOption);
    parser.addOption(listeningRestOption);
    addServerOptions(parser);
    addAudioOptions(parser);
    addScanOptions(parser);
    for (const QtOption& qtOption : qtOptions) {
        QCommandLineOption option(QString::fromLatin1(qtOption.name));
        // An option takes a value only if it has a value name. The word itself is not seen, as the
        // option is hidden from the help.
        if (qtOption.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void CommandLine::answer(const QString& text)
{
    // Kept until finish() writes it. Status 0 is enough to make startsProgram() false, since that
    // tests for a negative status.
    m_output = text;
    m_exitStatus = 0;
}

void CommandLine::fail(const QString& message)
{
    // The message brings its own full stop, as in "vexar: Unexpected argument 'x'. Try 'vexar
    // --help'." Passing both texts to one arg() call fills them in a single pass, so a "%1" typed
    // by the user stays as it is.
    m_error = QStringLiteral("%1: %2 Try '%1 --help'.\n").arg(m_programName, message);
    m_exitStatus = usageErrorStatus;
}

// Meant for when startsProgram() is false; otherwise the status returned would be -1. At most one
// of the two texts is filled, and the empty one writes nothing.
int CommandLine::finish() const
{
    std::fputs(m_output.toLocal8Bit().constData(), stdout);
    std::fputs(m_error.toLocal8Bit().constData(), stderr);
    return m_exitStatus;
}
