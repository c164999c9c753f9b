// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelFrequency.h"
#include "memory/ChannelMode.h"
#include "memory/MemoryTable.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// "146.52 AM" as contents, "blank" as none.
ChannelSlot slotFrom(const QString& text)
{
    if (text == QLatin1String("blank"))
        return std::nullopt;
    const QStringList words = text.split(QLatin1Char(' '));
    // Expects two words and a known mode, since neither at(1) nor the dereference has a fallback.
    // "146.52 AM" gives 146'520'000 Hz and rmAM.
    return ChannelContents{parseChannelFrequency(words.at(0)).hertz, *channelModeFromText(words.at(1))};
}

QString rowText(const MemoryTable& table, int number)
{
    // Goes through the model as a view would, so the displayed text is checked and not just the
    // stored values: 145.5 FMN gives "0145.500.0|FMN", and a blank row gives a lone "|".
    const int row = table.rowOf(number);
    return table.index(row, MemoryTable::FrequencyColumn).data().toString() + QLatin1Char('|')
        + table.index(row, MemoryTable::ModeColumn).data().toString();
}

} // namespace

// Exercises MemoryTable both as a set of channel states and as a Qt item model. Edits
// (enterFrequency, enterMode, setData) change what is wanted, recordWritten notes that the radio
// took it, and recordRead compares it with what the radio holds; a row's state follows from the
// order of these calls. The later tests build on that for the pending list, for names that wait
// until their contents are verified, and for dropping edits. No job or radio takes part: the tests
// make these calls directly.
class tst_MemoryTable : public QObject
{
    Q_OBJECT

private slots:
    void shape();
    void rowStates_data();
    void rowStates();
    void editsThroughTheModel();
    void differingRowTellsWhatTheRadioHolds();
    void pendingRowsInChannelOrder();
    void names();
    void namesKeptWithWhatTheRadioHolds();
    void editsDiscarded();
    void cleanName_data();
    void cleanName();
};

void tst_MemoryTable::shape()
{
    MemoryTable table;
    QCOMPARE(table.rowCount(), 99);
    QCOMPARE(table.columnCount(), 5);
    const QStringList headers{"Channel", "Frequency", "Mode", "Name", "State"};
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(table.headerData(column, Qt::Horizontal).toString(), headers.at(column));
    // Channels count from 1 and rows from 0, so row 0 is channel 1 and row 98 is channel 99. The
    // tests below use both ways of counting.
    QCOMPARE(table.index(0, MemoryTable::ChannelColumn).data().toInt(), 1);
    QCOMPARE(table.index(98, MemoryTable::ChannelColumn).data().toInt(), 99);
    QCOMPARE(table.index(42, MemoryTable::StateColumn).data().toString(), QStringLiteral("unknown"));
    QCOMPARE(table.index(42, MemoryTable::FrequencyColumn).data().toString(), QString());
    // StateRole is asked of column 0 here: the state as a number does not depend on the state
    // column, whose text is for display.
    QCOMPARE(table.index(42, 0).data(MemoryTable::StateRole).toInt(), int(ChannelState::Unknown));

    QVERIFY(!(table.flags(table.index(0, MemoryTable::ChannelColumn)) & Qt::ItemIsEditable));
    QVERIFY(table.flags(table.index(0, MemoryTable::FrequencyColumn)) & Qt::ItemIsEditable);
    QVERIFY(table.flags(table.index(0, MemoryTable::ModeColumn)) & Qt::ItemIsEditable);
    QVERIFY(table.flags(table.index(0, MemoryTable::NameColumn)) & Qt::ItemIsEditable);
    QVERIFY(!(table.flags(table.index(0, MemoryTable::StateColumn)) & Qt::ItemIsEditable));
    QVERIFY(table.pendingChannels().isEmpty());
}

