// SPDX-License-Identifier: GPL-3.0-or-later
// vexar-server-bench: the network server against rigctld on the same virtual receiver.
//   - a read's round trip (f) through Vexar in headless mode and through rigctld -m 3040, at
//     9600 and 1200 baud: Vexar answers from what the radio last reported, rigctld asks the radio;
//   - sixteen clients polling f ten times a second: answers per second, worst latency, and the
//     CPU time Vexar spent.
// scripts/bench.sh builds and runs it; it appends its table to the file given by --output.

#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "bench/Statistics.h"
#include "tests/unit/virtual-r7000/RadioProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Runs each server as a child process beside its own virtual radio, times it over local TCP and
// builds a Markdown table in memory. The work has two stages: single reads from both servers at
// each baud rate, then the load of many clients on the headless program alone. Failures travel as
// BenchError to main, and the unwinding runs Server's destructor, which ends the child process.
// Progress goes to standard error, which keeps it out of the table on standard output.
void progress(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// The virtual receiver program at that baud rate, listed in the port map.
struct Radio
{
    // Throws when the program does not start, so a constructed Radio has a running process. The
    // first line the program prints is taken as its port name, which the headless server is given;
    // rigctld is given the device path instead.
    Radio(int baud, bool ack)
    {
        process.process().setStandardErrorFile(QProcess::nullDevice());
        QStringList arguments{"--register", "--baud", QString::number(baud)};
        if (ack)
            arguments.append("--ack");
        if (!process.start(arguments))
            throw BenchError(QStringLiteral("the virtual receiver did not start"));
        portName = process.readLine();
    }
    RadioProcess process;
    QString portName;
};

// Listening on port 0 makes the system pick an unused port. The probe stops listening when it is
// destroyed on return, which leaves the number for rigctld to bind. Only startRigctld needs this,
// because it has to name the port on the command line.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A server process (Vexar headless or rigctld), ended with SIGTERM.
class Server
{
public:
    // Asks the process to end and waits up to 10 s, then kills it, so a server that ignores
    // SIGTERM cannot hold up the benchmark. A process that has already ended is left alone.
    ~Server()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }

    void startVexar(const Radio& radio, int baud)
    {
        m_process.start(QStringLiteral(VEXAR_PROGRAM),
                        {"--headless", "--port", radio.portName, "--baud", QString::number(baud), "--rigctld", "0"});
        // Output can arrive in pieces that split a phrase, so it is gathered and the whole text is
        // searched each time. A process that has stopped ends the wait early instead of using up
        // the 30 s.
        QByteArray log;
        runEventLoopUntil(
            [&] {
                log += m_process.readAllStandardError();
                return log.contains("found the radio") || m_process.state() == QProcess::NotRunning;
            },
            30000);
        const auto match = QRegularExpression(QStringLiteral("on 127.0.0.1:(\\d+)")).match(QString::fromUtf8(log));
        if (!log.contains("found the radio") || !match.hasMatch())
            throw BenchError(QStringLiteral("vexar did not find the radio: ") + QString::fromUtf8(log));
        m_port = quint16(match.captured(1).toUInt());
        // Its log of each client would fill the pipe.
        m_process.setStandardErrorFile(QProcess::nullDevice());
    }

    // Knows that rigctld is up by connecting to it, not by reading its output. Its error messages
    // are forwarded to the benchmark's own standard error. The trial connection closes on return,
    // before any timing starts.
    void startRigctld(const Radio& radio, int baud)
    {
        m_port = freePort();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStandardPaths::findExecutable(QStringLiteral("rigctld")),
                        {"-m", "3040", "-r", radio.process.devicePath(), "-s", QString::number(baud), "-T", "127.0.0.1",
                         "-t", QString::number(m_port)});
        QTcpSocket socket;
        const bool up = runEventLoopUntil(
            [&] {
                // A refused attempt puts the socket back in the unconnected state, so the next
                // check tries again until rigctld listens or 30 s have passed.
                if (socket.state() == QAbstractSocket::UnconnectedState)
                    socket.connectToHost(QHostAddress::LocalHost, m_port);
                return socket.state() == QAbstractSocket::ConnectedState;
            },
            30000);
        if (!up)
            throw BenchError(QStringLiteral("rigctld did not listen"));
    }

    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// CPU time of another process, in milliseconds, from /proc.
double cpuMsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or parentheses, so the
    // split starts two characters after the last one. The state, field 3 of the line, then has
    // index 0, which puts user time (field 14) at 11 and system time (field 15) at 12.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Clock ticks, turned into milliseconds below: at 100 ticks a second, 250 ticks are 2500 ms. A
    // missing field counts as 0, as does a file that cannot be opened.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The milliseconds from sending "f" until the answer line came, for each read. The reads are
// pauseMs apart: rigctld keeps what it read for 500 ms and answers a read within that from
// memory, which would time its cache instead of its round trip to the radio.
QList<double> readRoundTrips(quint16 port, int reads, int pauseMs)
{
    // One connection serves all the reads, so the cost of connecting is in none of the samples.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        throw BenchError(QStringLiteral("no connection to port %1").arg(port));
    QList<double> samples;
    for (int i = 0; i < reads; ++i) {
        QByteArray answer;
        QElapsedTimer clock;
        clock.start();
        socket.write("f\n");
        const bool answered = runEventLoopUntil(
            [&] {
                answer += socket.readAll();
                return answer.endsWith('\n');
            },
            10000);
        // RPRT starts rigctld's report of a result code, which here means that no frequency came
        // back. Such an answer must not be timed as a read.
        if (!answered || answer.startsWith("RPRT"))
            throw BenchError(QStringLiteral("a read went unanswered: ") + QString::fromUtf8(answer));
        samples.append(double(clock.nsecsElapsed()) / 1e6);
        runEventLoop(pauseMs);
    }
    return samples;
}

// Totals over all the clients. The seconds are measured rather than the nominal duration, and main
// divides both the answers and the CPU time by them.
struct PollResult
{
    qint64 answers = 0;
    double worstMs = 0;
    double seconds = 0;
    double serverCpuMs = 0;
};

// Sixteen clients, each sending f every 100 ms and timing its answer.
PollResult pollMany(const Server& server, int clients, int seconds)
{
    struct Client
    {
        // Held by pointer because a QTcpSocket can be neither copied nor moved, while the vector's
        // elements must be movable.
        std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
        QElapsedTimer sentAt;
        bool waiting = false;
        QByteArray input;
    };
    // Sized once and never resized afterwards: the handlers below keep references to its elements,
    // which a reallocation would leave dangling.
    std::vector<Client> all(static_cast<std::size_t>(clients));
    for (Client& client : all) {
        client.socket->connectToHost(QHostAddress::LocalHost, server.port());
        if (!client.socket->waitForConnected(10000))
            throw BenchError(QStringLiteral("a polling client could not connect"));
    }
    PollResult result;
    // Read after every client has connected, so that accepting the connections is not charged to
    // the polling.
    const double cpuBefore = cpuMsOf(server.pid());
    QElapsedTimer run;
    run.start();
    for (Client& client : all) {
        QObject::connect(client.socket.get(), &QTcpSocket::readyRead, [&client, &result] {
            client.input += client.socket->readAll();
            // One delivery may hold several lines or only part of one. Each complete line counts
            // as an answer, and an unfinished rest stays in the buffer for the next delivery.
            while (client.input.contains('\n')) {
                client.input.remove(0, client.input.indexOf('\n') + 1);
                result.worstMs = std::max(result.worstMs, double(client.sentAt.nsecsElapsed()) / 1e6);
                ++result.answers;
                client.waiting = false;
            }
        });
    }
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // Clients take turns by index. With 16 clients the interval below is 100 / 16 = 6 ms in whole
    // numbers, so a round takes 96 ms and at most about 167 requests go out each second.
    int next = 0;
    // Spread over the 100 ms: one client's turn every 100 / clients ms.
    tick.setInterval(100 / clients);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        Client& client = all[std::size_t(next)];
        next = (next + 1) % clients;
        if (client.waiting)
            return; // still waiting for its last answer: counts in the worst latency
        // At most one request per client is under way, so sentAt belongs to the answer that comes
        // next. Sending again while waiting would restart the clock and hide a slow answer.
        client.waiting = true;
        client.sentAt.start();
        client.socket->write("f\n");
    });
    tick.start();
    runEventLoop(seconds * 1000);
    tick.stop();
    result.seconds = double(run.elapsed()) / 1000;
    result.serverCpuMs = cpuMsOf(server.pid()) - cpuBefore;
    return result;
}

