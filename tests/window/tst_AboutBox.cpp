// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: its caption, the release's version block, boxes filled from blocks made here,
// the memo's sizing, and the boxes that the receiver window's About command makes.

#include "about/TfrmAbout.h"
#include "platform/version/VersionBlockWriter.h"
#include "platform/version/VersionInfo.h"
#include "tests/fixtures/ReceiverProbe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Fills a box from a block file of the test's own, and reads back what the box shows.
class AboutProbe
{
public:
    // Keeps only a reference, so the box must outlive the probe.
    explicit AboutProbe(TfrmAbout& box)
        : m_box(box)
    {
    }

    // The file name has to be set first, since the fill reads its values through PJVersionInfo.
    void fillFrom(const QString& path)
    {
        m_box.PJVersionInfo->setFileName(path);
        m_box.FillFromVersionInfo();
    }

    QStringList memoLines() const
    {
        const QString text = m_box.moInfo->toPlainText();
        // Splitting an empty text would give a list with one empty string; an empty memo has to
        // compare equal to an empty list.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    // The order is product name, version, comments, company name; DesignedLabels and the expected
    // lists in the tests follow it.
    QStringList labels() const
    {
        return {m_box.lblProductName->text(), m_box.lblVersion->text(), m_box.lblComments->text(),
                m_box.lblCompanyName->text()};
    }

    QTextEdit* memo() const { return m_box.moInfo; }
    QPushButton* okButton() const { return m_box.OKButton; }
    QFrame* panel() const { return m_box.pnlAbout; }

private:
    TfrmAbout& m_box;
};

namespace {

// What the labels show when a block supplies no value for them: their design texts, with the
// comments label empty.
const QStringList DesignedLabels = {QStringLiteral("lblProductName"), QStringLiteral("lblVersion:"), QString(),
                                    QStringLiteral("lblCompanyName")};

// Listed in the order of the memo's lines. Tests pick entries by position, such as 0 for
// CompanyName, 2 for FileVersion and 9 for Comments, so a new order here must be carried into
// them.
QList<VersionString> allTenValues()
{
    return {{QStringLiteral("CompanyName"), QStringLiteral("Company")},
            {QStringLiteral("FileDescription"), QStringLiteral("Description")},
            {QStringLiteral("FileVersion"), QStringLiteral("1.2.3.4")},
            {QStringLiteral("InternalName"), QStringLiteral("internal")},
            {QStringLiteral("LegalCopyright"), QStringLiteral("(c) nobody")},
            {QStringLiteral("LegalTrademarks"), QStringLiteral("none")},
            {QStringLiteral("OriginalFileName"), QStringLiteral("original")},
            {QStringLiteral("ProductName"), QStringLiteral("Product")},
            {QStringLiteral("ProductVersion"), QStringLiteral("5.6.7.8")},
            {QStringLiteral("Comments"), QStringLiteral("Remarks")}};
}

const QStringList AllTenLines = {
    QStringLiteral("Company: Company"),           QStringLiteral("FileDescription: Description"),
    QStringLiteral("FileVersion: 1.2.3.4"),       QStringLiteral("InternalName: internal"),
    QStringLiteral("Copyright: (c) nobody"),      QStringLiteral("Trademarks: none"),
    QStringLiteral("OriginalFileName: original"), QStringLiteral("ProductName: Product"),
    QStringLiteral("ProductVersion: 5.6.7.8"),    QStringLiteral("Comments: Remarks")};

// Builds a block with one string table. The default key and translation belong together: 0x0409
// and 0x04E4 written as hex digits give "040904E4". Tests pass other values to break or vary that
// match.
QByteArray blockOf(const QList<VersionString>& strings, const QString& tableKey = QStringLiteral("040904E4"),
                   const QList<VersionTranslation>& translations = {{0x0409, 0x04E4}})
{
    // In the order that a resource compiler writes them, which is not the memo's.
    QList<VersionString> shuffled = strings;
    // Reversed so that the lines come out right only if the box orders them itself, not if it
    // copies the block's order.
    std::reverse(shuffled.begin(), shuffled.end());
    // The fixed part is left out, and the byte offsets used for the zero-length string in
    // filledFromBlock_data count on that.
    return writeVersionBlock(VersionBlock{std::nullopt, {{tableKey, shuffled}}, translations});
}

QString pointerWidthCaption()
{
    // A pointer of 8 bytes gives 64, one of 4 bytes gives 32.
    return QStringLiteral("About box: (%1 Bit)").arg(sizeof(void*) * 8);
}

} // namespace

// Tests the box at three levels: alone with the release's block, alone with blocks written to a
// temporary file, and as opened by the receiver window.
class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void caption();
    void showsTheReleaseBlock();
    void filledFromBlock_data();
    void filledFromBlock();
    void memoShowsEveryLine_data();
    void memoShowsEveryLine();
    void okHidesTheBox();
    void eachAboutCommandOpensAnotherBox();
    void closingTheMainWindowEndsTheProgramWithABoxOpen();
    void textOnTheGradientStaysDarkUnderADarkPalette_data();
    void textOnTheGradientStaysDarkUnderADarkPalette();
};