// Each step: "freq TEXT", "mode TEXT", "read 146.52 AM" or "read blank" (what a read of the
// radio gave), "written" (the radio took the row's write). A step the table refuses is marked in
// the refused column by its index.
void tst_MemoryTable::rowStates_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown"); // frequency|mode
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("refusedStep"); // -1: none

    // No mode was given, so the row takes FMN.
    QTest::newRow("unread row edited") << QStringList{"freq 145.5"} << "0145.500.0|FMN"
                                       << "edited" << -1;
    QTest::newRow("read fills an unread row") << QStringList{"read 146.52 AM"} << "0146.520.0|AM"
                                              << "read" << -1;
    QTest::newRow("read of a blank channel") << QStringList{"read blank"} << "|"
                                             << "blank" << -1;
    QTest::newRow("a new frequency keeps the mode") << QStringList{"read 146.52 AM", "freq 145.5"} << "0145.500.0|AM"
                                                    << "edited" << -1;
    QTest::newRow("a new mode keeps the frequency") << QStringList{"read 146.52 AM", "mode fmw"} << "0146.520.0|FMW"
                                                    << "edited" << -1;
    // Typing the radio's own contents again undoes the edit. Values are compared, not text:
    // 146.520.0 and 146.52 are the same frequency.
    QTest::newRow("edited back to what the radio holds")
        << QStringList{"read 146.52 AM", "freq 145.5", "freq 146.520.0"} << "0146.520.0|AM"
        << "read" << -1;
    // An empty frequency asks for the channel to be cleared, which is an edit as long as the radio
    // holds something.
    QTest::newRow("blanking a filled channel") << QStringList{"read 146.52 AM", "freq "} << "|"
                                               << "edited" << -1;
    // The step has two spaces, so the argument is a single space and must count as empty too.
    QTest::newRow("blanking a blank channel changes nothing") << QStringList{"read blank", "freq  "} << "|"
                                                              << "blank" << -1;
    // Nothing is known of the radio here, so an emptied row has no wish left and goes back to
    // unknown.
    QTest::newRow("typed and erased on an unread row") << QStringList{"freq 145.5", "freq "} << "|"
                                                       << "unknown" << -1;
    // After a write the radio is taken to hold 145.5, so emptying the row now means a clear that
    // is still to be sent.
    QTest::newRow("typed and erased on a written row") << QStringList{"freq 145.5", "written", "freq "} << "|"
                                                       << "edited" << -1;
    QTest::newRow("a blank channel takes no mode") << QStringList{"read blank", "mode AM"} << "|"
                                                   << "blank" << 1;
    QTest::newRow("out of band refused") << QStringList{"read 146.52 AM", "freq 1296"} << "0146.520.0|AM"
                                         << "read" << 1;
    QTest::newRow("unknown mode refused") << QStringList{"freq 145.5", "mode LSB"} << "0145.500.0|FMN"
                                          << "edited" << 1;

    // Reading must not overwrite what the operator typed: the row keeps 145.5 although the radio
    // has 146.52.
    QTest::newRow("a read keeps an edit") << QStringList{"freq 145.5", "read 146.52 AM"} << "0145.500.0|FMN"
                                          << "edited" << -1;
    // The radio already holds what was typed, so there is nothing to write. The state is read and
    // not verified, because no write came first.
    QTest::newRow("a read that matches the edit") << QStringList{"freq 145.5", "read 145.5 FMN"} << "0145.500.0|FMN"
                                                  << "read" << -1;
    QTest::newRow("written") << QStringList{"freq 145.5", "written"} << "0145.500.0|FMN"
                             << "written" << -1;
    QTest::newRow("written and read back") << QStringList{"freq 145.5", "written", "read 145.5 FMN"} << "0145.500.0|FMN"
                                           << "verified" << -1;
    QTest::newRow("read back with another frequency")
        << QStringList{"freq 145.5", "written", "read 145.4 FMN"} << "0145.500.0|FMN"
        << "differs" << -1;
    QTest::newRow("read back with another mode")
        << QStringList{"freq 145.5", "written", "read 145.5 AM"} << "0145.500.0|FMN"
        << "differs" << -1;
    QTest::newRow("read back blank") << QStringList{"freq 145.5", "written", "read blank"} << "0145.500.0|FMN"
                                     << "differs" << -1;
    // Blank is a wanted result like any other: a clear is verified by an empty reading.
    QTest::newRow("cleared and read back blank")
        << QStringList{"read 146.52 AM", "freq ", "written", "read blank"} << "|"
        << "verified" << -1;
    QTest::newRow("a row that differed, read again as wanted")
        << QStringList{"freq 145.5", "written", "read blank", "read 145.5 FMN"} << "0145.500.0|FMN"
        << "verified" << -1;
    // Once verified, the row has no open wish to defend, so a later reading replaces its contents.
    // Before verification the same blank reading would have made the row differ.
    QTest::newRow("a verified row read again")
        << QStringList{"freq 145.5", "written", "read 145.5 FMN", "read blank"} << "|"
        << "blank" << -1;
    QTest::newRow("a verified row edited")
        << QStringList{"freq 145.5", "written", "read 145.5 FMN", "mode AM"} << "0145.500.0|AM"
        << "edited" << -1;
    QTest::newRow("a written row edited") << QStringList{"freq 145.5", "written", "freq 145.6"} << "0145.600.0|FMN"
                                          << "edited" << -1;
}

