#pragma once
// What the tests of every game share: a recording wave player, scripted
// message and input boxes, a seeded or scripted random source, a temporary
// current folder with a CD directory file, and a maker of small dictionaries.
//
// The seams are the only things a test replaces: a window under test still
// reads real files in the temporary folder and runs its real controls.
#include "authoring/authoring.h"
#include "data/dictionary.h"
#include "frame.h"
#include "settings/settings.h"
#include "gameframe/gamewindow.h"
#include "widgets/lettergrid.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

#include <deque>
#include <functional>
#include <memory>
#include <random>

namespace testbed {

// Records the files it is asked to play (with ".wav") and counts the
// closes of the open recording; plays nothing.
class RecordingPlayer : public tarrow::WavePlayer {
public:
    void play(const QString &file) override { played << file; }
    void close() override { ++closes; }
    QStringList played;
    int closes = 0;
};

// Message boxes are logged as "title: text" and answered from `answers` in
// order, then with OK (or No where there is no OK). Input boxes are logged as
// "prompt | title" and answered from `replies`, then with "" (Cancel).
class ScriptedDialogs : public tarrow::Dialogs {
public:
    QMessageBox::StandardButton message(QWidget *, const QString &text, const QString &title,
                                        QMessageBox::StandardButtons buttons, QMessageBox::Icon) override
    {
        messages << title + QLatin1String(": ") + text;
        if (whileAsked)
            whileAsked();
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (buttons & QMessageBox::Ok)
            return QMessageBox::Ok;
        return (buttons & QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
    }
    QString input(QWidget *, const QString &prompt, const QString &title, bool secret) override
    {
        inputs << prompt + QLatin1String(" | ") + title;
        secrets << secret;
        return replies.isEmpty() ? QString() : replies.takeFirst();
    }
    QStringList messages;
    QList<QMessageBox::StandardButton> answers;
    // Run while a message box is up, to look at the window behind it.
    std::function<void()> whileAsked;
    QStringList inputs;
    QList<bool> secrets;
    QStringList replies;
};

// One row of Words. The target word is the home word when left empty; the
// stored sizes are the lengths of the words unless given.
struct Word {
    Word(const QString &home, const QString &target = QString(), int homeSize = -1, int targetSize = -1)
        : home(home), target(target), homeSize(homeSize), targetSize(targetSize)
    {
    }
    QString home;
    QString target;
    int homeSize;
    int targetSize;
};

// Runs one statement on a database file, "?" bound to values in order.
inline void sqlAt(const QString &path, const QString &statement, const QStringList &values = {})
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

// Runs statements (several, ";" between) as another SQLite program would:
// no collation of ours.
inline void execAt(const QString &path, const char *statements)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, statements, nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// What SQLite's own check says of a file: "ok" when it finds no damage.
inline QString integrityCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("cannot open");
    }
    QStringList lines;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return lines.join(u'\n');
}

inline void addWordAt(const QString &path, const Word &w)
{
    const QString target = w.target.isEmpty() ? w.home : w.target;
    sqlAt(path,
          QStringLiteral("insert into Words (HomeWord, HomeSize, TargetWord, TargetSize, Category) "
                         "values (?, %1, ?, %2, 'Noun')")
              .arg(w.homeSize >= 0 ? w.homeSize : w.home.size())
              .arg(w.targetSize >= 0 ? w.targetSize : target.size()),
          {w.home, target});
}

// A dictionary file with these letter tables and words; `Default` lists the
// home words with their WordID, as the sample dictionaries do.
inline void makeDictionaryAt(const QString &path, const QStringList &homeLetters, const QStringList &targetLetters,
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
    sqlAt(path, QStringLiteral("insert into \"Default\" (Word, ID) select HomeWord, WordID from Words"));
}

