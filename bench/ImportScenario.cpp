// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ImportScenario.h"

#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "bench/ProcessCpu.h"
#include "link/ReceiverLink.h"
#include "memory/window/TfrmMemories.h"
#include "platform/application/MessageBoxes.h"
#include "platform/application/Messages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace {

// Times the import of one bookmarks file into a fresh memory window each run. The file is written
// once; message boxes are diverted to a sink that times them, and the import is awaited through
// the window's importEnded signal. Meanwhile a short timer on the same event loop measures how
// long the loop was held up. A run that ends badly, or leaves the wrong table or message, throws
// rather than giving a figure.
constexpr int ImportTimeoutMs = 10 * 60'000;
// The window's clock: a tick this often while the import runs.
constexpr int TickMs = 5;

// Gqrx's bookmarks as Gqrx writes them, every row one the receiver could tune.
QByteArray bookmarks(int rows)
{
    QByteArray text = "# Tag name          ;  color\nUntagged            ; #c0c0c0\n\n"
                      "# Frequency ; Name                     ; Modulation          ;  Bandwidth; Tags\n";
    for (int row = 0; row < rows; ++row) {
        // Frequencies repeat after 30,000 rows: row 0 is 118 MHz, row 29,999 is 492.9875 MHz and
        // row 30,000 is 118 MHz again. The names still differ.
        const qint64 hertz = 118'000'000 + qint64(row % 30'000) * 12'500;
        text += QByteArray::number(hertz).rightJustified(12) + "; "
            + QByteArray("Bookmark ").append(QByteArray::number(row + 1)).leftJustified(25) + "; "
            + QByteArray("Narrow FM").leftJustified(20) + "; " + QByteArray("10000").rightJustified(10)
            + "; Untagged\n";
    }
    return text;
}

// The program's message box for the rows left out, shown and closed again, and the time it took.
class TimedMessageBoxes : public MessageSink
{
public:
    void showMessage(const QString& text, const QString& detail) override
    {
        QElapsedTimer clock;
        clock.start();
        const auto box = makeMessageBox(QMessageBox::Information, text, detail, nullptr);
        box->show();
        // Lets the box handle its pending events before it closes, so that the time includes more
        // than the call to show().
        QCoreApplication::processEvents();
        box->close();
        shownMs = double(clock.nsecsElapsed()) / 1e6;
        message = text;
    }
    // An error from the program ends the scenario instead of waiting for someone to close a box.
    void showError(const QString& text) override { throw BenchError(text); }

    double shownMs = 0;
    QString message;
};

} // namespace

ImportTimings largeImportIntoMemoryWindow(int rows, int runs)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bookmarks.csv"));
    QFile file(path);
    const QByteArray text = bookmarks(rows);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw BenchError(QStringLiteral("the bookmarks file cannot be written"));
    file.close();

    ImportTimings timings;
    timings.rows = rows;
    TimedMessageBoxes boxes;
    MessageSink* previous = Messages::setSink(&boxes);
    for (int run = 0; run < runs; ++run) {
        ReceiverLink link;
        TfrmMemories window(&link);
        window.show();
        // Gives the window time to finish its opening work, which would otherwise count as part of
        // the import.
        runEventLoop(200);

        QElapsedTimer sinceTick;
        double longestStall = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            // A blocked loop delivers the tick late, so the gap between ticks is the stall: 80 ms
            // without events reads as about 80, a smooth stretch as about 5.
            longestStall = qMax(longestStall, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.start();
        });
        std::optional<bool> ended;
        // Connected before the import starts, so the signal is caught even if it comes before
        // importFrom returns.
        QObject::connect(&window, &TfrmMemories::importEnded, [&](bool imported) { ended = imported; });
        ticks.start(TickMs);
        sinceTick.start();
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = processCpuMs();
        window.importFrom(path);
        if (!runEventLoopUntil([&] { return ended.has_value(); }, ImportTimeoutMs) || !*ended)
            throw BenchError(QStringLiteral("the import did not end"));
        timings.ms.append(double(clock.nsecsElapsed()) / 1e6);
        timings.cpuMs.append(processCpuMs() - cpuBefore);
        // The last stretch since a tick counts too.
        timings.longestStallMs.append(qMax(longestStall, double(sinceTick.nsecsElapsed()) / 1e6));
        timings.messageMs.append(boxes.shownMs);
        timings.leftOut = rows - MemoryTable::ChannelCount;
        if (!window.table()->channel(MemoryTable::LastChannel).contents
            || !boxes.message.contains(QStringLiteral("%1 rows left out").arg(timings.leftOut)))
            throw BenchError(QStringLiteral("the import did not fill the 99 channels and leave out the rest"));
    }
    Messages::setSink(previous);
    return timings;
}
