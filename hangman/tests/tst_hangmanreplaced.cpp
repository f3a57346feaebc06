// Hangman open while another program replaces its dictionary (an editor or a
// copy tool that writes a new file and renames it over, or deletes the file
// and makes it anew): the next list is read from the file that is there.
#include "hangmanfixture.h"

#include <QFile>

#include <cstdio>

using namespace hangmantest;

class TestHangmanReplaced : public QObject {
    Q_OBJECT
private slots:
    void nextListFromTheNewFile_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("renamed over") << true;
        QTest::newRow("deleted and made anew") << false;
    }

    void nextListFromTheNewFile()
    {
        QFETCH(bool, rename);
        Bed bed;
        bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("cat")}, {QStringLiteral("dog")}, {QStringLiteral("cow")}});
        auto &w = bed.start();
        bed.click(QStringLiteral("Image1"));
        QCOMPARE(w.wordCount(), 3);

        const QString next = bed.path(QStringLiteral("French.mdb.new"));
        Bed::makeDictionaryAt(next, Bed::latinLetters(), Bed::latinLetters(),
                              {{QStringLiteral("sun")}, {QStringLiteral("sea")}});
        const QString path = bed.dictionaryPath();
        if (rename) {
            QCOMPARE(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::copy(next, path));
        }

        // Another level: the list is read again, from the new file.
        bed.click(QStringLiteral("Image5_1"));
        for (int i = 0; i < 6; ++i) {
            bed.click(QStringLiteral("Image1"));
            QCOMPARE(w.wordCount(), 2);
            const QString word = w.wordInPlay();
            QVERIFY2(word == QLatin1String("sun") || word == QLatin1String("sea"), qPrintable(word));
            bed.click(i % 2 ? QStringLiteral("Image4_0") : QStringLiteral("Image5_2"));
        }
        QCOMPARE(bed.dialogs.messages, QStringList());
    }
};

QTEST_MAIN(TestHangmanReplaced)
#include "tst_hangmanreplaced.moc"