inline QStringList latinLetters()
{
    QStringList letters;
    for (char c = 'a'; c <= 'z'; ++c)
        letters << QString(QLatin1Char(c));
    return letters;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// A temporary folder as the current folder, a CD directory file naming its
// "cd/" subfolder, and the three seams installed; all undone at the end.
class Bed {
public:
    Bed()
    {
        m_previousFolder = QDir::currentPath();
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QDir(m_config.path()).mkpath(QStringLiteral("tarrow"));
        writeFile(m_config.path() + QLatin1String("/tarrow/cddir"), (cdDirectory() + QLatin1Char('\n')).toUtf8());
        QDir::setCurrent(m_folder.path());
        tarrow::setWavePlayer(&player);
        tarrow::setDialogs(&dialogs);
        tarrow::setRandomSource([this] { return next(); });
        tarrow::globals() = tarrow::Globals();
    }
    ~Bed()
    {
        tarrow::setWavePlayer(nullptr);
        tarrow::setDialogs(nullptr);
        tarrow::setRandomSource({});
        QDir::setCurrent(m_previousFolder);
    }
    Bed(const Bed &) = delete;
    Bed &operator=(const Bed &) = delete;

    QString folder() const { return m_folder.path(); }
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString cdDirectory() const { return m_folder.path() + QLatin1String("/cd/"); }
    QString configFolder() const { return m_config.path(); }

    // The next values of the random source; once used up, 0 (or the seeded
    // generator after seed()).
    void draws(std::initializer_list<double> values) { m_draws.insert(m_draws.end(), values); }
    void seed(unsigned value)
    {
        m_engine.seed(value);
        m_seeded = true;
    }

    // The default dictionary of the current folder.
    QString dictionaryPath() const { return path(QStringLiteral("French.mdb")); }
    void makeDictionary(const QStringList &letters, const QList<Word> &words)
    {
        makeDictionaryAt(dictionaryPath(), letters, letters, words);
    }
    void sql(const QString &statement, const QStringList &values = {}) { sqlAt(dictionaryPath(), statement, values); }

    RecordingPlayer player;
    ScriptedDialogs dialogs;

private:
    double next()
    {
        if (!m_draws.empty()) {
            const double r = m_draws.front();
            m_draws.pop_front();
            return r;
        }
        return m_seeded ? std::uniform_real_distribution<double>(0.0, 1.0)(m_engine) : 0.0;
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_config;
    QString m_previousFolder;
    std::deque<double> m_draws;
    std::mt19937_64 m_engine;
    bool m_seeded = false;
};

// What a screen reader reads of a control: its name, or another of its texts.
inline QString readAloud(QWidget *control, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface *reader = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    return reader ? reader->text(text) : QStringLiteral("<not accessible>");
}

// A key press as the window system sends it; autoRepeat marks the presses
// of a key held down after its first. Time in milliseconds, 0 for none.
inline void pressKey(QWidget *control, Qt::Key key, bool autoRepeat, quint64 timestamp = 0)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    press.setTimestamp(timestamp);
    QCoreApplication::sendEvent(control, &press);
}

// One repeat of a key held down, 40 ms after the last: flagged as Qt flags
// it when it can, or as X11 sends it, a release and a press at one time
// stamp that Qt may leave unflagged.
inline void repeatKey(QWidget *control, Qt::Key key, bool flagged, quint64 &clock)
{
    clock += 40;
    if (flagged) {
        pressKey(control, key, true, clock);
        return;
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), false);
    release.setTimestamp(clock);
    QCoreApplication::sendEvent(control, &release);
    pressKey(control, key, false, clock);
}

// The key let go, and pressed again a while later.
inline void pressAgain(QWidget *control, Qt::Key key, quint64 &clock)
{
    clock += 40;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), false);
    release.setTimestamp(clock);
    QCoreApplication::sendEvent(control, &release);
    clock += 200;
    pressKey(control, key, false, clock);
}

// Clicks the entry of a list (a file of the authoring window) that reads text.
inline void clickItem(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(QLatin1String("no entry ") + text));
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Clicks a side option of the authoring window (0 home, 1 target).
inline void chooseSide(tarrow::frmAuth &auth, int index)
{
    QTest::mouseClick(auth.optLang[index], Qt::LeftButton);
    QVERIFY(auth.optLang[index]->isChecked());
}

// A bed with a game's main window, and the ways a test reaches its controls.
template <class Window> class GameBed : public Bed {
public:
    // authoringPicture: the object name of the picture that opens the authoring gate.
    explicit GameBed(QString authoringPicture) : m_authoringPicture(std::move(authoringPicture)) {}
    // The window goes before the seams it uses.
    ~GameBed() { window.reset(); }

    template <typename T> T *control(const QString &name) const
    {
        T *found = window->template findChild<T *>(name);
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
    // Clicks the first cell, row by row, that shows letter; fails when none does.
    void pick(const QString &letter)
    {
        tarrow::LetterGrid *g = grid();
        for (int r = 0; r < g->rows(); ++r)
            for (int c = 0; c < g->columns(); ++c)
                if (g->cellText(r, c) == letter) {
                    clickCell(r, c);
                    return;
                }
        QFAIL(qPrintable(QLatin1String("no cell shows ") + letter));
    }

    // Clicks the authoring picture with the password reply queued; `inside`
    // runs while the authoring window shows, the game window hidden. A window
    // the test leaves open is hidden, so that a failed step cannot hang the
    // test. The gate must take the reply. True when the authoring window opened.
    bool visitAuthoring(const QString &reply, const std::function<void(tarrow::frmAuth &)> &inside)
    {
        dialogs.replies << reply;
        tarrow::GameWindow &game = *window;
        auto live = std::make_shared<bool>(true);
        auto ran = std::make_shared<bool>(false);
        QTimer::singleShot(0, &game, [&game, inside, live, ran] {
            if (!*live)
                return;
            QPointer<tarrow::frmAuth> auth = game.authoring().authWindow();
            if (!auth || !auth->isVisible())
                return;
            *ran = true;
            QVERIFY(!game.isVisible());
            inside(*auth);
            if (auth && auth->isVisible())
                auth->hide();
        });
        click(m_authoringPicture);
        *live = false;
        QCoreApplication::processEvents();
        QTest::qVerify(dialogs.replies.isEmpty(), "dialogs.replies.isEmpty()", "the gate took no reply", __FILE__,
                       __LINE__);
        return *ran;
    }

    std::unique_ptr<Window> window;

private:
    QString m_authoringPicture;
};

} // namespace testbed