void tst_MemoryTable::rowStates()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QString, state);
    QFETCH(int, refusedStep);

    const int number = 17;
    MemoryTable table;
    for (qsizetype step = 0; step < steps.size(); ++step) {
        const QString& text = steps.at(step);
        // Takes everything after the first space: "read 146.52 AM" gives "146.52 AM", and "freq "
        // gives an empty string.
        const QString argument = text.section(QLatin1Char(' '), 1);
        QString refusal;
        if (text.startsWith(QLatin1String("freq")))
            refusal = table.enterFrequency(number, argument);
        else if (text.startsWith(QLatin1String("mode")))
            refusal = table.enterMode(number, argument);
        else if (text.startsWith(QLatin1String("read")))
            table.recordRead(number, slotFrom(argument));
        else
            table.recordWritten(number);
        // With refusedStep at -1 the right side is true for every step, so each refusal text must
        // be empty. With 1, the step at index 1 must return a reason and the others must not.
        QVERIFY2(refusal.isEmpty() == (step != refusedStep), qPrintable(text + QLatin1String(": ") + refusal));
    }
    QCOMPARE(rowText(table, number), shown);
    QCOMPARE(table.index(table.rowOf(number), MemoryTable::StateColumn).data().toString(), state);
    // Its neighbours are untouched.
    QCOMPARE(table.channel(number - 1).state, ChannelState::Unknown);
    QCOMPARE(table.channel(number + 1).state, ChannelState::Unknown);
}

void tst_MemoryTable::editsThroughTheModel()
{
    MemoryTable table;
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    QSignalSpy refused(&table, &MemoryTable::entryRefused);

    QVERIFY(table.setData(table.index(4, MemoryTable::FrequencyColumn), QStringLiteral("433.92")));
    // Row 4 is channel 5. One signal spans the whole row from column 0 to the state column,
    // because typing a frequency also sets the mode and the state.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), table.index(4, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), table.index(4, MemoryTable::StateColumn));
    QVERIFY(table.setData(table.index(4, MemoryTable::ModeColumn), QStringLiteral("AM")));
    QCOMPARE(table.channel(5).contents, (ChannelContents{433'920'000, rmAM}));
    QCOMPARE(table.channel(5).state, ChannelState::Edited);

    // The refusal is told twice, as false to the caller and as entryRefused with the channel
    // number and the reason, and the row keeps its contents.
    QVERIFY(!table.setData(table.index(4, MemoryTable::FrequencyColumn), QStringLiteral("2 GHz")));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toInt(), 5);
    QVERIFY(refused.at(0).at(1).toString().contains(QLatin1String("Outside")));
    QCOMPARE(table.channel(5).contents, (ChannelContents{433'920'000, rmAM}));

    // Neither the channel nor the state is the operator's to type; nor is a display role.
    QVERIFY(!table.setData(table.index(4, MemoryTable::ChannelColumn), 7));
    QVERIFY(!table.setData(table.index(4, MemoryTable::StateColumn), QStringLiteral("verified")));
    QVERIFY(!table.setData(table.index(4, MemoryTable::FrequencyColumn), QStringLiteral("145"), Qt::DisplayRole));
    QVERIFY(!table.setData(QModelIndex(), QStringLiteral("145")));
    QCOMPARE(table.channel(5).state, ChannelState::Edited);

    // The same value again changes nothing and says nothing.
    changed.clear();
    // This is the same frequency in another spelling: it is accepted, but without dataChanged a
    // view has nothing to redraw.
    QVERIFY(table.setData(table.index(4, MemoryTable::FrequencyColumn), QStringLiteral("0433.920.0")));
    QCOMPARE(changed.count(), 0);

    // Numbers that are no channel are refused, not read past the table.
    QVERIFY(!table.enterFrequency(0, QStringLiteral("145")).isEmpty());
    QVERIFY(!table.enterMode(100, QStringLiteral("AM")).isEmpty());
    table.recordRead(100, std::nullopt);
    table.recordWritten(0);
    table.setContents(-1, std::nullopt);
    table.setName(100, QStringLiteral("x"));
    QCOMPARE(table.pendingChannels().size(), 1);
}