// Qt Test calls this before each test function and each data row, so settings saved in this folder
// by one run do not reach the next.
void TestAboutBox::init()
{
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
}

void TestAboutBox::caption()
{
    TfrmAbout box(nullptr);
    QCOMPARE(box.windowTitle(), pointerWidthCaption());
    // Compares with a literal as well, so that the expected caption does not rest on the helper's
    // arithmetic alone.
    if (sizeof(void*) == 8)
        QCOMPARE(box.windowTitle(), QStringLiteral("About box: (64 Bit)"));
    QCOMPARE(box.objectName(), QStringLiteral("frmAbout"));
    QVERIFY(box.findChild<VersionInfo*>(QStringLiteral("PJVersionInfo")));
}

void TestAboutBox::showsTheReleaseBlock()
{
    // This test carries the release's block in its own executable, as the program does.
    TfrmAbout box(nullptr);
    AboutProbe probe(box);
    QCOMPARE(box.getFileVersion(), QStringLiteral("3.0.1.49")); // held from creation on
    // ShowVersion both returns the file version and shows the box; it comes back at once because
    // the box is not modal.
    QCOMPARE(box.ShowVersion(), QStringLiteral("3.0.1.49"));
    QVERIFY(box.isVisible());
    QVERIFY(!box.isModal());
    QCOMPARE(box.getFileVersion(), QStringLiteral("3.0.1.49"));

    const QStringList lines = probe.memoLines();
    const QStringList captions = {QStringLiteral("Company: "),          QStringLiteral("FileDescription: "),
                                  QStringLiteral("FileVersion: "),      QStringLiteral("InternalName: "),
                                  QStringLiteral("OriginalFileName: "), QStringLiteral("ProductName: "),
                                  QStringLiteral("ProductVersion: "),   QStringLiteral("Comments: ")};
    // Must come before the loop: a failed comparison leaves the test, so captions[i] cannot run
    // past its end.
    QCOMPARE(lines.size(), captions.size());
    for (int i = 0; i < lines.size(); ++i) {
        // Asks for the right caption and for at least one character after it, without fixing the
        // text itself.
        QVERIFY2(lines[i].startsWith(captions[i]) && lines[i].size() > captions[i].size(), qPrintable(lines[i]));
    }
    // The file version and the product version differ in the release's block, so a mix-up of the
    // two lines would show.
    QCOMPARE(lines[2], QStringLiteral("FileVersion: 3.0.1.49"));
    QCOMPARE(lines[6], QStringLiteral("ProductVersion: 2.0.0.0"));

    const QStringList labels = probe.labels();
    QCOMPARE(labels[0], QStringLiteral("Vexar"));
    QCOMPARE(labels[1], QStringLiteral("FileVersion: 3.0.1.49"));
    // The label shows the bare value, so the caption is cut off first: "Comments: " takes ten
    // characters from the front of the last line.
    QCOMPARE(labels[2], lines[7].mid(captions[7].size()));
    QCOMPARE(labels[3], lines[0].mid(captions[0].size()));
}

