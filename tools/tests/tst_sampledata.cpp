// The sample dictionaries as mkdict builds them from data/, read back through
// the data control as the games read them; and mkdict's answer to bad sources.
#include "data/datacontrol.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using tarrow::BoundLabel;
using tarrow::DataControl;
using tarrow::DataError;

namespace {

// Both paths come from environment variables the test run must set; initTestCase stops at once
// when no mkdict is found at the resulting path.
QString mkdictPath() { return QDir(qEnvironmentVariable("TARROW_BIN_DIR")).filePath(QStringLiteral("mkdict")); }
QString dataDir() { return QDir(qEnvironmentVariable("TARROW_SOURCE_DIR")).filePath(QStringLiteral("data")); }

// What one mkdict run left behind; errors holds its whole standard error, decoded as UTF-8, for
// use as failure messages and as text to search.
struct Run {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString errors;
};

// Blocks for up to 240000 ms (four minutes); the exit status and code are read even when the wait
// timed out, so callers check finished before trusting them. Standard output is never read.
Run runMkdict(const QStringList &arguments)
{
    QProcess process;
    process.start(mkdictPath(), arguments);
    Run run;
    run.finished = process.waitForFinished(240000);
    run.status = process.exitStatus();
    run.code = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// All rows of one field of a record source, in the order the data control gives.
QStringList readColumn(const QString &db, const QString &source, const QString &field,
                       const QVariantList &parameters = {})
{
    // The record source is set again with the parameters, so `source` may be a table name or a
    // SELECT whose ? marks take them in order. The label is bound before refresh and read at each
    // record, so its text follows the current row.
    DataControl control(QStringLiteral("dbRead"), db, source, 2);
    control.setRecordSource(source, parameters);
    BoundLabel *label = control.bindLabel(field);
    control.refresh();
    QStringList values;
    while (!control.eof()) {
        values << label->text();
        control.moveNext();
    }
    return values;
}

// An empty result returns 0 before any move; otherwise the count is read only after moveLast, with
// the control on the last record.
int rowCount(const QString &db, const QString &source, const QVariantList &parameters = {})
{
    DataControl control(QStringLiteral("dbCount"), db, source, 2);
    control.setRecordSource(source, parameters);
    control.refresh();
    if (control.eof())
        return 0;
    control.moveLast();
    return control.recordCount();
}

// Each field keeps the label's text, so WordID is compared as a string wherever it is used.
struct WordRecord {
    QString id, home, target, category;
};

// One WordRecord per row of Words, the four labels read together at each record, so the fields of
// one entry always come from the same row.
QList<WordRecord> readWords(const QString &db)
{
    DataControl control(QStringLiteral("dbWords"), db, QStringLiteral("Words"), 2);
    BoundLabel *id = control.bindLabel(QStringLiteral("WordID"));
    BoundLabel *home = control.bindLabel(QStringLiteral("HomeWord"));
    BoundLabel *target = control.bindLabel(QStringLiteral("TargetWord"));
    BoundLabel *category = control.bindLabel(QStringLiteral("Category"));
    control.refresh();
    QList<WordRecord> words;
    while (!control.eof()) {
        words.append({id->text(), home->text(), target->text(), category->text()});
        control.moveNext();
    }
    return words;
}

// The word sound file rule, written out here on its own to check the manifest.
QString expectedRecording(const QString &folder, const QString &word, const QString &id)
{
    // The word must not be empty, since at(0) is read unchecked. Only a lowered a to z keeps its
    // own folder; anything else goes under "special". Example: folder "FR", id "12": "chien" gives
    // "FR/c/12", "École" gives "FR/special/12".
    const QChar first = word.at(0).toLower();
    const bool plain = first.unicode() >= 'a' && first.unicode() <= 'z';
    return folder + u'/' + (plain ? QString(first) : QStringLiteral("special")) + u'/' + id;
}

// Copies only the .tsv and .txt files at the top of data/, stopping at the first copy that fails;
// QFile::copy will not overwrite, so `to` should start empty.
bool copyData(const QString &to)
{
    const QDir from(dataDir());
    for (const QString &name : from.entryList({QStringLiteral("*.tsv"), QStringLiteral("*.txt")}, QDir::Files)) {
        if (!QFile::copy(from.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

// Replaces line `number` (1-based) of a text file.
void replaceLine(const QString &path, int number, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Splitting on '\n' keeps an empty last piece when the file ends in a newline, so the join
    // below gives the final newline back.
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QVERIFY(number - 1 < lines.size());
    lines[number - 1] = text;
    // Reopening with Truncate rewrites the whole file; the QFile closes when it goes out of scope,
    // before the caller runs mkdict.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
}

// The 1-based number of the first line that starts with `start`.
int lineStarting(const QString &path, const QByteArray &start)
{
    // Returns -1 both when the file cannot be read and when no line matches; callers treat
    // anything but a positive number as failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(start))
            return i + 1;
    }
    return -1;
}

} // namespace

// The sample dictionaries are built once into m_dir by initTestCase, and every later test reads
// that same output; the malformed-source, bench and bad-argument tests use temporary folders of
// their own, so they never disturb it.
class TestSampleData : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString db(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(mkdictPath()), qPrintable(mkdictPath()));
        const Run run = runMkdict({dataDir(), m_dir.path()});
        QVERIFY(run.finished);
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.code == 0, qPrintable(run.errors));
        for (const char *name : {"French.mdb", "SpanishDict.mdb", "User.mdb", "recordings.tsv"})
            QVERIFY2(QFile::exists(db(QLatin1String(name))), name);
        // No ".part" file left over means every output was finished under its real name.
        QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("*.part")}).isEmpty());
    }

    void wordPairsAndCategories_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("minimumPairs");
        QTest::newRow("French") << QStringLiteral("French.mdb") << 400;
        QTest::newRow("Spanish") << QStringLiteral("SpanishDict.mdb") << 150;
    }
    void wordPairsAndCategories()
    {
        QFETCH(QString, file);
        QFETCH(int, minimumPairs);
        const QList<WordRecord> words = readWords(db(file));
        const QStringList listed = readColumn(db(file), QStringLiteral("Categories"), QStringLiteral("Category"));
        const QSet<QString> categories(listed.begin(), listed.end());
        QVERIFY(categories.contains(QStringLiteral("Letter")));
        int pairs = 0, letters = 0;
        QSet<QString> used;
        for (const WordRecord &w : words) {
            QVERIFY2(categories.contains(w.category), qPrintable(w.home + u' ' + w.category));
            // Letter rows are counted apart and take no part in the pairs or the distinct
            // categories.
            if (w.category == QLatin1String("Letter")) {
                ++letters;
                continue;
            }
            used.insert(w.category);
            if (!w.home.isEmpty() && !w.target.isEmpty())
                ++pairs;
        }
        QVERIFY2(pairs >= minimumPairs, qPrintable(QString::number(pairs)));
        QVERIFY(letters > 0);
        // At least eight distinct categories other than Letter must be in use, not merely listed.
        QVERIFY2(used.size() >= 8, qPrintable(QString::number(used.size())));
    }

    // Hangman draws a word of 3 to 4 + level letters by the side's size field.
    void everyHangmanLevelHasWords_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("side");
        for (const char *file : {"French.mdb", "SpanishDict.mdb"}) {
            for (const char *side : {"home", "target"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(file), QLatin1String(side))))
                    << QString::fromLatin1(file) << QString::fromLatin1(side);
        }
    }
    // Both query strings fill %1 with "home" or "target", so the columns read are that side's word
    // and size.
    void everyHangmanLevelHasWords()
    {
        QFETCH(QString, file);
        QFETCH(QString, side);
        // Stored sizes are the lengths of the stored words.
        QCOMPARE(rowCount(db(file), QStringLiteral("SELECT WordID FROM Words WHERE %1size <> length(%1word)").arg(side)),
                 0);
        // Level L selects sizes above 2 and below L + 5, that is 3 to L + 4 letters: level 0 gives
        // 3 or 4, level 9 gives 3 to 13. Each level must offer at least five words with no hyphen
        // or space.
        for (int level = 0; level <= 9; ++level) {
            const QStringList words =
                readColumn(db(file),
                           QStringLiteral("SELECT %1word AS Word FROM Words WHERE %1size > 2 AND %1size < %2")
                               .arg(side)
                               .arg(level + 5),
                           QStringLiteral("Word"));
            int drawable = 0;
            for (const QString &w : words) {
                QVERIFY(w.size() >= 3 && w.size() <= level + 4);
                if (!w.contains(u'-') && !w.contains(u' '))
                    ++drawable;
            }
            QVERIFY2(drawable >= 5, qPrintable(QStringLiteral("level %1: %2").arg(level).arg(drawable)));
        }
        // Each length from 3 to 13 is there, so each level adds longer words.
        for (int length = 3; length <= 13; ++length)
            QVERIFY2(rowCount(db(file), QStringLiteral("SELECT WordID FROM Words WHERE %1size = ?").arg(side),
                              {length}) > 0,
                     qPrintable(QString::number(length)));
        // Beyond 13 letters only Letter rows may remain.
        QCOMPARE(rowCount(db(file),
                          QStringLiteral("SELECT WordID FROM Words WHERE %1size > 13 AND Category <> 'Letter'").arg(side)),
                 0);
    }

    void letterTables_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("mustHave");
        QTest::addColumn<int>("minimum");
        QTest::newRow("French home") << QStringLiteral("French.mdb") << QStringLiteral("HomeLetters") << QString() << 26;
        // Spanish's minimum of 33 is the 26 plain letters plus its seven must-have letters.
        QTest::newRow("French target") << QStringLiteral("French.mdb") << QStringLiteral("TargetLetters")
                                       << QStringLiteral("àâæçéèêëîïôœùûüÿ") << 29;
        QTest::newRow("Spanish home") << QStringLiteral("SpanishDict.mdb") << QStringLiteral("HomeLetters") << QString()
                                      << 26;
        QTest::newRow("Spanish target") << QStringLiteral("SpanishDict.mdb") << QStringLiteral("TargetLetters")
                                        << QStringLiteral("áéíñóúü") << 33;
    }
    void letterTables()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, mustHave);
        QFETCH(int, minimum);
        const QStringList letters = readColumn(db(file), table, QStringLiteral("Word"));
        const QStringList ids = readColumn(db(file), table, QStringLiteral("ID"));
        // The home side must be exactly a to z; only the target side may add letters.
        if (table == QLatin1String("HomeLetters"))
            QCOMPARE(letters.size(), 26);
        // This check comes before the a-to-z loop, and every row's minimum is at least 26, so
        // letters.at(i) never reads past the end.
        QVERIFY2(letters.size() >= minimum, qPrintable(QString::number(letters.size())));
        // a to z first, in order, then the language's own letters.
        for (int i = 0; i < 26; ++i)
            QCOMPARE(letters.at(i), QString(QChar(u'a' + i)));
        for (QChar c : mustHave)
            QVERIFY2(letters.contains(QString(c)), qPrintable(QString(c)));
        // No letter appears twice, and the IDs run 1, 2, 3 and so on, in the order the table
        // gives, compared as text.
        QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(ids.at(i), QString::number(i + 1));
    }

    void defaultMatchesWords_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("French") << QStringLiteral("French.mdb");
        QTest::newRow("Spanish") << QStringLiteral("SpanishDict.mdb");
    }
    void defaultMatchesWords()
    {
        QFETCH(QString, file);
        QStringList expected;
        // Default must hold every Words row with a home word, in the same order, as "id TAB word"
        // pairs.
        for (const WordRecord &w : readWords(db(file))) {
            if (!w.home.isEmpty())
                expected << w.id + u'\t' + w.home;
        }
        // Words and IDs come from two separate reads and are paired by position, which holds only
        // because both reads give the rows in the same order.
        const QStringList words = readColumn(db(file), QStringLiteral("Default"), QStringLiteral("Word"));
        const QStringList ids = readColumn(db(file), QStringLiteral("Default"), QStringLiteral("ID"));
        QStringList actual;
        for (int i = 0; i < words.size(); ++i)
            actual << ids.at(i) + u'\t' + words.at(i);
        QCOMPARE(actual, expected);
    }

    // The entries that test the games' edges are all there.
    void specialEntries()
    {
        // French only: at least this many entries with a hyphen, a space or an apostrophe,
        // capitalised on either side, and whose first letter, once lowered, comes after 'z'.
        const QList<WordRecord> words = readWords(db(QStringLiteral("French.mdb")));
        auto count = [&](auto test) {
            int n = 0;
            for (const WordRecord &w : words)
                n += test(w) ? 1 : 0;
            return n;
        };
        QVERIFY(count([](const WordRecord &w) { return w.target.contains(u'-'); }) >= 3);
        QVERIFY(count([](const WordRecord &w) { return w.target.contains(u' '); }) >= 3);
        QVERIFY(count([](const WordRecord &w) { return w.target.contains(u'\''); }) >= 2);
        QVERIFY(count([](const WordRecord &w) { return !w.target.isEmpty() && w.target.at(0).isUpper(); }) >= 3);
        QVERIFY(count([](const WordRecord &w) { return !w.home.isEmpty() && w.home.at(0).isUpper(); }) >= 3);
        QVERIFY(count([](const WordRecord &w) {
                    return !w.target.isEmpty() && w.target.at(0).toLower().unicode() > 'z';
                }) >= 5);
    }

    void lookUpWhateverTheCase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("lower accented") << QStringLiteral("French.mdb") << QStringLiteral("école")
                                        << QStringLiteral("école");
        QTest::newRow("upper accented") << QStringLiteral("French.mdb") << QStringLiteral("ÉCOLE")
                                        << QStringLiteral("école");
        QTest::newRow("upper été") << QStringLiteral("French.mdb") << QStringLiteral("ÉTÉ") << QStringLiteral("été");
        QTest::newRow("capital stored") << QStringLiteral("French.mdb") << QStringLiteral("écosse")
                                        << QStringLiteral("Écosse");
        QTest::newRow("apostrophe") << QStringLiteral("French.mdb") << QStringLiteral("AUJOURD'HUI")
                                    << QStringLiteral("aujourd'hui");
        QTest::newRow("eñe") << QStringLiteral("SpanishDict.mdb") << QStringLiteral("ESPAÑA")
                             << QStringLiteral("España");
    }
    void lookUpWhateverTheCase()
    {
        QFETCH(QString, file);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The labels are bound before the record source is replaced by a query on TargetWord with
        // the typed text as its one parameter.
        DataControl control(QStringLiteral("dbWords"), db(file), QStringLiteral("Default"), 2);
        BoundLabel *word = control.bindLabel(QStringLiteral("Word"));
        BoundLabel *id = control.bindLabel(QStringLiteral("ID"));
        control.setRecordSource(
            QStringLiteral("SELECT TargetWord AS Word, WordID AS ID FROM Words WHERE TargetWord = ?"), {typed});
        control.refresh();
        control.moveFirst();
        // The query matches only by equality, so each row passes only when that match ignores
        // case, accented letters included: "ÉTÉ" must find "été" and "écosse" must find "Écosse".
        QCOMPARE(word->text(), stored);
        QVERIFY(!id->text().isEmpty());
    }

    void userDictionaryIsEmpty()
    {
        // User.mdb is built with no user words: the control is at eof at once, the bound label
        // stays empty, and moveFirst throws DataError.
        DataControl user(QStringLiteral("dbUser"), db(QStringLiteral("User.mdb")), QStringLiteral("UserWords"), 1);
        BoundLabel *label = user.bindLabel(QStringLiteral("HomeWord"));
        user.refresh();
        QVERIFY(user.eof());
        QCOMPARE(label->text(), QString());
        QVERIFY_THROWS_EXCEPTION(DataError, user.moveFirst());
    }

    // One line per recording: the path by the word sound file rule, the voice, the text.
    void manifestFollowsTheRule()
    {
        QFile file(db(QStringLiteral("recordings.tsv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QHash<QString, QPair<QString, QString>> recordings; // path -> voice, text
        // Empty pieces, such as the one after the final newline, are skipped; every other line
        // must have three fields, a path seen only once, and some text.
        for (const QByteArray &raw : file.readAll().split('\n')) {
            if (raw.isEmpty())
                continue;
            const QStringList fields = QString::fromUtf8(raw).split(u'\t');
            QCOMPARE(fields.size(), 3);
            QVERIFY2(!recordings.contains(fields.at(0)), qPrintable(fields.at(0)));
            QVERIFY(!fields.at(2).isEmpty());
            recordings.insert(fields.at(0), {fields.at(1), fields.at(2)});
        }

        int special = 0, capital = 0;
        const struct {
            const char *file, *folder, *voice;
        } dictionaries[] = {{"French.mdb", "FR", "fr"}, {"SpanishDict.mdb", "SP", "es"}};
        // For each dictionary entry, the home word is spoken by "en" under home/, and the target
        // word by the dictionary's own voice under FR or SP, both by the rule in
        // expectedRecording.
        for (const auto &d : dictionaries) {
            for (const WordRecord &w : readWords(db(QLatin1String(d.file)))) {
                const QString homePath = expectedRecording(QStringLiteral("home"), w.home, w.id);
                QVERIFY2(recordings.contains(homePath), qPrintable(homePath));
                QCOMPARE(recordings.value(homePath), qMakePair(QStringLiteral("en"), w.home));
                const QString targetPath = expectedRecording(QLatin1String(d.folder), w.target, w.id);
                QVERIFY2(recordings.contains(targetPath), qPrintable(targetPath));
                QCOMPARE(recordings.value(targetPath), qMakePair(QString::fromLatin1(d.voice), w.target));
                // special counts target paths filed under "special"; capital counts capitalised
                // target words that still land in a letter folder, proving that the rule lowers
                // case before choosing the folder.
                special += targetPath.contains(QLatin1String("/special/")) ? 1 : 0;
                capital += w.target.at(0).isUpper() && !targetPath.contains(QLatin1String("/special/")) ? 1 : 0;
            }
            // Every target letter has a recording under letters/, named by the letter itself.
            for (const QString &letter : readColumn(db(QLatin1String(d.file)), QStringLiteral("TargetLetters"),
                                                    QStringLiteral("Word")))
                QVERIFY2(recordings.contains(QStringLiteral("letters/") + letter), qPrintable(letter));
        }
        QVERIFY(special > 0);
        QVERIFY(capital > 0);
        // The shared plain letter "a" is voiced in English, while letters of one language keep
        // that language's voice.
        QCOMPARE(recordings.value(QStringLiteral("letters/a")).first, QStringLiteral("en"));
        QCOMPARE(recordings.value(QStringLiteral("letters/ñ")), qMakePair(QStringLiteral("es"), QStringLiteral("ñ")));
        QCOMPARE(recordings.value(QStringLiteral("letters/œ")), qMakePair(QStringLiteral("fr"), QStringLiteral("œ")));
    }

    // A fault in a source is named by file and line; nothing already built is touched.
    void malformedSourceIsReported_data()
    {
        QTest::addColumn<QString>("file");
        // When lineStart is empty the file is deleted instead, and the error then need not name a
        // line.
        QTest::addColumn<QByteArray>("lineStart"); // the line to replace; empty: the whole file
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<QString>("expected");
        // The replacement line has six tab-separated fields (dog, noun, a pet, chien, nom m.,
        // Animals), one short of the seven that mkdict expects.
        QTest::newRow("missing field") << QStringLiteral("french-words.tsv") << QByteArray("dog\t")
                                       << QByteArray("dog\tnoun\ta pet\tchien\tnom m.\tAnimals")
                                       << QStringLiteral("expected 7 fields");
        QTest::newRow("unknown category") << QStringLiteral("spanish-words.tsv") << QByteArray("cat\t")
                                          << QByteArray("cat\tnoun\ta pet\tgato\tsustantivo m.\tanimal\tPets")
                                          << QStringLiteral("\"Pets\"");
        QTest::newRow("two letters") << QStringLiteral("french-letters.txt") << QByteArray("b")
                                     << QByteArray("bc") << QStringLiteral("one letter");
        QTest::newRow("not UTF-8") << QStringLiteral("french-words.tsv") << QByteArray("cat\t")
                                   << QByteArray("cat\tnoun\ta pet\tch\xe2t\tnom m.\tanimal\tAnimals")
                                   << QStringLiteral("UTF-8");
        QTest::newRow("home words out of step") << QStringLiteral("spanish-words.tsv") << QByteArray("dog\t")
                                                << QByteArray("duck\tnoun\ta bird\tpato\tsustantivo m.\tave\tAnimals")
                                                << QStringLiteral("same order");
        QTest::newRow("missing file") << QStringLiteral("categories.txt") << QByteArray() << QByteArray()
                                      << QStringLiteral("cannot be read");
    }
    void malformedSourceIsReported()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, lineStart);
        QFETCH(QByteArray, replacement);
        QFETCH(QString, expected);
        // Each row works on a fresh copy of data/ with exactly one fault, so any error must come
        // from that fault.
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("data"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(source) && QDir().mkpath(out));
        QVERIFY(copyData(source));
        const QString path = QDir(source).filePath(file);
        int line = 0;
        // "missing file" leaves line at 0, so only the file name and the expected phrase are
        // looked for in the messages.
        if (lineStart.isEmpty()) {
            QVERIFY(QFile::remove(path));
        } else {
            line = lineStarting(path, lineStart);
            QVERIFY(line > 0);
            replaceLine(path, line, replacement);
        }
        // What an earlier run left stays as it was.
        {
            QFile old(QDir(out).filePath(QStringLiteral("French.mdb")));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier");
        }

        const Run run = runMkdict({source, out});
        QVERIFY(run.finished);
        QCOMPARE(run.status, QProcess::NormalExit);
        // A bad source must give exit code 1, with messages naming the file, then file:line: when
        // a line was replaced, and the row's expected phrase.
        QCOMPARE(run.code, 1);
        QVERIFY2(run.errors.contains(file), qPrintable(run.errors));
        if (line > 0)
            QVERIFY2(run.errors.contains(file + u':' + QString::number(line) + u':'), qPrintable(run.errors));
        QVERIFY2(run.errors.contains(expected), qPrintable(run.errors));

        // Afterwards only the placeholder remains, unchanged: mkdict wrote no new file (not even
        // recordings.tsv or a leftover .part) and overwrote nothing.
        QStringList left = QDir(out).entryList(QDir::Files);
        QCOMPARE(left, QStringList{QStringLiteral("French.mdb")});
        QFile old(QDir(out).filePath(QStringLiteral("French.mdb")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier"));
    }

    void benchDictionary()
    {
        QTemporaryDir work;
        const QString path = work.filePath(QStringLiteral("Bench.mdb"));
        // Asks mkdict to build a made-up dictionary of 300 words at the given path, with no data/
        // folder involved.
        const Run run = runMkdict({QStringLiteral("--bench"), path, QStringLiteral("300")});
        QVERIFY(run.finished);
        QVERIFY2(run.status == QProcess::NormalExit && run.code == 0, qPrintable(run.errors));
        QCOMPARE(rowCount(path, QStringLiteral("Words")), 300);
        QCOMPARE(rowCount(path, QStringLiteral("Default")), 300);
        QCOMPARE(rowCount(path, QStringLiteral("HomeLetters")), 26);
        for (const char *side : {"Home", "Target"}) {
            const QString s = QLatin1String(side);
            // Every generated size on both sides lies from 3 to 13 and equals the length of its
            // word.
            QCOMPARE(rowCount(path, QStringLiteral("SELECT WordID FROM Words WHERE %1Size < 3 OR %1Size > 13 OR "
                                                   "%1Size <> length(%1Word)")
                                        .arg(s)),
                     0);
        }
        // Each of the 300 Default rows joins a Words row with the same ID and home word.
        QCOMPARE(rowCount(path, QStringLiteral("SELECT d.ID FROM \"Default\" d JOIN Words w ON w.WordID = d.ID AND "
                                               "w.HomeWord = d.Word")),
                 300);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        // Missing arguments give 2; a count that is not a number gives 1. Every case must write
        // some message to standard error.
        QTest::newRow("none") << QStringList() << 2;
        QTest::newRow("bench without count") << QStringList{QStringLiteral("--bench"), QStringLiteral("x.mdb")} << 2;
        QTest::newRow("bench bad count")
            << QStringList{QStringLiteral("--bench"), QStringLiteral("x.mdb"), QStringLiteral("many")} << 1;
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QTemporaryDir work;
        // Any .mdb argument is moved into the temporary folder, so the last check can see that no
        // file was created.
        for (QString &a : arguments) {
            if (a.endsWith(QLatin1String(".mdb")))
                a = work.filePath(a);
        }
        const Run run = runMkdict(arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, code);
        QVERIFY(!run.errors.isEmpty());
        QVERIFY(QDir(work.path()).entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSampleData)
#include "tst_sampledata.moc"
