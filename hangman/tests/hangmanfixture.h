#pragma once
// A hangman test bed: a temp folder as the current folder with a small
// dictionary, a CD directory file under a temp configuration folder, a
// recording wave player, scripted answers to message boxes and a scripted
// random source.
#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "frame.h"
#include "widgets/twips.h"
#include "frmhangman.h"
#include "widgets/lettergrid.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <deque>
#include <memory>

namespace hangmantest {

class RecordingPlayer : public tarrow::WavePlayer {
public:
    void play(const QString &file) override { played << file; }
    QStringList played;
};

class ScriptedDialogs : public tarrow::Dialogs {
public:
    QMessageBox::StandardButton message(QWidget *, const QString &text, const QString &title,
                                        QMessageBox::StandardButtons, QMessageBox::Icon) override
    {
        messages << title + QLatin1String(": ") + text;
        return QMessageBox::Ok;
    }
    // Input boxes take the replies in order, then "" (Cancel).
    QString input(QWidget *, const QString &prompt, const QString &title, bool) override
    {
        inputs << prompt + QLatin1String(" | ") + title;
        return replies.isEmpty() ? QString() : replies.takeFirst();
    }
    QStringList messages;
    QStringList replies;
    QStringList inputs;
};

struct Word {
    Word(const QString &home, const QString &target = QString()) : home(home), target(target) {}
    QString home;
    QString target; // the home word when empty
};

class Bed {
public:
    Bed()
    {
        m_previousFolder = QDir::currentPath();
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QDir(m_config.path()).mkpath(QStringLiteral("tarrow"));
        writeFile(m_config.path() + QLatin1String("/tarrow/cddir"), cdDirectory() + QLatin1Char('\n'));
        QDir::setCurrent(m_folder.path());
        tarrow::setWavePlayer(&player);
        tarrow::setDialogs(&dialogs);
        tarrow::setRandomSource([this] {
            if (m_draws.empty())
                return 0.0;
            const double r = m_draws.front();
            m_draws.pop_front();
            return r;
        });
        tarrow::globals() = tarrow::Globals();
    }
    ~Bed()
    {
        window.reset();
        tarrow::setWavePlayer(nullptr);
        tarrow::setDialogs(nullptr);
        tarrow::setRandomSource({});
        QDir::setCurrent(m_previousFolder);
    }

    QString folder() const { return m_folder.path(); }
    QString cdDirectory() const { return m_folder.path() + QLatin1String("/cd/"); }

    static void writeFile(const QString &path, const QString &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // The next values of the random source (0 once used up).
    void draws(std::initializer_list<double> values) { m_draws.insert(m_draws.end(), values); }

    void sql(const QString &statement, const QStringList &values = {}) { sqlAt(dictionaryPath(), statement, values); }
    static void sqlAt(const QString &path, const QString &statement, const QStringList &values = {})
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        tarrow::installUnicodeNocase(db);
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values[i].toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    QString dictionaryPath() const { return m_folder.path() + QLatin1String("/French.mdb"); }

    // A dictionary with these home letters (the target side gets the same)
    // and words; sizes are the stored lengths of each side's word.
    void makeDictionary(const QStringList &letters, const QList<Word> &words)
    {
        makeDictionaryAt(dictionaryPath(), letters, letters, words);
    }
    // A dictionary file of its own (in the current folder when path is a bare name).
    static void makeDictionaryAt(const QString &path, const QStringList &homeLetters, const QStringList &targetLetters,
                                 const QList<Word> &words)
    {
        tarrow::createDictionaryFile(path);
        for (int i = 0; i < homeLetters.size(); ++i)
            sqlAt(path, QStringLiteral("insert into HomeLetters (ID, Word) values (%1, ?)").arg(i + 1), {homeLetters[i]});
        for (int i = 0; i < targetLetters.size(); ++i)
            sqlAt(path, QStringLiteral("insert into TargetLetters (ID, Word) values (%1, ?)").arg(i + 1),
                  {targetLetters[i]});
        for (const Word &w : words)
            addWordAt(path, w);
    }
    void addWord(const Word &w) { addWordAt(dictionaryPath(), w); }
    static void addWordAt(const QString &path, const Word &w)
    {
        const QString target = w.target.isEmpty() ? w.home : w.target;
        sqlAt(path,
              QStringLiteral("insert into Words (HomeWord, HomeSize, TargetWord, TargetSize, Category) "
                             "values (?, %1, ?, %2, 'Noun')")
                  .arg(w.home.size())
                  .arg(target.size()),
              {w.home, target});
    }
    static QStringList latinLetters()
    {
        QStringList letters;
        for (char c = 'a'; c <= 'z'; ++c)
            letters << QString(QLatin1Char(c));
        return letters;
    }

    hangman::frmHangman &start()
    {
        window = std::make_unique<hangman::frmHangman>();
        window->StartHangman();
        return *window;
    }

    template <typename T> T *control(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    QLabel *label(const QString &name) const { return control<QLabel>(name); }
    tarrow::LetterGrid *grid() const { return control<tarrow::LetterGrid>(QStringLiteral("grLetters")); }

    void click(const QString &name) { QTest::mouseClick(control<QWidget>(name), Qt::LeftButton); }
    void clickCell(int row, int column)
    {
        QTest::mouseClick(grid(), Qt::LeftButton, {}, grid()->cellRect(row, column).center());
    }
    // Clicks the cell that shows letter; fails when no cell does.
    void pick(const QString &letter)
    {
        auto *g = grid();
        for (int r = 0; r < g->rows(); ++r)
            for (int c = 0; c < g->columns(); ++c)
                if (g->cellText(r, c) == letter) {
                    clickCell(r, c);
                    return;
                }
        QFAIL(qPrintable(QLatin1String("no cell shows ") + letter));
    }
    int visibleGallows() const
    {
        int shown = -1;
        for (int k = 0; k < 7; ++k)
            if (label(QStringLiteral("Picture1_%1").arg(k))->isVisibleTo(window.get())) {
                if (shown >= 0)
                    return -2; // more than one
                shown = k;
            }
        return shown;
    }

    RecordingPlayer player;
    ScriptedDialogs dialogs;
    std::unique_ptr<hangman::frmHangman> window;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_config;
    QString m_previousFolder;
    std::deque<double> m_draws;
};

} // namespace hangmantest