void TestAboutBox::filledFromBlock_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("labels"); // product name, version, comments, company name

    const QStringList allTenLabels = {QStringLiteral("Product"), QStringLiteral("FileVersion: 1.2.3.4"),
                                      QStringLiteral("Remarks"), QStringLiteral("Company")};
    QTest::newRow("all ten values") << blockOf(allTenValues()) << AllTenLines << allTenLabels;
    QTest::newRow("upper-case translation digits")
        << blockOf(allTenValues(), QStringLiteral("040904E4")) << AllTenLines << allTenLabels;
    // The translation's numbers must find the table whatever the case of the key's hex digits.
    QTest::newRow("lower-case translation digits")
        << blockOf(allTenValues(), QStringLiteral("040904e4")) << AllTenLines << allTenLabels;

    QList<VersionString> emptied = allTenValues();
    emptied[0].value.clear(); // CompanyName
    emptied[9].value.clear(); // Comments
    emptied[2].value.clear(); // FileVersion
    QTest::newRow("empty values count as missing")
        << blockOf(emptied) << (QStringList(AllTenLines.mid(1, 1)) + AllTenLines.mid(3, 6))
        << QStringList{QStringLiteral("Product"), QStringLiteral("lblVersion:"), QString(),
                       QStringLiteral("lblCompanyName")};

    // The key here has a small n in "name", yet its value must appear under the OriginalFileName
    // caption. It is the only value, so every label stays as designed.
    QTest::newRow("OriginalFilename read as OriginalFileName")
        << blockOf({{QStringLiteral("OriginalFilename"), QStringLiteral("vexar")}})
        << QStringList{QStringLiteral("OriginalFileName: vexar")} << DesignedLabels;

    // The strings are there, but no translation names their table, so nothing is read.
    QTest::newRow("no translation table")
        << blockOf(allTenValues(), QStringLiteral("040904E4"), {}) << QStringList() << DesignedLabels;
    // The first translation has no table and the second has one. The empty result expected here
    // means that the box goes by the first and does not try the next.
    QTest::newRow("translation without its table")
        << blockOf(allTenValues(), QStringLiteral("040904E4"), {{0x0407, 0x04B0}, {0x0409, 0x04E4}}) << QStringList()
        << DesignedLabels;

    // The damaged blocks below start as copies of this one, so each differs from a readable block
    // in a single respect.
    const QByteArray good = blockOf(allTenValues());
    QTest::newRow("truncated block") << good.first(good.size() / 2) << QStringList() << DesignedLabels;
    QByteArray overlong = good;
    // A version block begins with its own length as a 16-bit number; two bytes of 0xFF make it
    // 65535, far more than the bytes present.
    overlong[0] = char(0xFF);
    overlong[1] = char(0xFF);
    QTest::newRow("block length past its end") << overlong << QStringList() << DesignedLabels;
    QByteArray zeroString = good;
    // Without a fixed part StringFileInfo starts at 40, its table 36 bytes later and the table's
    // first string 24 bytes after that.
    zeroString[40 + 36 + 24] = 0;
    // Clears the second byte of the length at offsets 100 and 101. A reader that steps from string
    // to string by their lengths would never get past a length of zero.
    zeroString[40 + 36 + 24 + 1] = 0;
    QTest::newRow("string of length zero") << zeroString << QStringList() << DesignedLabels;
}

void TestAboutBox::filledFromBlock()
{
    QFETCH(QByteArray, block);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, labels);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("block.bin"));
    QFile file(path);
    // A short write would pass for a damaged block, so the byte count is checked too.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(block) == block.size());
    // Closed before the box reads the file, as the bytes may still be in the buffer until then.
    file.close();

    TfrmAbout box(nullptr);
    AboutProbe probe(box);
    probe.fillFrom(path);
    QCOMPARE(probe.memoLines(), lines);
    QCOMPARE(probe.labels(), labels);
}

void TestAboutBox::memoShowsEveryLine_data()
{
    QTest::addColumn<QList<VersionString>>("strings");
    QTest::addColumn<bool>("grows");

    QTest::newRow("eight short lines keep the designed box")
        << allTenValues().mid(0, 4) + allTenValues().mid(6) << false;
    QList<VersionString> wordy = allTenValues();
    for (VersionString& string : wordy)
        string.value = QStringLiteral("a value long enough to wrap onto a second line of the memo");
    QTest::newRow("ten wrapped lines grow the box") << wordy << true;
}

void TestAboutBox::memoShowsEveryLine()
{
    QFETCH(QList<VersionString>, strings);
    QFETCH(bool, grows);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("block.bin"));
    QFile file(path);
    const QByteArray block = blockOf(strings);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(block) == block.size());
    file.close();

    TfrmAbout box(nullptr);
    AboutProbe probe(box);
    probe.fillFrom(path);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // Counts lines of text, not wrapped rows, so ten values give ten even when each takes two rows
    // on screen.
    QCOMPARE(probe.memoLines().size(), strings.size());
    // Nothing left to scroll to: every line shows.
    QCOMPARE(probe.memo()->verticalScrollBar()->maximum(), 0);
    // The next three checks hold the layout together after growth: the button stays below the
    // memo, lies wholly inside the panel, and the panel fills the box.
    QVERIFY(probe.memo()->geometry().bottom() < probe.okButton()->geometry().top());
    QVERIFY(probe.panel()->rect().contains(probe.okButton()->geometry()));
    QCOMPARE(box.size(), probe.panel()->size());
    // 300 is the designed height, so only the wrapped lines may exceed it.
    QCOMPARE(box.height() > 300, grows);
    if (!grows) {
        QCOMPARE(box.size(), QSize(273, 300));
    } else {
        // Grown just enough: less than a line to spare.
        const qreal spare = probe.memo()->viewport()->height() - probe.memo()->document()->size().height();
        // A negative rest would mean text taller than the memo's view; a whole line or more would
        // mean that the box grew too far.
        QVERIFY2(spare >= 0 && spare < QFontMetrics(probe.memo()->font()).lineSpacing(),
                 qPrintable(QString::number(spare)));
    }
}

