// SPDX-License-Identifier: GPL-3.0-or-later
// The memory channels window beside the receiver window, against the virtual receiver.
#include "tests/e2e/ConnectedWindow.h"

#include "formats/FrequencyFile.h"
#include "memory/ChannelImport.h"
#include "memory/ChannelMode.h"
#include "memory/ChannelNameFile.h"
#include "memory/MemoryTable.h"
#include "memory/window/TfrmMemories.h"
#include "tests/fixtures/MessageRecorder.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using virtualr7000::MemoryBank;

namespace {

// A job over many channels on a loaded machine under the sanitizers.
constexpr int JobTimeoutMs = 120'000;
// An import reads its file on a thread of its own.
constexpr int ImportTimeoutMs = 30'000;

// The window's import of the file, waited for; whether the file was read.
bool imported(TfrmMemories& memories, const QString& path)
{
    QSignalSpy ended(&memories, &TfrmMemories::importEnded);
    memories.importFrom(path);
    if (!ended.wait(ImportTimeoutMs))
        return false;
    return ended.first().first().toBool();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The question asked when a window (the memory window, or the receiver window it belongs to)
// closes with rows not yet written, answered.
bool answerCloseQuestion(TfrmMemories& memories, QMessageBox::StandardButton answer, QWidget* closing = nullptr)
{
    (closing ? closing : &memories)->close();
    auto* question = memories.findChild<QMessageBox*>(QStringLiteral("msgUnwrittenEdits"));
    if (!question || !question->isVisible() || !memories.isVisible())
        return false;
    question->button(answer)->click();
    return QTest::qWaitFor([&] { return !memories.findChild<QMessageBox*>(QStringLiteral("msgUnwrittenEdits")); });
}

} // namespace

class TestMemoriesWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readEditWriteAndGoToChannel();
    void importAndExport();
    void modeCellIsAListOfTheModes();
    void namesKeptOnlyOnceWrittenAndTheCloseQuestion();
    void receiverWindowClosesOnlyOnceTheEditsAreAnswered();
};

