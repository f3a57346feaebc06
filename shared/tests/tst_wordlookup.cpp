// Where the look-ups of Word Search and Wordweave go: the start-up forms, the
// switch at the authoring window's Return, the side options, and the texts
// of the queries in each state.
#include "game/wordlookup.h"

#include <QTest>

using tarrow::WordLookup;

namespace {

const QString kStartupLookup = QStringLiteral("select Word, ID from \"Default\" where Word = ?;");
const QString kTargetLookup =
    QStringLiteral("select TargetWord as Word, WordID as ID from Words where TargetWord = ?;");
const QString kStartupList = QStringLiteral("select word,id from \"default\" order by word;");
const QString kTargetList = QStringLiteral("select targetword as word, wordid as id from words where (targetword is "
                                           "not null) and category <> 'Letter' order by targetword;");

QString sideList(const QString &field, const QString &table)
{
    return QStringLiteral("select ") + field + QStringLiteral(" as word, WordID as ID from ") + table +
           QStringLiteral(" where category <> 'Letter' and ") + field + QStringLiteral(" is not null order by ") +
           field + QLatin1Char(';');
}

} // namespace

class TestWordLookup : public QObject {
    Q_OBJECT
private slots:
    void startUp();
    void authoringSteps_data();
    void authoringSteps();
    void laterVisits();
};

void TestWordLookup::startUp()
{
    QString side = QStringLiteral("target");
    WordLookup lookup(side);
    // Made in the start-up state, but the program's side is the start-up's to set.
    QCOMPARE(side, QStringLiteral("target"));
    QCOMPARE(lookup.wordTable(), QStringLiteral("Default"));
    QCOMPARE(lookup.wordField(), QStringLiteral("Word"));
    QCOMPARE(lookup.letterTable(), QStringLiteral("HomeLetters"));
    QVERIFY(lookup.startupForms());
    lookup.reset();
    QCOMPARE(side, QStringLiteral("home"));
    QCOMPARE(lookup.languageSide(), QStringLiteral("home"));
    QCOMPARE(lookup.lookupQuery(), kStartupLookup);
    QCOMPARE(lookup.listQuery(), kStartupList);
    QCOMPARE(lookup.sideWordListQuery(), sideList(QStringLiteral("Word"), QStringLiteral("Default")));
}

// One visit of the authoring window: the side options clicked in order, then
// Return (with the Target option selected or not) or the close box.
void TestWordLookup::authoringSteps_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<int>("returned"); // -1 the close box; 0 Return, Target not selected; 1 Return, Target selected
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("side");
    QTest::newRow("close box") << "" << -1 << "Word" << "Default" << "HomeLetters" << "home";
    QTest::newRow("home, close box") << "0" << -1 << "Word" << "Default" << "HomeLetters" << "target";
    QTest::newRow("target, close box") << "1" << -1 << "Word" << "Default" << "HomeLetters" << "target";
    QTest::newRow("no side, Return") << "" << 0 << "homeword" << "words" << "HomeLetters" << "home";
    QTest::newRow("home, Return") << "0" << 0 << "homeword" << "words" << "HomeLetters" << "target";
    QTest::newRow("target, Return") << "1" << 1 << "targetword" << "words" << "TargetLetters" << "target";
    QTest::newRow("home target home, Return") << "010" << 0 << "homeword" << "words" << "HomeLetters" << "target";
    QTest::newRow("target home target, Return") << "101" << 1 << "targetword" << "words" << "TargetLetters"
                                                << "target";
}

void TestWordLookup::authoringSteps()
{
    QFETCH(QString, clicks);
    QFETCH(int, returned);
    QFETCH(QString, field);
    QFETCH(QString, table);
    QFETCH(QString, letters);
    QFETCH(QString, side);
    QString languageSide;
    WordLookup lookup(languageSide);
    lookup.reset();
    for (const QChar c : clicks)
        lookup.chooseSide(c.digitValue());
    if (returned >= 0)
        lookup.returnFromAuthoring(returned == 1);

    QCOMPARE(lookup.wordField(), field);
    QCOMPARE(lookup.wordTable(), table);
    QCOMPARE(lookup.letterTable(), letters);
    QCOMPARE(languageSide, side);
    // After a Return the look-ups take the target words, whichever side.
    QCOMPARE(lookup.startupForms(), returned < 0);
    QCOMPARE(lookup.lookupQuery(), returned < 0 ? kStartupLookup : kTargetLookup);
    QCOMPARE(lookup.listQuery(), returned < 0 ? kStartupList : kTargetList);
    QCOMPARE(lookup.sideWordListQuery(), sideList(field, table));
}

// A later visit changes the field and letter table again; the side never
// goes back to home; only the start-up resets it all.
void TestWordLookup::laterVisits()
{
    QString side;
    WordLookup lookup(side);
    lookup.reset();
    lookup.chooseSide(1);
    lookup.returnFromAuthoring(true);
    QCOMPARE(lookup.letterTable(), QStringLiteral("TargetLetters"));
    lookup.chooseSide(0);
    lookup.returnFromAuthoring(false);
    QCOMPARE(lookup.wordField(), QStringLiteral("homeword"));
    QCOMPARE(lookup.letterTable(), QStringLiteral("HomeLetters"));
    QCOMPARE(side, QStringLiteral("target"));
    QCOMPARE(lookup.lookupQuery(), kTargetLookup);
    // A visit left by the close box keeps what the last Return set.
    lookup.chooseSide(1);
    QCOMPARE(lookup.wordField(), QStringLiteral("homeword"));
    QCOMPARE(lookup.letterTable(), QStringLiteral("HomeLetters"));
    lookup.reset();
    QCOMPARE(side, QStringLiteral("home"));
    QCOMPARE(lookup.wordTable(), QStringLiteral("Default"));
    QCOMPARE(lookup.wordField(), QStringLiteral("Word"));
    QCOMPARE(lookup.letterTable(), QStringLiteral("HomeLetters"));
    QCOMPARE(lookup.lookupQuery(), kStartupLookup);
}

QTEST_APPLESS_MAIN(TestWordLookup)
#include "tst_wordlookup.moc"