void TestAboutBox::okHidesTheBox()
{
    // A QPointer turns null when its object is deleted, so the checks after the click can tell a
    // hidden box from a destroyed one.
    QPointer<TfrmAbout> box = new TfrmAbout(nullptr);
    box->ShowVersion();
    QTest::mouseClick(AboutProbe(*box).okButton(), Qt::LeftButton);
    QVERIFY(box);
    QVERIFY(box->isHidden());
    // The box has no parent to delete it, and OK only hides it.
    delete box;
}

void TestAboutBox::eachAboutCommandOpensAnotherBox()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    window.show();
    QAction* about = probe.control<QAction>("mnuAbout");
    about->trigger();
    about->trigger();

    // Two triggers must give two boxes, both owned by the window: the command neither reuses the
    // first nor replaces it.
    const QList<TfrmAbout*> boxes = window.findChildren<TfrmAbout*>();
    QCOMPARE(boxes.size(), 2);
    for (TfrmAbout* box : boxes) {
        QCOMPARE(box->parent(), &window);
        QCOMPARE(box->objectName(), QStringLiteral("frmAbout"));
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
    }
    // The second box opens exactly over the first, with no offset.
    QCOMPARE(boxes[0]->pos(), boxes[1]->pos());
    // Neither box may block the receiver window, which stays enabled and usable beside them.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(window.isEnabled());
}

void TestAboutBox::closingTheMainWindowEndsTheProgramWithABoxOpen()
{
    // Made on the heap because the test deletes it itself, to see what becomes of the box.
    auto* window = new TfrmReceiver;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ReceiverProbe(*window).control<QAction>("mnuAbout")->trigger();
    QPointer<TfrmAbout> box;
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (auto* about = qobject_cast<TfrmAbout*>(topLevel))
            box = about;
    }
    QVERIFY(box && box->isVisible());

    // The box must not hold the program open: the message loop ends when the main window closes.
    // Should the box keep it running, the guard ends it with a failure code instead of a hang.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    // The close waits until exec() runs its loop. Closed earlier, the window would ask a loop to
    // end that had not yet begun, and exec() would then run on until the guard.
    QTimer::singleShot(0, window, [window] { window->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    // exec() then returns 1 instead of 0, which fails the comparison below.
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(30'000);
    QCOMPARE(QApplication::exec(), 0);
    // The signal must come although the box was still open: a window with a parent does not count
    // as a last window.
    QCOMPARE(lastWindowClosed.count(), 1);
    QVERIFY(!window->isVisible());

    // As at the end of the program: the window takes its boxes with it.
    delete window;
    QVERIFY(box.isNull());
}

void TestAboutBox::textOnTheGradientStaysDarkUnderADarkPalette_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::newRow("version") << QByteArray("lblVersion");
    QTest::newRow("company") << QByteArray("lblCompanyName");
    QTest::newRow("comments") << QByteArray("lblComments");
    QTest::newRow("product") << QByteArray("lblProductName");
}

// The gradient and the labels' grounds are fixed pale colours; a palette's light text for dark
// windows would vanish on them.
void TestAboutBox::textOnTheGradientStaysDarkUnderADarkPalette()
{
    QFETCH(QByteArray, label);
    // The palette belongs to the whole application, so the old one is kept to be put back for
    // later rows and tests.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(45, 45, 48));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(235, 235, 235));
    // Set before the box is made, so that the box is built under the dark palette as in a program
    // started with it.
    QApplication::setPalette(dark);

    TfrmAbout box(nullptr);
    box.ShowVersion();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const auto* shown = box.findChild<QLabel*>(QString::fromLatin1(label));
    // Seen in the box, on what lies behind the label.
    const QImage picture = box.grab(QRect(shown->mapTo(&box, QPoint(0, 0)), shown->size())).toImage();
    // Put back before the final check, since a failing QVERIFY2 returns at once.
    QApplication::setPalette(before);

    // The label's text is its darkest part: dark, as on a light palette.
    int darkest = 255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            darkest = qMin(darkest, picture.pixelColor(x, y).lightness());
    // Text in the palette's light colour has a lightness of 235, so on a pale ground no pixel
    // would come below 90; dark text brings the minimum under it.
    QVERIFY2(darkest < 90, qPrintable(QStringLiteral("darkest lightness %1").arg(darkest)));
}

QTEST_MAIN(TestAboutBox)
#include "tst_AboutBox.moc"
