// SPDX-License-Identifier: GPL-3.0-or-later
// The memory conversation through the real link and serial port, against the virtual receiver.
#include "link/ReceiverLink.h"
#include "memory/MemoryConversation.h"
#include "memory/MemoryTable.h"
#include "memory/WritePlan.h"
#include "server/LinkRadio.h"
#include "server/RigctlServer.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using virtualr7000::MemoryBank;

namespace {

constexpr qint64 VfoHertz = 145'000'000;
// A whole job of 99 channels on a loaded machine under the sanitizers.
constexpr int JobTimeoutMs = 120'000;

virtualr7000::Mode radioMode(TReceiverMode mode)
{
    return virtualr7000::Mode(int(mode));
}

// Channel n holds 144 MHz + n × 12.5 kHz in a mode that goes round the four, except these.
const QList<int> BlankChannels{1, 2, 17, 50, 51, 98};

ChannelContents filledContents(int number)
{
    return {144'000'000 + number * 12'500, TReceiverMode(number % 4)};
}

// What the bench put in the channel.
ChannelSlot original(int number)
{
    return BlankChannels.contains(number) ? ChannelSlot() : ChannelSlot(filledContents(number));
}

// The ports this test may listen on.
constexpr quint16 FirstServerPort = 45210;
constexpr quint16 LastServerPort = 45219;

QList<int> range(int first, int last)
{
    QList<int> numbers;
    for (int number = first; number <= last; ++number)
        numbers.append(number);
    return numbers;
}

// The virtual receiver at 145 MHz FM narrow with most channels filled, a link that has found it,
// and the memory table with its conversation.
struct MemoryBench
{
    MemoryBench()
    {
        line.radio.tune(VfoHertz);
        line.radio.setMode(virtualr7000::Mode::FMN);
        for (int number = MemoryBank::FirstChannel; number <= MemoryBank::LastChannel; ++number) {
            if (!BlankChannels.contains(number)) {
                const ChannelContents contents = filledContents(number);
                line.radio.memory().store(number, {contents.hertz, radioMode(contents.mode)});
            }
        }
        // The virtual receiver's one-shot hang-up drops the line as a pulled adapter would.
        QObject::connect(
            &line.radio, &VirtualR7000::hangUpRequested, &line, [this] { line.unplug(); }, Qt::QueuedConnection);
        LineSettings settings;
        settings.portNumber = line.comNumber();
        link.open(settings);
        link.search({});
        [[maybe_unused]] const bool found =
            QTest::qWaitFor([this] { return link.found() && link.pendingRequests() == 0; }, 10'000);
    }

    // Runs the job to its end and returns its report.
    MemoryReport run(MemoryJob job)
    {
        QSignalSpy finished(&conversation, &MemoryConversation::finished);
        if (!conversation.start(std::move(job)))
            return {};
        if (!finished.wait(JobTimeoutMs))
            return {};
        return finished.first().first().value<MemoryReport>();
    }

    std::optional<ChannelContents> onRadio(int number) const
    {
        const std::optional<MemoryBank::Channel> channel = line.radio.memory().channel(number);
        if (!channel)
            return std::nullopt;
        return ChannelContents{channel->frequency, TReceiverMode(int(channel->mode))};
    }

    bool radioAsFound() const
    {
        return !line.radio.memory().memoryMode() && line.radio.frequency() == VfoHertz
            && line.radio.mode() == virtualr7000::Mode::FMN;
    }

    // Channels 11 to 20 edited, each with a frequency and mode of its own.
    QList<MemoryJob::ChannelWrite> tenWrites()
    {
        for (int number = 11; number <= 20; ++number)
            table.setContents(number, ChannelContents{446'006'200 - number * 12'500, number % 2 ? rmAM : rmFMW});
        return planWrites(table.pendingChannels()).writes;
    }

    MessageRecorder recorder;
    VirtualRadio line;
    ReceiverLink link;
    MemoryTable table;
    MemoryConversation conversation{link, table};
};

// A rigctld client that sends its commands round and round, each once the last is answered, for
// as long as answered() says so.
class ClientLoop : public QObject
{
public:
    using Answered = std::function<bool(const QByteArray& answer, qint64 waitedMs)>;

    ClientLoop(QList<QByteArray> cycle, quint16 port, Answered answered)
        : m_cycle(std::move(cycle)),
          m_answered(std::move(answered))
    {
        connect(&m_socket, &QTcpSocket::connected, this, &ClientLoop::sendNext);
        connect(&m_socket, &QTcpSocket::readyRead, this, &ClientLoop::read);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    bool idle() const { return !m_waiting; }

private:
    void sendNext()
    {
        m_socket.write(m_cycle.at(m_next) + '\n');
        m_next = (m_next + 1) % m_cycle.size();
        m_waiting = true;
        m_sent.start();
    }

    void read()
    {
        m_buffer += m_socket.readAll();
        qsizetype end = m_buffer.indexOf('\n');
        while (end >= 0) {
            const QByteArray line = m_buffer.first(end);
            m_buffer.remove(0, end + 1);
            end = m_buffer.indexOf('\n');
            if (!line.startsWith("RPRT"))
                continue;
            m_waiting = false;
            if (m_answered(line, m_sent.elapsed()))
                sendNext();
        }
    }

    QList<QByteArray> m_cycle;
    Answered m_answered;
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QElapsedTimer m_sent;
    qsizetype m_next = 0;
    bool m_waiting = false;
};

} // namespace

Q_DECLARE_METATYPE(MemoryReport)

class tst_MemoryConversation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readAll_data();
    void readAll();
    void writeTenAndVerify();
    void readBackThatDiffers();
    void cancelHalfWay();
    void portLostHalfWay();
    void portClosedBetweenTwoSteps();
    void radioDeafForAWhile();
    void clientsMemoryCommandsDuringAWrite();
};

void tst_MemoryConversation::initTestCase()
{
    qRegisterMetaType<MemoryReport>();
}

void tst_MemoryConversation::readAll_data()
{
    QTest::addColumn<MemoryBank::BlankAnswer>("blankAnswer");
    QTest::newRow("blank answered by an empty reply") << MemoryBank::BlankAnswer::Empty;
    QTest::newRow("blank answered by FA") << MemoryBank::BlankAnswer::NotGood;
    QTest::newRow("blank not answered at all") << MemoryBank::BlankAnswer::None;
}

void tst_MemoryConversation::readAll()
{
    QFETCH(MemoryBank::BlankAnswer, blankAnswer);
    MemoryBench bench;
    QVERIFY(bench.link.found());
    bench.line.radio.memory().setBlankAnswer(blankAnswer);
    QList<int> progress;
    QObject::connect(&bench.conversation, &MemoryConversation::progress,
                     [&progress](int done, int) { progress.append(done); });

    const MemoryReport report = bench.run(MemoryJob::reading(range(1, 99)));

    QCOMPARE(report.end, MemoryReport::End::Done);
    QCOMPARE(report.blank, BlankChannels);
    QCOMPARE(report.read.size(), 99 - BlankChannels.size());
    QVERIFY(report.failed.isEmpty());
    for (int number = 1; number <= 99; ++number) {
        const MemoryChannel& row = bench.table.channel(number);
        QCOMPARE(row.contents, original(number));
        QCOMPARE(row.state, BlankChannels.contains(number) ? ChannelState::Blank : ChannelState::Read);
    }
    // The table filled channel by channel, not at the end.
    QVERIFY(progress.size() > 99);
    QCOMPARE(progress.last(), 99);
    QVERIFY(bench.radioAsFound());
    QCOMPARE(bench.link.frequency(), VfoHertz);
    QCOMPARE(bench.link.mode(), std::optional<TReceiverMode>(rmFMN));
    QVERIFY(report.summary().endsWith(QLatin1String("The radio is back in VFO mode at 0145.000.0 FMN.")));
}

void tst_MemoryConversation::writeTenAndVerify()
{
    MemoryBench bench;
    const QList<MemoryJob::ChannelWrite> writes = bench.tenWrites();

    const MemoryReport report = bench.run(MemoryJob::writing(writes));

    QCOMPARE(report.end, MemoryReport::End::Done);
    QCOMPARE(report.verified, range(11, 20));
    QVERIFY(report.differs.isEmpty());
    for (const MemoryJob::ChannelWrite& write : writes) {
        QCOMPARE(bench.onRadio(write.channel), write.contents);
        QCOMPARE(bench.table.channel(write.channel).state, ChannelState::Verified);
    }
    QVERIFY(bench.table.pendingChannels().isEmpty());
    QCOMPARE(bench.onRadio(10), original(10));
    QCOMPARE(bench.onRadio(21), original(21));
    QVERIFY(bench.radioAsFound());
    QCOMPARE(bench.link.frequency(), VfoHertz);
}

void tst_MemoryConversation::readBackThatDiffers()
{
    MemoryBench bench;
    // Channel 14 is changed at the front panel just after the radio took its write.
    QObject::connect(&bench.line.radio, &VirtualR7000::frameHeard, &bench.line, [&bench](const QByteArray& frame) {
        if (frame.size() == 6 && quint8(frame.at(4)) == virtualr7000::command::MemoryWrite
            && bench.line.radio.memory().selected() == 14)
            QTimer::singleShot(0, &bench.line, [&bench] {
                bench.line.radio.memory().store(14, {433'920'000, virtualr7000::Mode::SSB});
            });
    });

    const MemoryReport report = bench.run(MemoryJob::writing(bench.tenWrites()));

    QCOMPARE(report.differs, QList<int>{14});
    QCOMPARE(report.verified, (QList<int>{11, 12, 13, 15, 16, 17, 18, 19, 20}));
    QCOMPARE(bench.table.channel(14).state, ChannelState::Differs);
    QCOMPARE(bench.table.channel(14).radio, (ChannelSlot{ChannelContents{433'920'000, rmSSB}}));
    QCOMPARE(bench.table.pendingChannels().size(), 1);
    QVERIFY(report.summary().contains(QLatin1String("Written, but the radio holds something else: 14.")));
    QVERIFY(bench.radioAsFound());
}

void tst_MemoryConversation::cancelHalfWay()
{
    MemoryBench bench;
    const QList<MemoryJob::ChannelWrite> writes = bench.tenWrites();
    QObject::connect(&bench.conversation, &MemoryConversation::progress, [&bench](int done, int) {
        if (done == 5)
            bench.conversation.cancel();
    });

    const MemoryReport report = bench.run(MemoryJob::writing(writes));

    QCOMPARE(report.end, MemoryReport::End::Cancelled);
    // Cancelled while the sixth channel was in hand: it is finished, no more are started.
    QCOMPARE(report.verified, range(11, 16));
    QCOMPARE(report.notReached, range(17, 20));
    for (int number = 11; number <= 20; ++number) {
        const bool done = number <= 16;
        QCOMPARE(bench.table.channel(number).state, done ? ChannelState::Verified : ChannelState::Edited);
        QCOMPARE(bench.onRadio(number), done ? writes.at(number - 11).contents : original(number));
    }
    QVERIFY(bench.radioAsFound());
    QCOMPARE(bench.link.frequency(), VfoHertz);
}

void tst_MemoryConversation::portLostHalfWay()
{
    MemoryBench bench;
    const QList<MemoryJob::ChannelWrite> writes = bench.tenWrites();
    bench.line.radio.memory().hangUpOnce(16);

    const MemoryReport report = bench.run(MemoryJob::writing(writes));

    QCOMPARE(report.end, MemoryReport::End::Lost);
    QCOMPARE(report.verified, range(11, 15));
    QVERIFY(report.written.isEmpty());
    QCOMPARE(report.notReached, range(16, 20));
    for (int number = 11; number <= 20; ++number) {
        const bool done = number <= 15;
        QCOMPARE(bench.table.channel(number).state, done ? ChannelState::Verified : ChannelState::Edited);
        QCOMPARE(bench.onRadio(number), done ? writes.at(number - 11).contents : original(number));
    }
    QVERIFY(!bench.link.isOpen());
    // Nothing more could be sent: the report says the radio was not put back.
    QVERIFY(!report.restored);
    QVERIFY(report.summary().contains(QLatin1String("could not be put back in VFO mode at 0145.000.0 FMN")));
}

void tst_MemoryConversation::portClosedBetweenTwoSteps()
{
    MemoryBench bench;
    const QList<MemoryJob::ChannelWrite> writes = bench.tenWrites();
    // The port closes as channel 12's last step ends, before channel 13's first goes out.
    QObject::connect(&bench.conversation, &MemoryConversation::progress, &bench.link, [&bench](int done, int) {
        if (done == 2 && bench.link.isOpen())
            bench.link.close();
    });

    const MemoryReport report = bench.run(MemoryJob::writing(writes));

    QCOMPARE(report.end, MemoryReport::End::Lost);
    QCOMPARE(report.verified, range(11, 12));
    QVERIFY(report.failed.isEmpty());
    QCOMPARE(report.notReached, range(13, 20));
    QCOMPARE(report.summary(), QStringLiteral("The connection to the radio was lost.\nWritten and verified: 11, 12.\n"
                                              "Not done: 13–20.\n"
                                              "The radio could not be put back in VFO mode at 0145.000.0 FMN."));
    QVERIFY(!bench.link.jobRunning());
}

void tst_MemoryConversation::radioDeafForAWhile()
{
    MemoryBench bench;
    const QList<MemoryJob::ChannelWrite> writes = bench.tenWrites();
    // Deaf from channel 13's selection for three seconds.
    constexpr int DeafMs = 3000;
    qsizetype heardBeforeReturn = -1;
    QObject::connect(&bench.line.radio, &VirtualR7000::frameHeard, &bench.line, [&](const QByteArray& frame) {
        const bool selectsThirteen = frame.size() > 6 && quint8(frame.at(4)) == virtualr7000::command::MemoryMode
            && MemoryBank::decodeChannel(frame.sliced(5, frame.size() - 6)) == 13;
        if (selectsThirteen && !bench.line.radio.deaf() && heardBeforeReturn < 0) {
            bench.line.radio.setDeaf(true);
            QTimer::singleShot(DeafMs, &bench.line, [&] {
                heardBeforeReturn = bench.line.radio.framesHeard().size();
                bench.line.radio.setDeaf(false);
            });
        }
    });

    const MemoryReport report = bench.run(MemoryJob::writing(writes));

    QVERIFY(heardBeforeReturn >= 0);
    QCOMPARE(report.end, MemoryReport::End::Stopped);
    QCOMPARE(report.problem, QStringLiteral("the radio did not confirm the frequency for channel 13"));
    QCOMPARE(report.verified, range(11, 12));
    QCOMPARE(report.notReached, range(13, 20));
    for (int number = 13; number <= 20; ++number)
        QCOMPARE(bench.onRadio(number), original(number));
    // Once back, the radio heard nothing of the job's but VFO mode, reads, and the VFO put back
    // as found: no stale tune, mode, selection or write.
    const QList<QByteArray> heard = bench.line.radio.framesHeard().mid(heardBeforeReturn);
    QVERIFY(!heard.isEmpty());
    for (const QByteArray& frame : heard) {
        const quint8 command = quint8(frame.at(4));
        const QByteArrayView data = QByteArrayView(frame).sliced(5, frame.size() - 6);
        const bool read = command == virtualr7000::command::ReadFrequency || command == virtualr7000::command::ReadMode;
        const bool putBack = command == virtualr7000::command::VfoMode
            || (command == virtualr7000::command::SetFrequency && virtualr7000::decodeFrequency(data) == VfoHertz)
            || (command == virtualr7000::command::SetMode && virtualr7000::decodeMode(data) == virtualr7000::Mode::FMN);
        QVERIFY2(read || putBack, frame.toHex(' ').constData());
    }
    QVERIFY(report.restored);
    QVERIFY(bench.radioAsFound());
    QCOMPARE(bench.link.frequency(), VfoHertz);
    QVERIFY(report.summary().endsWith(QLatin1String("The radio is back in VFO mode at 0145.000.0 FMN.")));
}

void tst_MemoryConversation::clientsMemoryCommandsDuringAWrite()
{
    MemoryBench bench;
    LinkRadio shared(&bench.link);
    RigctlServer server(&shared);
    bool listening = false;
    for (quint16 port = FirstServerPort; port <= LastServerPort && !listening; ++port)
        listening = server.listen(QHostAddress::LocalHost, port);
    QVERIFY2(listening, qPrintable(server.errorString()));

    // Two clients go on switching the radio between VFO and memory mode, selecting channels and
    // writing or clearing channels 91 to 94 while the job writes 11 to 20, each sending its next
    // command as soon as the last one is answered.
    const QList<QList<QByteArray>> cycles{
        {"V MEM", "E 91", "V VFOA", "E 92", "G FROM_VFO", "V MEM", "V VFOA"},
        {"E 93", "V MEM", "V VFOA", "E 94", "G MCL", "V MEM", "E 93", "V VFOA"},
    };
    bool jobRunning = true;
    QMap<QByteArray, int> answers;
    qint64 longestWaitMs = 0;
    std::vector<std::unique_ptr<ClientLoop>> clients;
    for (const QList<QByteArray>& cycle : cycles) {
        clients.push_back(std::make_unique<ClientLoop>(cycle, server.serverPort(), [&](const QByteArray& answer,
                                                                                       qint64 waitedMs) {
            ++answers[answer];
            longestWaitMs = std::max(longestWaitMs, waitedMs);
            return jobRunning;
        }));
    }

    const QList<MemoryJob::ChannelWrite> writes = bench.tenWrites();
    const MemoryReport report = bench.run(MemoryJob::writing(writes));
    jobRunning = false;
    QVERIFY(QTest::qWaitFor(
        [&clients] {
            return std::all_of(clients.cbegin(), clients.cend(), [](const auto& client) { return client->idle(); });
        },
        10'000));

    QCOMPARE(report.end, MemoryReport::End::Done);
    // Every channel reported verified holds what was written, by a fresh read of the radio.
    QCOMPARE(report.verified, range(11, 20));
    for (int number : report.verified)
        QCOMPARE(bench.onRadio(number), writes.at(number - 11).contents);
    // Each command was answered: done once the job let it go, or turned away after its wait.
    const QList<QByteArray> kinds = answers.keys();
    for (const QByteArray& kind : kinds)
        QVERIFY2(kind == "RPRT 0" || kind == "RPRT -14", kind.constData());
    QVERIFY(answers.value("RPRT -14") > 0);
    // Within the 3 s that the server's state dump gives clients as their time-out.
    QVERIFY2(longestWaitMs < 3000, qPrintable(QString::number(longestWaitMs)));
    qInfo("answers while the job ran: %d RPRT 0, %d RPRT -14; longest wait %lld ms", answers.value("RPRT 0"),
          answers.value("RPRT -14"), qlonglong(longestWaitMs));
}

QTEST_GUILESS_MAIN(tst_MemoryConversation)
#include "tst_MemoryConversation.moc"
