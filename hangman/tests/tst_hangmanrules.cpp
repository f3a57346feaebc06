// Hangman's rules without a window: which rows can be drawn on a board.
#include "hangmanrules.h"

#include <QtTest>

class TestHangmanRules : public QObject {
    Q_OBJECT
private slots:
    void candidateCheck_data();
    void candidateCheck();
};

namespace {
QStringList spanishBoard()
{
    QStringList letters;
    for (char c = 'a'; c <= 'z'; ++c) {
        if (c != 'i')
            letters << QString(QLatin1Char(c));
    }
    letters << QStringLiteral("ch") << QStringLiteral("ll") << QStringLiteral("ñ") << QStringLiteral("é")
            << QStringLiteral("i̇"); // i with a dot above, two characters: what "İ" lowers to
    return letters;
}
} // namespace

void TestHangmanRules::candidateCheck_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("drawable");
    QTest::newRow("plain") << "gato" << true;
    QTest::newRow("letter the board lacks") << "gatito" << false;
    QTest::newRow("blanks and capitals") << "  Gato \t" << true;
    QTest::newRow("letters of two characters") << "Chollo" << true;
    QTest::newRow("accented capital") << "ÑANDÉ" << true;
    QTest::newRow("accent the board lacks") << "café" << true;
    QTest::newRow("character the board lacks") << "garçon" << false;
    QTest::newRow("hyphen") << "a-b" << false;
    QTest::newRow("inner blank") << "o x" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("apostrophe") << "l'eau" << false;
    QTest::newRow("composed by normal form C") << QStringLiteral("cafe\u0301") << true;
    // The board has "i̇" but no plain "i": only the full lowering finds it.
    QTest::newRow("capital I with a dot lowers to two") << QStringLiteral("\u0130nd") << true;
    QTest::newRow("longer than the quick buffer") << QString(40, u'a') << true;
    QTest::newRow("long with a letter the board lacks") << QString(40, u'a') + u'ç' << false;
    QTest::newRow("no-break space around") << QStringLiteral("\u00a0gato\u00a0") << true;
}

// The quick check of a list's row agrees with the rule it stands for.
void TestHangmanRules::candidateCheck()
{
    QFETCH(QString, candidate);
    QFETCH(bool, drawable);
    const QStringList letters = spanishBoard();
    const tarrow::LetterSplitter board(letters);
    QCOMPARE(hangman::isDrawable(hangman::playedWord(candidate), board), drawable);
    QCOMPARE(hangman::isDrawableCandidate(candidate, board), drawable);
}

QTEST_MAIN(TestHangmanRules)
#include "tst_hangmanrules.moc"