void TestMemoriesWindow::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void TestMemoriesWindow::readEditWriteAndGoToChannel()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'000'000);
    rig.line.radio.setMode(virtualr7000::Mode::FMN);
    rig.line.radio.memory().store(3, {433'920'000, virtualr7000::Mode::SSB});
    rig.line.radio.memory().store(40, {118'100'000, virtualr7000::Mode::AM});
    rig.window->show();
    rig.flickSwitch();
    QVERIFY(rig.probe->link()->found());

    QAction* item = rig.probe->control<QAction>("mnuMemories");
    QVERIFY(item);
    item->trigger();
    auto* memories = rig.window->findChild<TfrmMemories*>(QStringLiteral("frmMemories"));
    QVERIFY(memories);
    QVERIFY(memories->isVisible());
    QVERIFY(memories->isWindow());
    const auto button = [memories](const char* name) { return memories->findChild<QPushButton*>(QLatin1String(name)); };
    auto* report = memories->findChild<QLabel*>(QStringLiteral("lblMemoryReport"));
    auto* view = memories->findChild<QTableView*>(QStringLiteral("tvMemories"));
    QVERIFY(report && view);
    MemoryTable* table = memories->table();
    QCOMPARE(view->model(), table);

    // Nothing selected: all 99 are read, the progress bar follows.
    button("btnReadMemories")->click();
    QVERIFY(!button("btnWriteMemories")->isEnabled());
    QVERIFY(button("btnCancelMemories")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!report->text().isEmpty(), JobTimeoutMs);
    QVERIFY2(report->text().contains(QLatin1String("The radio is back in VFO mode at 0145.000.0 FMN.")),
             qPrintable(report->text()));
    QCOMPARE(memories->findChild<QProgressBar*>(QStringLiteral("pbMemories"))->value(), 99);
    QCOMPARE(table->channel(3).state, ChannelState::Read);
    QCOMPARE(table->channel(3).contents, (ChannelSlot{ChannelContents{433'920'000, rmSSB}}));
    QCOMPARE(table->channel(4).state, ChannelState::Blank);
    QCOMPARE(table->data(table->index(table->rowOf(40), MemoryTable::StateColumn)).toString(), QStringLiteral("read"));

    // Two edits through the table, and channel 40 cleared; the summary comes before any write.
    QVERIFY(table->setData(table->index(table->rowOf(7), MemoryTable::FrequencyColumn), QStringLiteral("146.52")));
    QVERIFY(table->setData(table->index(table->rowOf(7), MemoryTable::ModeColumn), QStringLiteral("AM")));
    QVERIFY(table->setData(table->index(table->rowOf(3), MemoryTable::FrequencyColumn), QStringLiteral("433.5")));
    view->selectRow(table->rowOf(40));
    button("btnClearMemory")->click();
    rig.line.radio.clearLog();
    button("btnWriteMemories")->click();
    auto* summary = memories->findChild<QLabel*>(QStringLiteral("lblWriteSummary"));
    QVERIFY(summary->isVisible());
    QVERIFY2(summary->text().contains(QLatin1String("40")), qPrintable(summary->text()));
    QVERIFY(rig.line.radio.framesHeard().isEmpty());
    report->clear();
    button("btnConfirmWrite")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!report->text().isEmpty(), JobTimeoutMs);
    QVERIFY2(report->text().contains(QLatin1String("Written and verified: 3, 7, 40.")), qPrintable(report->text()));
    QVERIFY(!summary->isVisible());
    const std::optional<MemoryBank::Channel> seven = rig.line.radio.memory().channel(7);
    QVERIFY(seven);
    QCOMPARE(seven->frequency, 146'520'000);
    QCOMPARE(seven->mode, virtualr7000::Mode::AM);
    QCOMPARE(rig.line.radio.memory().channel(3)->frequency, 433'500'000);
    QVERIFY(!rig.line.radio.memory().channel(40));
    QVERIFY(!rig.line.radio.memory().memoryMode());
    QCOMPARE(rig.line.radio.frequency(), 145'000'000);

    // To channel 7, the radio shows it; and back to the VFO.
    view->selectRow(table->rowOf(7));
    report->clear();
    button("btnGoToChannel")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!button("btnCancelMemories")->isEnabled(), JobTimeoutMs);
    QVERIFY(rig.line.radio.memory().memoryMode());
    QCOMPARE(rig.line.radio.memory().selected(), 7);
    QTRY_COMPARE(rig.probe->link()->frequency(), 146'520'000);
    button("btnBackToVfo")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!button("btnCancelMemories")->isEnabled(), JobTimeoutMs);
    QVERIFY(!rig.line.radio.memory().memoryMode());
    QTRY_COMPARE(rig.probe->link()->frequency(), 145'000'000);
}