void tst_MemoryTable::differingRowTellsWhatTheRadioHolds()
{
    MemoryTable table;
    table.enterFrequency(3, QStringLiteral("145.5"));
    // An invalid QVariant means no tooltip: an edit that has not been read back has nothing to
    // tell.
    QCOMPARE(table.index(2, MemoryTable::StateColumn).data(Qt::ToolTipRole), QVariant());
    table.recordWritten(3);
    table.recordRead(3, ChannelContents{145'400'000, rmAM});
    QCOMPARE(table.index(2, MemoryTable::StateColumn).data(Qt::ToolTipRole).toString(),
             QStringLiteral("The radio holds 0145.400.0 AM"));
    // A second reading that also differs replaces the first. The tooltip follows the latest one,
    // and the frequency column shows it as well.
    table.recordRead(3, std::nullopt);
    QCOMPARE(table.index(2, MemoryTable::FrequencyColumn).data(Qt::ToolTipRole).toString(),
             QStringLiteral("The radio holds nothing"));
    QCOMPARE(table.index(2, 0).data(MemoryTable::StateRole).toInt(), int(ChannelState::Differs));
}

void tst_MemoryTable::pendingRowsInChannelOrder()
{
    MemoryTable table;
    table.recordRead(40, ChannelContents{146'520'000, rmFMN});
    table.enterFrequency(40, QString()); // to be cleared
    table.enterFrequency(2, QStringLiteral("145.5")); // edited
    table.enterFrequency(9, QStringLiteral("145.6"));
    table.recordWritten(9); // written, not verified
    table.enterFrequency(60, QStringLiteral("145.7"));
    table.recordWritten(60);
    table.recordRead(60, std::nullopt); // differs
    table.enterFrequency(70, QStringLiteral("145.8"));
    table.recordWritten(70);
    table.recordRead(70, ChannelContents{145'800'000, rmFMN}); // verified: done
    table.recordRead(80, std::nullopt); // blank: nothing to do

    QList<int> pending;
    for (const MemoryChannel& row : table.pendingChannels())
        pending.append(row.number);
    // The rows were entered as 40, 2, 9 and 60, so the result shows that the channel number sets
    // the order, not the time of the edit.
    QCOMPARE(pending, (QList<int>{2, 9, 40, 60}));
    QCOMPARE(table.pendingChannels().at(2).contents, ChannelSlot());
    // radioKnown tells whether there is a reading: channel 40 was read before its edit, while
    // channel 9 was written and not read back. A write alone is not knowledge of the radio.
    QVERIFY(table.pendingChannels().at(2).radioKnown);
    QVERIFY(!table.pendingChannels().at(1).radioKnown);
}

void tst_MemoryTable::names()
{
    MemoryTable table;
    QSignalSpy named(&table, &MemoryTable::nameChanged);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);

    QVERIFY(table.setData(table.index(6, MemoryTable::NameColumn), QStringLiteral("  Tower\t118.1 ")));
    QCOMPARE(named.count(), 1);
    QCOMPARE(named.at(0).at(0).toInt(), 7);
    // The signal carries the cleaned name, so a listener that stores it gets what the table shows.
    QCOMPARE(named.at(0).at(1).toString(), QStringLiteral("Tower 118.1"));
    QCOMPARE(table.index(6, MemoryTable::NameColumn).data().toString(), QStringLiteral("Tower 118.1"));
    // A name is the computer's: the radio's side of the row is untouched.
    QCOMPARE(table.channel(7).state, ChannelState::Unknown);
    table.setName(7, QStringLiteral("Tower 118.1"));
    QCOMPARE(named.count(), 1);

    changed.clear();
    // setNames replaces the whole set, so channel 7 loses its name. It sends one dataChanged for
    // both rows and no nameChanged, and it cleans the names as setData does.
    table.setNames({{1, QStringLiteral("Repeater")}, {99, QStringLiteral("Weather\nsat")}});
    QCOMPARE(named.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(table.names(), (QMap<int, QString>{{1, "Repeater"}, {99, "Weather sat"}}));
    QCOMPARE(table.channel(7).name, QString());
}

