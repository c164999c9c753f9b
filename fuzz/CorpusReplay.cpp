// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds a fuzz target's seed corpus, and every input that once broke it, to the target's entry
// function, so that the normal test build keeps all of them passing. The seed corpus must not be
// empty; the folder of old failures may not exist yet.

#include "fuzz/FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QTest>

class CorpusReplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replay_data();
    void replay();

private:
    static QStringList folders()
    {
        return {QStringLiteral(FUZZ_CORPUS_FOLDER), QStringLiteral(FUZZ_REGRESSIONS_FOLDER)};
    }
};

void CorpusReplay::initTestCase()
{
    const QDir corpus(folders().first());
    QVERIFY2(!corpus.entryList(QDir::Files).isEmpty(), qPrintable(corpus.path() + " holds no seeds"));
}

void CorpusReplay::replay_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& folder : folders()) {
        const QDir dir(folder);
        // Rows are named "corpus/<file>" or "regressions/<file>", the way the folders are.
        const QString kind = QFileInfo(dir.absolutePath()).dir().dirName();
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(kind + u'/' + file.fileName())) << file.filePath();
    }
}

void CorpusReplay::replay()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray bytes = file.readAll();
    QCOMPARE(
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())), 0);
}

QTEST_GUILESS_MAIN(CorpusReplay)
#include "CorpusReplay.moc"
