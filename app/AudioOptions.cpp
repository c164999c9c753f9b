// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AudioOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cmath>
#include <stdexcept>

namespace {

// Declares the command-line options for the receiver's audio and turns a parsed command line into
// an AudioOptions value. addAudioOptions() has to register them before the parser runs;
// readAudioOptions() then asks that parser for their values. Both use the same option objects, so
// a name cannot differ between registering and reading. A value that fails its check ends the
// reading with an exception, so the caller never gets a half-filled result.
const QCommandLineOption inputOption(QStringLiteral("audio-input"),
                                     QStringLiteral("Hear the receiver on this sound input, named by its description "
                                                    "or id; 'list' prints the inputs and exits."),
                                     QStringLiteral("NAME"));
const QCommandLineOption squelchOption(
    QStringLiteral("squelch"),
    QStringLiteral("Open the squelch at LEVEL_DB dBFS, close it below CLOSE_DB (3 dB lower when not given) after "
                   "HANG_MS (500 when not given)."),
    QStringLiteral("LEVEL_DB[:CLOSE_DB[:HANG_MS]]"));
const QCommandLineOption squelchLineOption(
    QStringLiteral("squelch-line"),
    QStringLiteral("Take the squelch from this modem line of the radio's serial port instead of the level: open "
                   "while it is high, or low with ':low'."),
    QStringLiteral("cts|dsr|dcd|ri[:low]"));
const QCommandLineOption s9Option(QStringLiteral("s9-level"),
                                  QStringLiteral("The sound level in dBFS that reads as S9 (-20 when not given)."),
                                  QStringLiteral("DBFS"));
const QCommandLineOption recordOption(QStringLiteral("record"),
                                      QStringLiteral("Record every opening of the squelch into DIR."),
                                      QStringLiteral("DIR"));
const QCommandLineOption recordFormatOption(QStringLiteral("record-format"),
                                            QStringLiteral("The recordings' format: flac (when not given) or wav."),
                                            QStringLiteral("flac|wav"));

// The text goes out as UTF-8, which is how CommandLine's constructor decodes what() when it turns
// the exception into a usage error.
[[noreturn]] void fail(const QString& message)
{
    throw std::invalid_argument(message.toStdString());
}

} // namespace

void addAudioOptions(QCommandLineParser& parser)
{
    parser.addOptions({inputOption, squelchOption, squelchLineOption, s9Option, recordOption, recordFormatOption});
}

AudioOptions readAudioOptions(const QCommandLineParser& parser)
{
    AudioOptions options;
    // None of these options has a default, so value() gives an empty string for one that was not
    // typed.
    options.input = parser.value(inputOption);
    // Only the exact lower-case word asks for the list; "LIST" would be taken as an input's name.
    options.listInputs = options.input == QLatin1String("list");
    // The optional stays empty when the option is absent, and HeadlessAudio then leaves the
    // channel's own squelch setting alone.
    if (parser.isSet(squelchOption)) {
        QString problem;
        options.squelch = SquelchSettings::parse(parser.value(squelchOption), &problem);
        if (!options.squelch)
            fail(QStringLiteral("--squelch %1: %2.").arg(parser.value(squelchOption), problem));
    }
    if (parser.isSet(squelchLineOption)) {
        options.squelchLine = SquelchLine::parse(parser.value(squelchLineOption));
        if (!options.squelchLine)
            fail(QStringLiteral("--squelch-line takes cts, dsr, dcd or ri, with ':low' or not, not '%1'.")
                     .arg(parser.value(squelchLineOption)));
    }
    if (parser.isSet(s9Option)) {
        bool ok = false;
        const double db = parser.value(s9Option).toDouble(&ok);
        if (!ok || !std::isfinite(db) || db > 0 || db < -120)
            fail(QStringLiteral("--s9-level takes dBFS from -120 to 0, not '%1'.").arg(parser.value(s9Option)));
        options.s9Level = db;
    }
    options.recordFolder = parser.value(recordOption);
    if (parser.isSet(recordFormatOption)) {
        // Lower-cased for the comparison, so "WAV" is accepted; the message still quotes the text
        // as typed.
        const QString format = parser.value(recordFormatOption).toLower();
        if (format != QLatin1String("flac") && format != QLatin1String("wav"))
            fail(QStringLiteral("--record-format takes flac or wav, not '%1'.").arg(parser.value(recordFormatOption)));
        options.recordFormat = format == QLatin1String("wav") ? RecordingFormat::Wav : RecordingFormat::Flac;
    }
    return options;
}