// A name given with new contents is the computer's only once the radio holds them.
void tst_MemoryTable::namesKeptWithWhatTheRadioHolds()
{
    MemoryTable table;
    table.setNames({{4, QStringLiteral("Old")}});
    QSignalSpy kept(&table, &MemoryTable::nameChanged);

    table.enterFrequency(4, QStringLiteral("145.5"));
    table.setName(4, QStringLiteral("New"));
    // names() gives what is shown, keptNames() what belongs to the contents the radio holds. The
    // two part while an edit is open and meet again when it is verified.
    QCOMPARE(table.names().value(4), QStringLiteral("New"));
    QCOMPARE(table.keptNames().value(4), QStringLiteral("Old"));
    table.recordWritten(4);
    QCOMPARE(table.keptNames().value(4), QStringLiteral("Old"));
    // Neither the new name nor the write sent the signal; it waits for the reading that verifies
    // the row.
    QCOMPARE(kept.count(), 0);
    table.recordRead(4, ChannelContents{145'500'000, rmFMN});
    QCOMPARE(table.channel(4).state, ChannelState::Verified);
    QCOMPARE(table.keptNames().value(4), QStringLiteral("New"));
    QCOMPARE(kept.count(), 1);

    // Written and read back different: the radio's channel keeps its old name.
    table.setNames({{6, QStringLiteral("Old")}});
    table.enterFrequency(6, QStringLiteral("145.6"));
    table.setName(6, QString());
    table.recordWritten(6);
    table.recordRead(6, std::nullopt);
    QCOMPARE(table.channel(6).state, ChannelState::Differs);
    QCOMPARE(table.keptNames().value(6), QStringLiteral("Old"));
    QCOMPARE(table.names().value(6), QString());
}

void tst_MemoryTable::editsDiscarded()
{
    MemoryTable table;
    table.setNames({{1, QStringLiteral("Tower")}, {3, QStringLiteral("Repeater")}});
    table.recordRead(1, ChannelContents{118'100'000, rmAM});
    table.enterFrequency(1, QStringLiteral("119.1"));
    table.setName(1, QStringLiteral("Approach"));
    table.enterFrequency(3, QStringLiteral("145.5"));
    table.setName(3, QString());
    table.recordRead(7, ChannelContents{146'520'000, rmFMN});
    table.setName(7, QStringLiteral("Simplex")); // a name alone, kept at once
    // Channels 1 and 3 are pending; 7 is not, since its name came without an edit of the contents.
    QCOMPARE(table.pendingChannels().size(), 2);

    table.discardEdits();
    QVERIFY(table.pendingChannels().isEmpty());
    // A row that was read falls back to that reading. Channel 3 was never read, so it returns to
    // empty and unknown.
    QCOMPARE(table.channel(1).contents, (ChannelSlot{ChannelContents{118'100'000, rmAM}}));
    QCOMPARE(table.channel(1).state, ChannelState::Read);
    QCOMPARE(table.channel(3).contents, ChannelSlot());
    QCOMPARE(table.channel(3).state, ChannelState::Unknown);
    // Names typed along with the dropped edits give way to the old ones, while Simplex stays
    // because it was already kept.
    const QMap<int, QString> names{{1, "Tower"}, {3, "Repeater"}, {7, "Simplex"}};
    QCOMPARE(table.names(), names);
    QCOMPARE(table.keptNames(), names);
}

void tst_MemoryTable::cleanName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("clean");

    QTest::newRow("plain") << "Airport tower"
                           << "Airport tower";
    QTest::newRow("spaces around and within") << "  Airport   tower "
                                              << "Airport tower";
    // A carriage return and line feed together give one space, not two.
    QTest::newRow("tabs and line breaks") << "a\tb\r\nc"
                                          << "a b c";
    // The literal is split because \x takes as many hex digits as follow, and b and c are hex
    // digits: \x01b would be a single escape.
    QTest::newRow("other control characters") << QStringLiteral("a\x01"
                                                                "b\x7F"
                                                                "c")
                                              << "a b c";
    QTest::newRow("unicode line separator") << QStringLiteral("a\u2028b") << "a b";
    QTest::newRow("accents kept") << QStringLiteral("Météo") << QStringLiteral("Météo");
    QTest::newRow("too long") << QString(100, QLatin1Char('x')) << QString(64, QLatin1Char('x'));
    // 63 units and a pair of two make 65. A cut at 64 would keep half of the pair, so the name
    // ends at 63.
    QTest::newRow("cut before a surrogate pair")
        << QString(63, QLatin1Char('x')) + QStringLiteral("\U0001F4E1") << QString(63, QLatin1Char('x'));
    QTest::newRow("only spaces") << "   "
                                 << "";
}

void tst_MemoryTable::cleanName()
{
    QFETCH(QString, name);
    QFETCH(QString, clean);
    QCOMPARE(MemoryTable::cleanName(name), clean);
}

QTEST_MAIN(tst_MemoryTable)
#include "tst_MemoryTable.moc"