// A Gqrx file into the table as edits, its bad row listed, and the table out as CHIRP's CSV and
// back; no radio is needed for either.
void TestMemoriesWindow::importAndExport()
{
    ReceiverLink link;
    MessageRecorder recorder;
    TfrmMemories memories(&link);
    MemoryTable* table = memories.table();
    auto* report = memories.findChild<QLabel*>(QStringLiteral("lblMemoryReport"));
    QTemporaryDir folder;

    // Nothing read nor imported: nothing to export, and no file.
    const QString empty = folder.filePath(QStringLiteral("empty.csv"));
    QVERIFY(!memories.exportTo(empty, FrequencyFile::Format::Chirp));
    QVERIFY(!QFile::exists(empty));
    QVERIFY2(report->text().contains(QLatin1String("nothing to export")), qPrintable(report->text()));

    table->setContents(2, ChannelContents{118'100'000, rmAM});
    const QString gqrx = folder.filePath(QStringLiteral("bookmarks.csv"));
    QFile file(gqrx);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# Tag name ; color\nUntagged ; #c0c0c0\n\n# Frequency ; Name ; Modulation ; Bandwidth; Tags\n"
               "156800000 ; Channel 16 ; Narrow FM ; 10000 ; Untagged\n"
               "2400000000 ; S band ; Narrow FM ; 10000 ; Untagged\n"
               "162550000 ; Weather 1 ; Narrow FM ; 10000 ; Untagged\n");
    file.close();

    QVERIFY(imported(memories, gqrx));
    QCOMPARE(table->channel(1).contents, (ChannelSlot{ChannelContents{156'800'000, rmFMN}}));
    QCOMPARE(table->channel(1).state, ChannelState::Edited);
    QCOMPARE(table->channel(1).name, QStringLiteral("Channel 16"));
    // Channel 2 was taken: the next bookmark goes to 3.
    QCOMPARE(table->channel(2).contents, (ChannelSlot{ChannelContents{118'100'000, rmAM}}));
    QCOMPARE(table->channel(3).contents, (ChannelSlot{ChannelContents{162'550'000, rmFMN}}));
    // Nothing was read from the radio: the import says what the write will replace unseen.
    QCOMPARE(report->text(),
             QStringLiteral("2 channels from bookmarks.csv to write.\nChannels 1, 3 were not read "
                            "from the radio: what it holds there is unknown, and the write "
                            "replaces it."));
    QCOMPARE(recorder.messages,
             QStringList{QStringLiteral("bookmarks.csv: 1 row left out, which this radio's channels cannot hold:")});
    QVERIFY2(recorder.details.first().startsWith(QLatin1String("Line 6: Outside the bands 25-1000, 1025-2000 MHz")),
             qPrintable(recorder.details.first()));
    QVERIFY(recorder.errors.isEmpty());

    const QString chirp = folder.filePath(QStringLiteral("channels.csv"));
    QVERIFY(memories.exportTo(chirp, FrequencyFile::Format::Chirp));
    QFile written(chirp);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const FrequencyFile::Contents back = FrequencyFile::read(QString::fromUtf8(written.readAll()));
    QCOMPARE(back.format, FrequencyFile::Format::Chirp);
    QVERIFY(back.import.rejected.isEmpty());
    QCOMPARE(back.import.frequencyRows(), rowsFromTable(*table));

    QVERIFY(!imported(memories, folder.filePath(QStringLiteral("missing.csv"))));
    QVERIFY2(report->text().contains(QLatin1String("cannot be read")), qPrintable(report->text()));
    // A folder that is a file.
    QVERIFY(!memories.exportTo(gqrx + QStringLiteral("/out.csv"), FrequencyFile::Format::Chirp));
    QVERIFY(!report->text().contains(QLatin1String("saved")));
}

// The Mode cell offers the modes a channel takes, and a choice from it is the row's mode.
void TestMemoriesWindow::modeCellIsAListOfTheModes()
{
    ReceiverLink link;
    TfrmMemories memories(&link);
    memories.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memories));
    MemoryTable* table = memories.table();
    table->setContents(5, ChannelContents{145'500'000, rmFMN});
    auto* view = memories.findChild<QTableView*>(QStringLiteral("tvMemories"));
    const QModelIndex mode = table->index(table->rowOf(5), MemoryTable::ModeColumn);
    view->setCurrentIndex(mode);
    view->edit(mode);
    auto* modes = view->findChild<QComboBox*>(QStringLiteral("comboChannelMode"));
    QVERIFY(modes);
    QStringList offered;
    for (int item = 0; item < modes->count(); ++item)
        offered.append(modes->itemText(item));
    QCOMPARE(offered, channelModeNames());
    QCOMPARE(modes->currentText(), QStringLiteral("FMN"));
    modes->setCurrentIndex(modes->findText(QStringLiteral("SSB")));
    // The view takes the editor's choice on Enter, from the event loop.
    QTest::keyClick(modes, Qt::Key_Return);
    QTRY_COMPARE(table->channel(5).contents, (ChannelSlot{ChannelContents{145'500'000, rmSSB}}));
    QTRY_VERIFY(!view->findChild<QComboBox*>(QStringLiteral("comboChannelMode")));
}

