/*
 * Tests the settings reader. readSettingsItems splits comma-separated, optionally quoted text into
 * items. ReadSettings pairs those items into key and value, calls the matching callback in a
 * SettingsKeys table, and stores a "Target Language" value in globals().targetLanguageCode.
 * ReadSettings also loads globals().cdDirectory from a cddir file found through the XDG config
 * folders. Before each test, init points those folders into one temporary directory, empties it
 * and resets globals, so no file or value carries over from one test to the next.
 */
#include "settings/settings.h"
#include "namedpipe.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <unistd.h>

using tarrow::globals;

namespace {

// Parent folders are made first, so a path deep under config/tarrow works on an empty directory. A
// failing QVERIFY here returns only from this helper, but the failure is still recorded against
// the test that called it.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

using Applied = QMap<QString, QStringList>; // key -> values applied, in order

// Text as a Windows editor saves it: UTF-16 with its byte-order mark, or UTF-8 with one.
QByteArray withByteOrderMark(const QString &text, QStringConverter::Encoding encoding)
{
    // With WriteBom the encoder puts the byte-order mark before the first character, so the
    // returned bytes start with it in the chosen encoding.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row. XDG_CONFIG_HOME stands for
    // the user's folder; etc1 and etc2 form the system list and are searched in that order.
    void init()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dir.filePath("etc1") + ':' + m_dir.filePath("etc2")));
        // Removing and recreating the folder drops cddir and .ini files left by the previous row,
        // which would otherwise change where and what the CD directory is read from.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        // Assigning a fresh Globals clears cdDirectory and targetLanguageCode, so checks for an
        // empty value see nothing set by an earlier test.
        globals() = tarrow::Globals();
    }

    void items_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("items");

        QTest::newRow("one record") << "Score frame,Score\n" << QStringList{"Score frame", "Score"};
        QTest::newRow("quoted comma") << "\"Unknown word\",\"Not found, add it?\"\n"
                                      << QStringList{"Unknown word", "Not found, add it?"};
        QTest::newRow("unquoted comma splits") << "Unknown word,Not found, add it?\n"
                                               << QStringList{"Unknown word", "Not found", "add it?"};
        QTest::newRow("blanks before items skipped, after unquoted dropped")
            << "  Title ,   ANAGRAMS  \n" << QStringList{"Title", "ANAGRAMS"};
        QTest::newRow("blanks inside quotes kept") << "\"Title \",\" A \"\n" << QStringList{"Title ", " A "};
        // A comma right before a line end yields an empty item, as a quoted "" does.
        QTest::newRow("empty value") << "Title,\nWord label,\"\"\n" << QStringList{"Title", "", "Word label", ""};
        QTest::newRow("one item a line") << "Title\nANAGRAMS\n" << QStringList{"Title", "ANAGRAMS"};
        // Lines holding only blanks or tabs yield no item at all, not an empty one.
        QTest::newRow("blank lines carry nothing") << "\n  \nTitle,A\n\n\t\n" << QStringList{"Title", "A"};
        QTest::newRow("crlf line ends") << "Title,A\r\nWord label,B\r\n" << QStringList{"Title", "A", "Word label", "B"};
        QTest::newRow("no final line end") << "Title,A" << QStringList{"Title", "A"};
        // Anything between a closing quote and the next comma is discarded.
        QTest::newRow("text after a closing quote dropped") << "\"Title\" x,A\n" << QStringList{"Title", "A"};
        QTest::newRow("quote runs across a line end") << "\"a\nb\",c\n" << QStringList{"a\nb", "c"};
        // An unclosed quote keeps everything to the end of the text, the final newline included.
        QTest::newRow("unclosed quote runs to the end") << "Title,\"ANAG\n" << QStringList{"Title", "ANAG\n"};
        QTest::newRow("empty file") << "" << QStringList{};
        QTest::newRow("accented letters") << "Home toggle,Français\n" << QStringList{"Home toggle", "Français"};
    }

    void items()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, items);
        // readSettingsItems takes text that is already decoded; turning bytes into text is
        // ReadSettings' job, as the encoding rows below show.
        QCOMPARE(tarrow::readSettingsItems(content), items);
    }

    void readSettings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Applied>("applied");
        QTest::addColumn<QString>("targetLanguageCode");

        // The first pair has a key starting with '#', so it is skipped together with its value.
        // "Target Language" is not in the table, yet it still sets the global code.
        QTest::newRow("every key once")
            << QByteArray("\"# Hangman texts\",\"key, then text\"\nLevel slider caption,Niveau\nPassword label,"
                          "\"Password, please\"\nTarget Language,FR\n")
            << Applied{{"Level slider caption", {"Niveau"}}, {"Password label", {"Password, please"}}} << "FR";
        QTest::newRow("unquoted comma shifts the pairs")
            << QByteArray("Password label,Password, please\nLevel slider caption,Niveau\n")
            // "please" becomes a key, "Level slider caption" its value, "Niveau" a key without value.
            << Applied{{"Password label", {"Password"}}} << "";
        QTest::newRow("comment with its value")
            << QByteArray("# note,anything\nLevel slider caption,Niveau\n") << Applied{{"Level slider caption", {"Niveau"}}}
            << "";
        QTest::newRow("comment without value swallows the next item")
            << QByteArray("# note\nLevel slider caption,Niveau\nPassword label,Mot\n")
            // "Level slider caption" is the comment's value; "Niveau" a key, "Password label" its value.
            << Applied{} << "";
        // Keys are compared whole, so with '#' in front this is a comment key and not the known
        // one.
        QTest::newRow("known key behind #") << QByteArray("#Level slider caption,Niveau\n") << Applied{} << "";
        // Matching is case-sensitive for table keys and for "Target Language" alike.
        QTest::newRow("letter case differs") << QByteArray("level slider caption,Niveau\nTARGET LANGUAGE,SP\n")
                                             << Applied{} << "";
        // Blanks inside quotes are kept, so this key never equals the table's key.
        QTest::newRow("trailing blank inside quotes") << QByteArray("\"Level slider caption \",Niveau\n") << Applied{}
                                                      << "";
        // Each occurrence calls the callback again, in file order. Here "One" and then "Two"
        // arrive, and the last "Target Language" leaves SP in the global.
        QTest::newRow("duplicate key: later wins")
            << QByteArray("Level slider caption,One\nTarget Language,FR\nLevel slider caption,Two\nTarget Language,SP\n")
            << Applied{{"Level slider caption", {"One", "Two"}}} << "SP";
        QTest::newRow("unknown key ignored") << QByteArray("Colour,Blue\nLevel slider caption,Niveau\n")
                                             << Applied{{"Level slider caption", {"Niveau"}}} << "";
        QTest::newRow("empty file") << QByteArray() << Applied{} << "";
        // A last key with no value after it is dropped, not applied as empty.
        QTest::newRow("file ends inside a pair") << QByteArray("Level slider caption,Niveau\nPassword label\n")
                                                 << Applied{{"Level slider caption", {"Niveau"}}} << "";
        QTest::newRow("blank lines at the end") << QByteArray("Level slider caption,Niveau\n\n\n   \n")
                                                << Applied{{"Level slider caption", {"Niveau"}}} << "";
        // When the table lists "Target Language", its callback runs as well as the global being
        // set.
        QTest::newRow("game lists Target Language too")
            << QByteArray("Target Language,IT\n") << Applied{{"Target Language", {"IT"}}} << "IT";
        // \xe7 is not valid UTF-8 alone, so the text must be read as Latin-1. The literal is split
        // because a following 'a' would otherwise be read as another hex digit of the escape.
        QTest::newRow("latin-1 file") << QByteArray("Level slider caption,Fran\xe7" "ais\n")
                                      << Applied{{"Level slider caption", {"Français"}}} << "";
        // CRLF line ends and non-ASCII text are combined with a byte-order mark in three
        // encodings. Each must give the same result.
        const QString windowsText = QStringLiteral("Level slider caption,Niveau été\r\nTarget Language,FR\r\n");
        const Applied windowsApplied{{"Level slider caption", {QStringLiteral("Niveau été")}}};
        QTest::newRow("UTF-16 with byte-order mark") << withByteOrderMark(windowsText, QStringConverter::Utf16LE)
                                                     << windowsApplied << "FR";
        QTest::newRow("UTF-16 big-endian with byte-order mark")
            << withByteOrderMark(windowsText, QStringConverter::Utf16BE) << windowsApplied << "FR";
        QTest::newRow("UTF-8 with byte-order mark") << withByteOrderMark(windowsText, QStringConverter::Utf8)
                                                    << windowsApplied << "FR";
    }

    void readSettings()
    {
        QFETCH(QByteArray, file);
        QFETCH(Applied, applied);
        QFETCH(QString, targetLanguageCode);

        // Every row has the same cddir file, so the CD directory check below shows that the
        // settings content never changes it.
        writeFile(m_dir.filePath("config/tarrow/cddir"), "/media/cd/\n");
        const QString ini = m_dir.filePath("Hangman.ini");
        writeFile(ini, file);

        Applied got;
        tarrow::SettingsKeys keys;
        // Each callback appends rather than assigns, so a duplicate key shows up as two values in
        // order.
        for (const char *k : {"Level slider caption", "Password label", "Score frame"})
            keys.emplace_back(k, [&got, k](const QString &v) { got[k].append(v); });
        // Only the "game lists" row puts "Target Language" in the table. Every other row checks
        // that it reaches no callback.
        if (QByteArray(QTest::currentDataTag()).startsWith("game lists"))
            keys.emplace_back("Target Language", [&got](const QString &v) { got["Target Language"].append(v); });

        tarrow::ReadSettings(ini, keys);
        QCOMPARE(got, applied);
        QCOMPARE(globals().targetLanguageCode, targetLanguageCode);
        QCOMPARE(globals().cdDirectory, QString("/media/cd/"));
    }

    void missingSettingsFile()
    {
        writeFile(m_dir.filePath("config/tarrow/cddir"), "/media/cd/\n");
        bool called = false;
        // The settings file is missing, so no callback runs, but the cddir file is still read. The
        // language code stays as init left it.
        tarrow::ReadSettings(m_dir.filePath("Nothing.ini"), {{"Title", [&](const QString &) { called = true; }}});
        QVERIFY(!called);
        QCOMPARE(globals().cdDirectory, QString("/media/cd/"));
        QCOMPARE(globals().targetLanguageCode, QString());
    }

    void unreadableFilesAreNamedOnStandardError_data()
    {
        QTest::addColumn<bool>("cddir");
        QTest::addColumn<QByteArray>("settings"); // empty for no file
        QTest::addColumn<QStringList>("named");
        QTest::newRow("both missing") << false << QByteArray() << QStringList{"cddir", "Nothing.ini"};
        QTest::newRow("settings missing") << true << QByteArray() << QStringList{"Nothing.ini"};
        // A settings file of 2 MiB is reported as unreadable, just as a missing one is.
        QTest::newRow("settings far too large") << true << QByteArray(2 * 1024 * 1024, 'x') << QStringList{"Nothing.ini"};
        QTest::newRow("both readable") << true << QByteArray("Title,Words\n") << QStringList{};
    }

    void unreadableFilesAreNamedOnStandardError()
    {
        QFETCH(bool, cddir);
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, named);
        if (cddir)
            writeFile(m_dir.filePath("config/tarrow/cddir"), "/media/cd/\n");
        if (!settings.isEmpty())
            writeFile(m_dir.filePath("Nothing.ini"), settings);

        // The warnings of the call, as Qt's own handler would write them to
        // standard error: one line each.
        static QStringList warnings;
        warnings.clear();
        // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture and
        // writes to the static list instead. The previous handler is put back right after the
        // call, so later messages are printed again.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                // Type and category go into each line, so the loop below can require warning level
                // and the tarrow.settings category.
                warnings << QString::fromLatin1(type == QtWarningMsg ? "warning " : "other ") +
                                QString::fromUtf8(context.category) + QLatin1String(": ") + message;
            });
        tarrow::ReadSettings(m_dir.filePath("Nothing.ini"), {{"Title", [](const QString &) {}}});
        qInstallMessageHandler(previous);

        const QStringList lines = warnings;
        for (const QString &line : lines) {
            QVERIFY2(line.startsWith(QLatin1String("warning tarrow.settings: Cannot read the ")), qPrintable(line));
            QVERIFY2(!line.contains(u'\n'), qPrintable(line));
        }
        // One warning for each unreadable file. When both are missing, the cddir file is named
        // before the settings file.
        QCOMPARE(lines.size(), named.size());
        for (int i = 0; i < named.size(); ++i)
            QVERIFY2(lines.at(i).contains(named.at(i)), qPrintable(lines.at(i)));
    }

    void cdDirectory_data()
    {
        QTest::addColumn<QString>("where"); // "" for no file
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");

        QTest::newRow("first line only") << "config" << QByteArray("/media/cd/\n/other/\n") << "/media/cd/";
        QTest::newRow("blanks kept") << "config" << QByteArray("  /media/my cd/  \n") << "  /media/my cd/  ";
        QTest::newRow("crlf line end") << "config" << QByteArray("/media/cd/\r\nx\r\n") << "/media/cd/";
        QTest::newRow("no line end") << "config" << QByteArray("/media/cd/") << "/media/cd/";
        // An empty first line gives an empty directory, even though a path follows on the next
        // line.
        QTest::newRow("empty first line") << "config" << QByteArray("\n/media/cd/\n") << "";
        QTest::newRow("no line at all") << "config" << QByteArray() << "";
        QTest::newRow("missing file") << "" << QByteArray() << "";
        // Neither config nor etc1 has the file, so it is found in etc2, the last folder searched.
        QTest::newRow("found in the second config dir") << "etc2" << QByteArray("/srv/cd/\n") << "/srv/cd/";
        QTest::newRow("UTF-16 with byte-order mark")
            << "config" << withByteOrderMark(QStringLiteral("/média/cd/\r\n/other/\r\n"), QStringConverter::Utf16LE)
            << QStringLiteral("/média/cd/");
        QTest::newRow("UTF-8 with byte-order mark")
            << "config" << withByteOrderMark(QStringLiteral("/média/cd/\n"), QStringConverter::Utf8)
            << QStringLiteral("/média/cd/");
    }

    void cdDirectory()
    {
        QFETCH(QString, where);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);

        // "stale" must be overwritten on every row, set to an empty string when the file is
        // missing or has no first line.
        globals().cdDirectory = "stale";
        if (!where.isEmpty())
            writeFile(m_dir.filePath(where + "/tarrow/cddir"), content);
        const QString ini = m_dir.filePath("Search.ini");
        writeFile(ini, "Words found,Found\n");
        QString found;
        tarrow::ReadSettings(ini, {{"Words found", [&](const QString &v) { found = v; }}});
        QCOMPARE(globals().cdDirectory, expected);
        QCOMPARE(found, QString("Found")); // the settings file is read all the same
    }

    // Only regular files are read: a named pipe (which would wait for a
    // writer for ever), a folder or a device is "cannot read", as a missing file is.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<bool>("cddir"); // which file is not regular: the CD directory file or the settings file
        QTest::addColumn<QString>("kind");
        for (bool cddir : {false, true}) {
            for (const char *kind : {"pipe", "folder", "device"})
                QTest::addRow("%s %s", cddir ? "CD directory file" : "settings file", kind) << cddir << QString(kind);
        }
    }

    void onlyRegularFilesAreRead()
    {
        QFETCH(bool, cddir);
        QFETCH(QString, kind);
        const QString cdPath = m_dir.filePath("config/tarrow/cddir");
        const QString ini = m_dir.filePath("Hangman.ini");
        // Only one of the two files is made non-regular. The other gets normal content, so each
        // row shows that reading goes on despite the bad file.
        const QString odd = cddir ? cdPath : ini;
        // The folder is made here because writeFile creates it only when cdPath is the regular
        // file. The pipe or link needs it either way.
        QDir().mkpath(m_dir.filePath("config/tarrow"));
        writeFile(cddir ? ini : cdPath, cddir ? QByteArray("Score frame,Score\n") : QByteArray("/media/cd/\n"));
        std::unique_ptr<testbed::NamedPipe> pipe;
        if (kind == "pipe") {
            // The pipe carries content that differs from the regular file's, so a reader that
            // opened it would leave "/piped/" or "Piped" behind.
            pipe = std::make_unique<testbed::NamedPipe>(odd, cddir ? QByteArray("/piped/\n") : QByteArray("Score frame,Piped\n"));
            QVERIFY(pipe->made());
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(odd));
        } else {
            // A symbolic link to /dev/zero, a device that never ends.
            QVERIFY(QFile::link("/dev/zero", odd));
        }
        globals().cdDirectory = "stale";
        QString score;
        tarrow::ReadSettings(ini, {{"Score frame", [&](const QString &v) { score = v; }}});
        // A non-regular cddir file clears cdDirectory to empty, just as a missing file does. The
        // settings file is still applied.
        QCOMPARE(globals().cdDirectory, cddir ? QString() : QString("/media/cd/"));
        QCOMPARE(score, cddir ? QString("Score") : QString());
    }

    void cdDirectoryFileLocation()
    {
        // The user's own folder comes before the system ones.
        writeFile(m_dir.filePath("etc1/tarrow/cddir"), "/system/\n");
        // With only the system copy present, that path is returned. Once the user's file exists,
        // the user's path replaces it.
        QCOMPARE(tarrow::cdDirectoryFilePath(), m_dir.filePath("etc1/tarrow/cddir"));
        writeFile(m_dir.filePath("config/tarrow/cddir"), "/mine/\n");
        QCOMPARE(tarrow::cdDirectoryFilePath(), m_dir.filePath("config/tarrow/cddir"));
    }

    void sampleFilesSetEveryKey_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("keys");
        // The word-search and wordweave samples share the same keys.
        const QStringList search{"Target Language", "Words found", "Authoring title", "Password string", "Unknown word"};
        QTest::newRow("hangman") << "Hangman.ini"
                                 << QStringList{"Target Language", "Level slider caption", "Score frame", "Hanged label",
                                                "Reprieved label", "Password label", "Author name"};
        QTest::newRow("wordweave") << "Wordweave.ini" << search;
        QTest::newRow("search") << "Search.ini" << search;
        QTest::newRow("anagram") << "Anagram.ini"
                                 << QStringList{"Target Language", "Password string", "Anagram label", "Answer label",
                                                "Word label", "Score phrase", "Author string", "Dictionary select",
                                                "Language frame", "Home toggle", "Target toggle", "Special label",
                                                "Title"};
    }

    void sampleFilesSetEveryKey()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, keys);
        // The samples are read from the source tree. Without TARROW_SOURCE_DIR, or without the
        // file, the row is skipped rather than failed.
        const QString path = qEnvironmentVariable("TARROW_SOURCE_DIR") + "/data/" + file;
        if (!QFile::exists(path))
            QSKIP("sample settings not found (TARROW_SOURCE_DIR unset)");

        QMap<QString, QString> got;
        tarrow::SettingsKeys table;
        for (const QString &k : keys)
            table.emplace_back(k, [&got, k](const QString &v) { got[k] = v; });
        tarrow::ReadSettings(path, table);
        for (const QString &k : keys)
            QVERIFY2(!got.value(k).isEmpty(), qPrintable(file + ": " + k));
        // The keys in each row are distinct, so equal sizes mean no other entries were recorded.
        QCOMPARE(got.size(), keys.size());
        QCOMPARE(globals().targetLanguageCode, QString("FR"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // value(0) gives an empty string when there are no items, so an empty sample fails here as
        // well. Otherwise the first item must be a '#' comment.
        QVERIFY(tarrow::readSettingsItems(QString::fromUtf8(f.readAll())).value(0).startsWith('#'));
    }

private:
    // One temporary directory serves the whole test object and is deleted with it. init empties
    // and recreates it for each test.
    QTemporaryDir m_dir;
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