QString row(const QStringList& cells)
{
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
}

QString ms(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"output", "Append the table to this file.", "file"});
    parser.addOption({"reads", "Reads per server and baud rate.", "n", "50"});
    parser.addOption({"pause-ms", "Pause between two reads, beyond rigctld's cache time.", "ms", "600"});
    parser.addOption({"poll-seconds", "How long the sixteen clients poll.", "s", "30"});
    parser.addHelpOption();
    parser.process(application);
    const int reads = parser.value("reads").toInt();
    const int pollSeconds = parser.value("poll-seconds").toInt();
    const int pauseMs = parser.value("pause-ms").toInt();

    QString table = QStringLiteral("\n## Network server (rigctld protocol)\n\n"
                                   "A read (`f`) through the server, against `rigctld -m 3040` on the same virtual "
                                   "receiver, reads %1 ms apart; milliseconds.\n\n");
    table = table.arg(pauseMs);
    table += row({"baud", "Vexar median", "Vexar worst", "rigctld median", "rigctld worst", "rigctld / Vexar"});
    table += row({"---:", "---:", "---:", "---:", "---:", "---:"});
    try {
        for (int baud : {9600, 1200}) {
            progress(QStringLiteral("reads at %1 baud").arg(baud));
            QList<double> ours;
            {
                // The radio is declared first, so the server is destroyed before the radio it
                // talks to. The block ends both before the next pair starts.
                Radio radio(baud, false);
                Server vexar;
                vexar.startVexar(radio, baud);
                ours = readRoundTrips(vexar.port(), reads, pauseMs);
            }
            QList<double> theirs;
            {
                Radio radio(baud, true);
                Server rigctld;
                rigctld.startRigctld(radio, baud);
                theirs = readRoundTrips(rigctld.port(), reads, pauseMs);
            }
            const double ratio = median(theirs) / median(ours);
            table += row({QString::number(baud), ms(median(ours)), ms(*std::max_element(ours.begin(), ours.end())),
                          ms(median(theirs)), ms(*std::max_element(theirs.begin(), theirs.end())),
                          QString::number(ratio, 'f', 0) + QStringLiteral("×")});
        }

        progress(QStringLiteral("sixteen clients polling for %1 s").arg(pollSeconds));
        Radio radio(9600, false);
        Server vexar;
        vexar.startVexar(radio, 9600);
        const PollResult poll = pollMany(vexar, 16, pollSeconds);
        table += QStringLiteral("\nSixteen clients each reading `f` ten times a second for %1 s at 9600 baud:\n\n")
                     .arg(pollSeconds);
        table += row({"answers per second", "worst latency (ms)", "Vexar CPU (% of one core)"});
        table += row({"---:", "---:", "---:"});
        // CPU milliseconds over seconds times 10 give a percentage of one core: 600 ms in 30 s is
        // 600 / 300 = 2 %.
        table += row({QString::number(double(poll.answers) / poll.seconds, 'f', 1), ms(poll.worstMs),
                      QString::number(poll.serverCpuMs / (poll.seconds * 10), 'f', 2)});
    } catch (const BenchError& error) {
        progress(QStringLiteral("failed: ") + error.message());
        return 1;
    }

    std::fputs(qPrintable(table), stdout);
    // The table has already been printed, so a file that cannot be opened costs only the saved
    // copy and makes the exit code 1. Appending keeps what the file held.
    if (parser.isSet("output")) {
        QFile file(parser.value("output"));
        if (!file.open(QIODevice::Append | QIODevice::Text))
            return 1;
        file.write(table.toUtf8());
    }
    return 0;
}