// Names imported with new contents are shown at once and kept only when those contents are on the
// radio; a row imported without a name has none. Closing with rows not written asks: Cancel stays,
// Discard drops the edits, Write writes and closes once written.
void TestMemoriesWindow::namesKeptOnlyOnceWrittenAndTheCloseQuestion()
{
    const QString namesPath = ChannelNameFile::defaultPath();
    QDir().mkpath(QFileInfo(namesPath).absolutePath());
    const QByteArray oldNames = ChannelNameFile::text({{1, QStringLiteral("Old one")}, {2, QStringLiteral("Old two")}});
    writeFile(namesPath, oldNames);
    QTemporaryDir folder;
    const QString chirp = folder.filePath(QStringLiteral("channels.csv"));
    writeFile(chirp, "Location,Name,Frequency,Mode\n1,Imported,146.520000,AM\n2,,145.500000,FM\n");

    RadioAndWindow rig;
    rig.line.radio.tune(145'000'000);
    rig.line.radio.memory().store(1, {118'100'000, virtualr7000::Mode::AM});
    rig.window->show();
    rig.flickSwitch();
    QVERIFY(rig.probe->link()->found());
    rig.probe->control<QAction>("mnuMemories")->trigger();
    auto* memories = rig.window->findChild<TfrmMemories*>(QStringLiteral("frmMemories"));
    QVERIFY(memories);
    MemoryTable* table = memories->table();
    const QMap<int, QString> kept{{1, "Old one"}, {2, "Old two"}};
    QCOMPARE(table->names(), kept);

    // Imported, nothing written: the file and the radio's names stay.
    QVERIFY(imported(*memories, chirp));
    QCOMPARE(table->names(), (QMap<int, QString>{{1, "Imported"}}));
    QCOMPARE(table->keptNames(), kept);
    QCOMPARE(fileBytes(namesPath), oldNames);

    QVERIFY(answerCloseQuestion(*memories, QMessageBox::Cancel));
    QVERIFY(memories->isVisible());
    QCOMPARE(table->pendingChannels().size(), 2);

    QVERIFY(answerCloseQuestion(*memories, QMessageBox::Discard));
    QTRY_VERIFY(!memories->isVisible());
    QVERIFY(table->pendingChannels().isEmpty());
    QCOMPARE(table->names(), kept);
    QCOMPARE(fileBytes(namesPath), oldNames);
    QCOMPARE(rig.line.radio.memory().channel(1)->frequency, 118'100'000);
    QVERIFY(!rig.line.radio.memory().channel(2));

    memories->show();
    QVERIFY(imported(*memories, chirp));
    QVERIFY(answerCloseQuestion(*memories, QMessageBox::Save));
    QTRY_VERIFY_WITH_TIMEOUT(!memories->isVisible(), JobTimeoutMs);
    QCOMPARE(rig.line.radio.memory().channel(1)->frequency, 146'520'000);
    QCOMPARE(rig.line.radio.memory().channel(2)->frequency, 145'500'000);
    QCOMPARE(table->keptNames(), (QMap<int, QString>{{1, "Imported"}}));
    QCOMPARE(ChannelNameFile(namesPath).load().names, (QMap<int, QString>{{1, "Imported"}}));
}

void TestMemoriesWindow::receiverWindowClosesOnlyOnceTheEditsAreAnswered()
{
    QTemporaryDir folder;
    const QString chirp = folder.filePath(QStringLiteral("channels.csv"));
    writeFile(chirp, "Location,Name,Frequency,Mode\n5,Tower,119.100000,AM\n");

    RadioAndWindow rig;
    rig.window->show();
    rig.flickSwitch();
    QVERIFY(rig.probe->link()->found());
    rig.probe->control<QAction>("mnuMemories")->trigger();
    auto* memories = rig.window->findChild<TfrmMemories*>(QStringLiteral("frmMemories"));
    QVERIFY(memories);
    QVERIFY(imported(*memories, chirp));

    // Cancelled: both windows stay, the radio still open and the edit kept.
    QVERIFY(answerCloseQuestion(*memories, QMessageBox::Cancel, rig.window.get()));
    QVERIFY(rig.window->isVisible());
    QVERIFY(memories->isVisible());
    QVERIFY(rig.probe->link()->isOpen());
    QCOMPARE(memories->table()->pendingChannels().size(), 1);

    // Written: the write goes out over the open port, then both windows close.
    QVERIFY(answerCloseQuestion(*memories, QMessageBox::Save, rig.window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isVisible(), JobTimeoutMs);
    QVERIFY(!memories->isVisible());
    QCOMPARE(rig.line.radio.memory().channel(5)->frequency, 119'100'000);
}

QTEST_MAIN(TestMemoriesWindow)
#include "tst_MemoriesWindow.moc"
