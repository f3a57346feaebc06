/*
 * Tests the authoring frame: a password gate that opens a modal window for choosing a dictionary,
 * which then points a data-entry window at the chosen file and tells the game. FakeGame implements
 * the game callbacks, logging each one, so a test can compare the exact order the frame called
 * them. visit queues the test's checks on a zero-delay timer and then enters authoring, so the
 * checks run inside the modal window while EnterAuthoring is still blocked. A fresh testbed::Bed
 * per test supplies the scripted password replies and records every message box. The last test
 * runs a child copy of this binary because the path it checks ends the program.
 */
#include "authoring/authoring.h"
#include "data/datacontrol.h"
#include "authoring/dataentry.h"
#include "data/dictionary.h"
#include "frame.h"
#include "widgets/twips.h"
#include "authoring/password.h"
#include "settings/settings.h"
#include "testbed.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <sqlite3.h>

using namespace tarrow;

namespace {

// The ways games set the frame up: every file and a read-write data window;
// "*Dict.mdb" files with a read-only one; no side step, another window size.
enum class Setup { AnyFile, DictFiles, DictFilesWritable, NoSideStep };
// Only AnyFile takes "*.mdb" and no centring, only DictFiles gets recordset type 2, and NoSideStep
// also drops ChooseSide and sets the client size, which sideOptionsWithoutChooseSide checks after
// twips conversion.
AuthoringConfig configFor(Setup setup)
{
    AuthoringConfig c;
    c.programTitle = QStringLiteral("GAME");
    c.badNameMessage = QStringLiteral("Not a valid database");
    c.filePattern = setup == Setup::AnyFile ? QStringLiteral("*.mdb") : QStringLiteral("*Dict.mdb");
    // DictFilesWritable differs from DictFiles only here, getting type 1, which
    // choiceRepointsEveryControl expects as the recordset type of both data controls.
    c.dataRecordsetType = setup == Setup::DictFiles ? 2 : 1;
    c.centre = setup != Setup::AnyFile;
    if (setup == Setup::NoSideStep) {
        c.hasChooseSide = false;
        c.clientSize = {6720, 2880};
    }
    return c;
}

// A game window that records the steps the frame runs.
class FakeGame : public QWidget, public AuthoringGame {
public:
    // Each FakeGame owns its own Authoring, built from configFor, so the windows it reaches
    // through authWindow and dataWindow, and whatever is kept between visits, belong to this game
    // alone.
    explicit FakeGame(Setup setup = Setup::AnyFile) : authoring(*this, *this, configFor(setup)) {}
    Authoring authoring;
    // Each callback appends one line, and tests compare the whole list, so its order is the order
    // the frame made the calls.
    QStringList log;
    // What the frame's data-entry controls named when the game was told.
    QString dataFileAtAttach;

    QString passwordPrompt() const override { return QStringLiteral("Password?"); }
    QString authoringTitle() const override { return QStringLiteral("Author"); }
    // visible=%1 records whether the game was still shown when told to prepare; the tests expect
    // 1, so preparing comes before the game is hidden.
    void PrepareForAuthoring() override { log << QStringLiteral("prepare visible=%1").arg(isVisible()); }
    void ResumeAfterAuthoring() override
    {
        // auth=%2 is 1 only when an authoring window exists and is shown; the tests expect 0, so
        // that window is hidden or gone before the game resumes.
        log << QStringLiteral("resume visible=%1 auth=%2")
                   .arg(isVisible())
                   .arg(authoring.authWindow() && authoring.authWindow()->isVisible());
    }
    void ChooseSide(int index) override { log << QStringLiteral("side %1").arg(index); }
    void ReturnFromAuthoring() override
    {
        // stateKeptAcrossVisits expects auth=1 here, so the game is told to return while the
        // authoring window is still shown.
        log << QStringLiteral("return auth=%1").arg(authoring.authWindow()->isVisible());
    }
    void AttachGameDictionary(const QString &path) override
    {
        log << QStringLiteral("attach ") + path;
        // The data window's file is read at the moment of attaching, which lets
        // choiceRepointsEveryControl check that the data controls already name the new file when
        // the game hears of it.
        dataFileAtAttach = authoring.dataWindow() ? authoring.dataWindow()->dbData->databaseName() : QString();
        // Only the child process of nameWithoutMdbEndsProgram prints this, flushing at once
        // because that process ends before any normal test output could report it.
        if (qEnvironmentVariableIsSet("TARROW_AUTH_CHILD")) {
            std::printf("data %s\nattach %s\n", qPrintable(dataFileAtAttach), qPrintable(path));
            std::fflush(stdout);
        }
    }
};

// A dictionary with `count` words of the category Nature, and two categories.
void makeDictionary(const QString &path, int count)
{
    // Word i gets "home<i>" and "cible<i>", so a test can tell which record it sits on, as
    // brokenFileRefused does with "home1"; every word is then put in Nature and both Nature and
    // Food are added, giving the two categories DBCombo1 lists.
    QList<testbed::Word> words;
    for (int i = 0; i < count; ++i)
        words << testbed::Word(QStringLiteral("home%1").arg(i), QStringLiteral("cible%1").arg(i));
    testbed::makeDictionaryAt(path, {}, {}, words);
    testbed::sqlAt(path, QStringLiteral("update Words set Category = 'Nature'"));
    for (const char *name : {"Nature", "Food"})
        testbed::sqlAt(path, QStringLiteral("insert into Categories (Category) values (?)"), {QLatin1String(name)});
}

QListWidgetItem *findItem(QListWidget *list, const QString &text)
{
    // Exact match only; with no match it returns null, so callers can QVERIFY the result.
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Opens the gate with the script's reply; `inside` runs in the modal window.
// A visit the test leaves open is hidden by the helper, so a failure cannot hang.
void visit(FakeGame &game, const std::function<void(frmAuth &)> &inside)
{
    // live guards the timer: when the gate refuses, EnterAuthoring returns without a window, live
    // turns false, and the queued lambda then returns at once instead of running inside outside
    // its visit.
    auto live = std::make_shared<bool>(true);
    // A zero-delay timer fires from the first event loop that runs; when the gate opens, that is
    // the loop run while the modal window is up, which is how inside reaches the window.
    QTimer::singleShot(0, &game, [&game, inside, live] {
        if (!*live)
            return;
        QPointer<frmAuth> window = game.authoring.authWindow();
        // A window never made, never shown or already hidden means this visit is not open, so
        // nothing runs.
        if (!window || !window->isVisible())
            return;
        inside(*window);
        // QPointer is null if the window was deleted while inside ran; a window still shown is
        // hidden, which ends the visit so a failed check cannot leave it waiting.
        if (window && window->isVisible())
            window->hide();
    });
    game.authoring.EnterAuthoring();
    *live = false;
    // Any timer not yet fired runs here and returns at once, since live is already false.
    QCoreApplication::processEvents();
}

} // namespace

// QtTest calls init before and cleanup after each test function and each data row, so scripted
// replies, recorded messages and the current folder never carry over.
class TestAuthoring : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void gate_data();
    void gate();
    void configuredPasswordHash();
    void unusableHashSaysWhy_data();
    void unusableHashSaysWhy();
    void gateFoldsCase_data();
    void gateFoldsCase();
    void pathJoin_data();
    void pathJoin();
    void languageTable_data();
    void languageTable();
    void userVolumes_data();
    void userVolumes();

    void listsStartAtCurrentFolder();
    void folderAndFileLists();
    void unreadableDriveKeepsLists();
    void choiceSetsLanguageCode_data();
    void choiceSetsLanguageCode();
    void choiceRepointsEveryControl_data();
    void choiceRepointsEveryControl();
    void brokenFileRefused_data();
    void brokenFileRefused();
    void stateKeptAcrossVisits();
    void closeBoxGivesFreshWindow();
    void sideOptionsWithoutChooseSide();
    void nameWithoutMdbEndsProgram();
    void nameWithoutMdbChild();

private:
    // A temporary current folder and the scripted boxes, new for each test.
    std::unique_ptr<testbed::Bed> m_bed;
};

void TestAuthoring::init() { m_bed = std::make_unique<testbed::Bed>(); }

void TestAuthoring::cleanup() { m_bed.reset(); }

void TestAuthoring::gate_data()
{
    // Only "quill" opens, in any case; blanks around it are not trimmed, and the empty reply
    // stands for both Cancel and an empty entry.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("opens");
    QTest::newRow("capitals") << "QUILL" << true;
    QTest::newRow("mixed case") << "Quill" << true;
    QTest::newRow("blank before") << " quill" << false;
    QTest::newRow("blank after") << "QUILL " << false;
    QTest::newRow("wrong") << "feather" << false;
    QTest::newRow("cancel or empty") << "" << false;
}

void TestAuthoring::gate()
{
    QFETCH(QString, reply);
    QFETCH(bool, opens);
    FakeGame game;
    game.show();
    m_bed->dialogs.replies << reply;
    bool ranInside = false;
    visit(game, [&](frmAuth &window) {
        ranInside = true;
        QVERIFY(!game.isVisible());
        QVERIFY(window.isModal());
        QCOMPARE(window.windowTitle(), QStringLiteral("Authoring"));
    });
    // The prompt is recorded as "<passwordPrompt> | <authoringTitle>", from FakeGame's overrides,
    // and it must be asked exactly once whatever the reply.
    QCOMPARE(m_bed->dialogs.inputs, QStringList{QStringLiteral("Password? | Author")});
    // A wrong password is refused without any message box.
    QVERIFY(m_bed->dialogs.messages.isEmpty());
    QVERIFY(game.isVisible());
    QCOMPARE(ranInside, opens);
    if (opens) {
        // On success the game is prepared while still shown and resumed after the authoring window
        // is gone; on refusal no callback runs and no authoring window is ever made.
        QCOMPARE(game.log, (QStringList{QStringLiteral("prepare visible=1"), QStringLiteral("resume visible=1 auth=0")}));
    } else {
        QVERIFY(game.log.isEmpty());
        QVERIFY(!game.authoring.authWindow());
    }
}

// With a hash set, "quill" no longer opens, and "InkWell" opens against a hash made from
// "inkwell", so the reply's case is folded before comparing.
void TestAuthoring::configuredPasswordHash()
{
    FakeGame game;
    game.show();
    game.authoring.setPasswordHash(makePasswordHash(QStringLiteral("inkwell"), QByteArray("saltsalt"), 1000));
    bool opened = false;
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(game, [&](frmAuth &) { opened = true; });
    QVERIFY(!opened);
    m_bed->dialogs.replies << QStringLiteral("InkWell");
    visit(game, [&](frmAuth &) { opened = true; });
    QVERIFY(opened);
    QVERIFY(m_bed->dialogs.messages.isEmpty());
}

// A setting no password can meet refuses every password, "quill" too, and
// tells the teacher who tries which file and key to mend, and why. Cancel
// stays silent, as at every gate.
void TestAuthoring::unusableHashSaysWhy_data()
{
    // Each row pairs an unusable setting with the reason the message must give; the last row sits
    // one above the 500000 limit that message names.
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("why");
    QTest::newRow("malformed") << "quill" << "is malformed";
    QTest::newRow("malformed rounds") << "pbkdf2-sha256$lots$00ff$00112233445566778899aabbccddeeff" << "is malformed";
    QTest::newRow("too many rounds") << "pbkdf2-sha256$500001$00ff$00112233445566778899aabbccddeeff"
                                     << "asks for more than 500000 rounds";
}

void TestAuthoring::unusableHashSaysWhy()
{
    QFETCH(QString, hash);
    QFETCH(QString, why);
    FakeGame game;
    game.show();
    const QString file = m_bed->path(QStringLiteral("Game.ini"));
    game.authoring.setPasswordHash(hash, file);
    bool opened = false;
    // All three replies are refused, "quill" in both cases too, and each brings one message, so
    // the count reaches 3 while no game callback runs.
    for (const QString reply : {"quill", "QUILL", "feather"}) {
        m_bed->dialogs.replies << reply;
        visit(game, [&](frmAuth &) { opened = true; });
    }
    QVERIFY(!opened);
    QVERIFY(game.log.isEmpty());
    QCOMPARE(m_bed->dialogs.messages.size(), 3);
    const QString message = m_bed->dialogs.messages.first();
    // The message opens with programTitle from configFor and must name the key, the file passed to
    // setPasswordHash, and the reason.
    QVERIFY2(message.startsWith(QLatin1String("GAME: The password setting cannot be used")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("\"Password hash\"")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("\"%1\"").arg(file)), qPrintable(message));
    QVERIFY2(message.contains(why), qPrintable(message));
    // Nothing of what was typed.
    QVERIFY(!message.contains(QLatin1String("feather")));

    m_bed->dialogs.messages.clear();
    // An empty reply is Cancel: refused with no message, though the setting is still unusable.
    m_bed->dialogs.replies << QString();
    visit(game, [&](frmAuth &) { opened = true; });
    QVERIFY(!opened);
    QVERIFY(m_bed->dialogs.messages.isEmpty());
}

// The gate folds the reply's case as the README's command folds the
// password: a capital sigma at the end meets the final sigma, "SS" meets "ß".
void TestAuthoring::gateFoldsCase_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("opens");
    QTest::newRow("capital sigma at the end") << "passwordς" << "PASSWORDΣ" << true;
    QTest::newRow("final sigma typed") << "PASSWORDΣ" << "passwordς" << true;
    QTest::newRow("sharp s in capitals") << "Straße" << "STRASSE" << true;
    QTest::newRow("dotted capital I") << "İzmir" << "İZMIR" << true;
    QTest::newRow("dotted capital I is no plain i") << "İzmir" << "izmir" << false;
    QTest::newRow("sigma is no s") << "passwordς" << "passwords" << false;
}

void TestAuthoring::gateFoldsCase()
{
    QFETCH(QString, password);
    QFETCH(QString, reply);
    QFETCH(bool, opens);
    FakeGame game;
    game.show();
    // Salt and the 1000 rounds are fixed so each row differs only in the password and the reply.
    game.authoring.setPasswordHash(makePasswordHash(password, QByteArray("saltsalt"), 1000));
    bool opened = false;
    m_bed->dialogs.replies << reply;
    visit(game, [&](frmAuth &) { opened = true; });
    QCOMPARE(opened, opens);
    QVERIFY(m_bed->dialogs.messages.isEmpty());
}

// Exactly one slash separates folder and file: the root, and a folder ending in a slash, get none
// added, a bare folder gets one.
void TestAuthoring::pathJoin_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("root") << "/" << "/French.mdb";
    QTest::newRow("below") << "/home/teacher/dicts" << "/home/teacher/dicts/French.mdb";
    QTest::newRow("mount root") << "/media/usb/" << "/media/usb/French.mdb";
}

void TestAuthoring::pathJoin()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(joinDictionaryPath(folder, QStringLiteral("French.mdb")), path);
}

// The code is found from the file name without regard to case: French, Spanish, Italian and German
// (as GR) are known, with an optional "Dict" just before ".mdb"; an unknown language, "Dict" alone
// or "Dict" elsewhere gives an empty code.
void TestAuthoring::languageTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("French") << "French.mdb" << "FR";
    QTest::newRow("FRENCH") << "FRENCH.mdb" << "FR";
    QTest::newRow("Latin") << "Latin.mdb" << "";
    QTest::newRow("SpanishDict") << "SpanishDict.mdb" << "SP";
    QTest::newRow("italian") << "italian.mdb" << "IT";
    QTest::newRow("German is GR") << "GermanDict.mdb" << "GR";
    QTest::newRow("Dict alone") << "Dict.mdb" << "";
    QTest::newRow("dict inside only") << "FrenchDictOld.mdb" << "";
}

void TestAuthoring::languageTable()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(languageCodeForDictionary(name), code);
}

// The root is offered whatever its type; mounts under /home, /media, /run/media and /mnt are
// offered, but not /proc, /sys, /dev/shm or /boot, nor squashfs or tmpfs mounts even in an offered
// place.
void TestAuthoring::userVolumes_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("offered");
    QTest::newRow("root, any type") << "/" << QByteArray("overlay") << true;
    QTest::newRow("home") << "/home" << QByteArray("ext4") << true;
    QTest::newRow("usb stick") << "/media/teacher/USB" << QByteArray("vfat") << true;
    QTest::newRow("udisks media") << "/run/media/teacher/CD" << QByteArray("iso9660") << true;
    QTest::newRow("mnt") << "/mnt/data" << QByteArray("ext4") << true;
    QTest::newRow("proc") << "/proc" << QByteArray("proc") << false;
    QTest::newRow("sys") << "/sys" << QByteArray("sysfs") << false;
    QTest::newRow("shm") << "/dev/shm" << QByteArray("tmpfs") << false;
    QTest::newRow("boot") << "/boot" << QByteArray("ext4") << false;
    QTest::newRow("snap image") << "/media/snap" << QByteArray("squashfs") << false;
    QTest::newRow("tmpfs under home") << "/home/teacher/tmp" << QByteArray("tmpfs") << false;
}

void TestAuthoring::userVolumes()
{
    QFETCH(QString, root);
    QFETCH(QByteArray, type);
    QFETCH(bool, offered);
    QCOMPARE(isUserVolume(root, type), offered);
    // Whatever the row, the live list of volumes must include the root.
    QVERIFY(tarrow::userVolumes().contains(QStringLiteral("/")));
}

// A first visit opens on the current folder, lists the dictionary there and a non-empty drive,
// leaves both language options unset and shows Return but not Edit.
void TestAuthoring::listsStartAtCurrentFolder()
{
    makeDictionary(m_bed->path(QStringLiteral("French.mdb")), 1);
    FakeGame game;
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(game, [&](frmAuth &w) {
        QCOMPARE(w.dirDict->path(), QDir::currentPath());
        QVERIFY(findItem(w.fileDict, QStringLiteral("French.mdb")));
        QCOMPARE(w.driveDict->currentText().isEmpty(), false);
        QVERIFY(!w.optLang[0]->isChecked());
        QVERIFY(!w.optLang[1]->isChecked());
        QVERIFY(!w.cmdEdit->isVisible());
        QVERIFY(w.cmdReturn->isVisible());
        QCOMPARE(w.cmdEdit->text(), QStringLiteral("&Edit Data"));
    });
}

void TestAuthoring::folderAndFileLists()
{
    // The files are created empty because the lists go by name alone; notes.txt is there to be
    // left out.
    QDir(m_bed->folder()).mkpath(QStringLiteral("sub/deeper"));
    for (const char *name : {"sub/Upper.MDB", "sub/lower.mdb", "sub/notes.txt", "sub/SpanishDict.mdb"})
        QFile(m_bed->path(QLatin1String(name))).open(QIODevice::WriteOnly);
    const QString sub = QDir::cleanPath(m_bed->path(QStringLiteral("sub")));

    FakeGame hangman(Setup::AnyFile);
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(hangman, [&](frmAuth &w) {
        // A double-click on a folder moves the folder list, which moves the file list.
        QListWidgetItem *item = nullptr;
        // Folder items carry their full path under Qt::UserRole, which is matched instead of the
        // shown text.
        for (int i = 0; i < w.dirDict->count() && !item; ++i) {
            if (w.dirDict->item(i)->data(Qt::UserRole).toString() == sub)
                item = w.dirDict->item(i);
        }
        QVERIFY(item);
        w.dirDict->scrollToItem(item);
        const QPoint at = w.dirDict->visualItemRect(item).center();
        QTest::mouseClick(w.dirDict->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.dirDict->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w.dirDict->path(), sub);
        QStringList names;
        for (int i = 0; i < w.fileDict->count(); ++i)
            names << w.fileDict->item(i)->text();
        // For AnyFile the pattern matches without regard to case, so Upper.MDB is listed and
        // notes.txt is not, and the order lower, SpanishDict, Upper is case-insensitive.
        QCOMPARE(names, (QStringList{QStringLiteral("lower.mdb"), QStringLiteral("SpanishDict.mdb"),
                                     QStringLiteral("Upper.MDB")}));
        // The folder list shows the way down from the root and the subfolders.
        QCOMPARE(w.dirDict->item(0)->data(Qt::UserRole).toString(), QStringLiteral("/"));
        QVERIFY(w.dirDict->findItems(QStringLiteral("deeper"), Qt::MatchEndsWith).size() == 1);
    });

    FakeGame wordweave(Setup::DictFiles);
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(wordweave, [&](frmAuth &w) {
        // With "*Dict.mdb" only SpanishDict.mdb remains of the three database files.
        QVERIFY(w.dirDict->setPath(sub));
        QCOMPARE(w.fileDict->count(), 1);
        QCOMPARE(w.fileDict->item(0)->text(), QStringLiteral("SpanishDict.mdb"));
    });
}

void TestAuthoring::unreadableDriveKeepsLists()
{
    QFile(m_bed->path(QStringLiteral("French.mdb"))).open(QIODevice::WriteOnly);
    FakeGame game;
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(game, [&](frmAuth &w) {
        // Choosing a drive that does not exist must bring one message naming it, put the drive box
        // back on its former entry and leave the folder and file lists as they were.
        const int before = w.driveDict->currentIndex();
        const QString folder = w.dirDict->path();
        w.driveDict->addItem(QStringLiteral("/no-such-drive"), QStringLiteral("/no-such-drive"));
        w.driveDict->setCurrentIndex(w.driveDict->count() - 1);
        QCOMPARE(m_bed->dialogs.messages.size(), 1);
        QVERIFY(m_bed->dialogs.messages.first().contains(QLatin1String("/no-such-drive")));
        QCOMPARE(w.driveDict->currentIndex(), before);
        QCOMPARE(w.dirDict->path(), folder);
        QVERIFY(findItem(w.fileDict, QStringLiteral("French.mdb")));
        // A folder that cannot be listed is refused the same way.
        QVERIFY(!w.dirDict->setPath(m_bed->path(QStringLiteral("gone"))));
        QCOMPARE(w.dirDict->path(), folder);
    });
}

// A name with no known language leaves targetLanguageCode as it was, so "XX" is preset to show
// that nothing overwrote it.
void TestAuthoring::choiceSetsLanguageCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("French") << "French.mdb" << "FR";
    QTest::newRow("FRENCH") << "FRENCH.mdb" << "FR";
    QTest::newRow("Latin leaves it") << "Latin.mdb" << "XX";
    QTest::newRow("SpanishDict") << "SpanishDict.mdb" << "SP";
}

void TestAuthoring::choiceSetsLanguageCode()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    makeDictionary(m_bed->path(name), 2);
    globals().targetLanguageCode = QStringLiteral("XX");
    FakeGame game;
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(game, [&](frmAuth &w) { testbed::clickItem(w.fileDict, name); });
    QVERIFY(m_bed->dialogs.messages.isEmpty());
    QCOMPARE(globals().targetLanguageCode, code);
    // The attached path is the current folder joined to the name, since the lists start there.
    QVERIFY(game.log.contains(QStringLiteral("attach ") + QDir::currentPath() + QLatin1Char('/') + name));
}

void TestAuthoring::choiceRepointsEveryControl_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("any file") << int(Setup::AnyFile) << "French.mdb" << 1;
    QTest::newRow("dict files, read-only data") << int(Setup::DictFiles) << "FrenchDict.mdb" << 2;
    QTest::newRow("dict files, writable data") << int(Setup::DictFilesWritable) << "FrenchDict.mdb" << 1;
}

void TestAuthoring::choiceRepointsEveryControl()
{
    QFETCH(int, game);
    QFETCH(QString, name);
    QFETCH(int, kind);
    // Two folders hold dictionaries of the same name with 3 and 5 words, so a record count shows
    // which file the controls are on.
    QDir(m_bed->folder()).mkpath(QStringLiteral("a"));
    QDir(m_bed->folder()).mkpath(QStringLiteral("b"));
    const QString first = QDir::cleanPath(m_bed->path(QStringLiteral("a/") + name));
    const QString second = QDir::cleanPath(m_bed->path(QStringLiteral("b/") + name));
    makeDictionary(first, 3);
    makeDictionary(second, 5);

    FakeGame fake{Setup(game)};
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(fake, [&](frmAuth &w) {
        // No data window exists before the first choice; choosing makes it, hidden, with dbData
        // and dbCat both on the file and using the recordset type the Setup gave.
        QVERIFY(!fake.authoring.dataWindow());
        QVERIFY(w.dirDict->setPath(QFileInfo(first).path()));
        testbed::clickItem(w.fileDict, name);
        frmData *data = fake.authoring.dataWindow();
        QVERIFY(data);
        QVERIFY(!data->isVisible());
        QCOMPARE(data->dbData->databaseName(), first);
        QCOMPARE(data->dbData->recordsetType(), kind);
        QCOMPARE(data->dbData->recordCount(), 3);
        QCOMPARE(data->dbCat->databaseName(), first);
        QCOMPARE(data->dbCat->recordsetType(), kind);
        QCOMPARE(data->DBCombo1->count(), 2);
        QCOMPARE(fake.dataFileAtAttach, first);

        // A second choice re-points the same window's controls.
        QVERIFY(w.dirDict->setPath(QFileInfo(second).path()));
        testbed::clickItem(w.fileDict, name);
        // The second choice must reuse the same data window, compared by pointer, and move both
        // controls to the second file.
        QCOMPARE(fake.authoring.dataWindow(), data);
        QCOMPARE(data->dbData->databaseName(), second);
        QCOMPARE(data->dbData->recordCount(), 5);
        QCOMPARE(data->dbCat->databaseName(), second);
        QVERIFY(!data->isVisible());
    });
    QVERIFY(m_bed->dialogs.messages.isEmpty());
    // Each choice attaches once, in the order made.
    QCOMPARE(fake.log.filter(QStringLiteral("attach")),
             (QStringList{QStringLiteral("attach ") + first, QStringLiteral("attach ") + second}));
}

void TestAuthoring::brokenFileRefused_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("reported");
    // Each row breaks German.mdb a different way; reported is text the message must contain beside
    // the file's path.
    QTest::newRow("not a database") << "text" << "not a dictionary database";
    QTest::newRow("table missing") << "table" << "TargetLetters";
    QTest::newRow("field missing") << "field" << "Category";
    QTest::newRow("empty file") << "empty" << "Words";
    // A teacher's Access file that is no dictionary (an address book): refused, and left as it was.
    QTest::newRow("Access file without the tables") << "access" << "no such table: Words";
}

void TestAuthoring::brokenFileRefused()
{
    QFETCH(QString, problem);
    QFETCH(QString, reported);
    const QString good = m_bed->path(QStringLiteral("French.mdb"));
    const QString broken = m_bed->path(QStringLiteral("German.mdb"));
    makeDictionary(good, 3);
    QByteArray original;
    if (problem == QLatin1String("text")) {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Word list\nsummer,été\n");
    } else if (problem == QLatin1String("empty")) {
        QFile(broken).open(QIODevice::WriteOnly);
    } else if (problem == QLatin1String("access")) {
        // The fixture is found from TARROW_SOURCE_DIR; if it is absent the row fails when CI is
        // set and is skipped otherwise.
        const QString fixture = QDir(qEnvironmentVariable("TARROW_SOURCE_DIR"))
                                    .absoluteFilePath(QStringLiteral("../shared/fixtures/jet/DateTest.mdb"));
        if (!QFileInfo::exists(fixture)) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(fixture + QLatin1String(" is missing")));
            QSKIP(qPrintable(fixture + QLatin1String(" is missing")));
        }
        QVERIFY(QFile::copy(fixture, broken));
        QFile copy(broken);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Its bytes are kept to check afterwards that refusing the file left it unchanged.
        original = copy.readAll();
    } else {
        // A full dictionary is built and then one table or one column removed, so the file opens
        // as a database but lacks a part the frame checks for.
        makeDictionary(broken, 4);
        testbed::sqlAt(broken, problem == QLatin1String("table") ? QStringLiteral("DROP TABLE TargetLetters")
                                                                  : QStringLiteral("ALTER TABLE Words DROP COLUMN Category"));
    }
    globals().targetLanguageCode = QStringLiteral("XX");

    FakeGame game;
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(game, [&](frmAuth &w) {
        // Refused as the first choice: no data-entry window is made.
        testbed::clickItem(w.fileDict, QStringLiteral("German.mdb"));
        QVERIFY(!game.authoring.dataWindow());
        QCOMPARE(m_bed->dialogs.messages.size(), 1);

        testbed::clickItem(w.fileDict, QStringLiteral("French.mdb"));
        frmData *data = game.authoring.dataWindow();
        QVERIFY(data);
        QCOMPARE(globals().targetLanguageCode, QStringLiteral("FR"));
        // Moving to the second record, home1, lets the test see that a later refusal leaves the
        // data window where it stood rather than reloading it.
        data->dbDataBar->next->click();

        // A refusal after a good choice keeps both controls on French.mdb with its 3 records and
        // current record, and keeps the language code FR.
        testbed::clickItem(w.fileDict, QStringLiteral("German.mdb"));
        QCOMPARE(m_bed->dialogs.messages.size(), 2);
        const QString shown = m_bed->dialogs.messages.last();
        QVERIFY2(shown.contains(broken) && shown.contains(reported), qPrintable(shown));
        QCOMPARE(data->dbData->databaseName(), good);
        QCOMPARE(data->dbCat->databaseName(), good);
        QCOMPARE(data->dbData->recordCount(), 3);
        QCOMPARE(data->dbData->text(QStringLiteral("HomeWord")), QStringLiteral("home1"));
        QCOMPARE(globals().targetLanguageCode, QStringLiteral("FR"));
    });
    // Only the good file is ever attached.
    QCOMPARE(game.log.filter(QStringLiteral("attach")), QStringList{QStringLiteral("attach ") + good});
    if (problem == QLatin1String("access")) {
        QFile kept(broken);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), original);
        // No copy with ".access" appended may be left beside the refused file.
        QVERIFY(!QFileInfo::exists(broken + QLatin1String(".access")));
    }
}

// The authoring window outlives a visit ended with Return: the next visit must get the same object
// with the language option, folder, chosen file and moved position as they were left.
void TestAuthoring::stateKeptAcrossVisits()
{
    QDir(m_bed->folder()).mkpath(QStringLiteral("dicts"));
    const QString folder = QDir::cleanPath(m_bed->path(QStringLiteral("dicts")));
    makeDictionary(folder + QStringLiteral("/French.mdb"), 2);

    FakeGame game;
    game.show();
    QPointer<frmAuth> first;
    QRect place;
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(game, [&](frmAuth &w) {
        first = &w;
        QTest::mouseClick(w.optLang[1], Qt::LeftButton);
        QVERIFY(w.dirDict->setPath(folder));
        testbed::clickItem(w.fileDict, QStringLiteral("French.mdb"));
        w.move(w.pos() + QPoint(30, 20));
        place = w.geometry();
        QTest::mouseClick(w.cmdReturn, Qt::LeftButton);
    });
    // Choosing a side calls ChooseSide at once, before the file is attached; Return calls
    // ReturnFromAuthoring while the window is still shown, and only then does the game resume.
    QCOMPARE(game.log, (QStringList{QStringLiteral("prepare visible=1"), QStringLiteral("side 1"),
                                    QStringLiteral("attach ") + folder + QStringLiteral("/French.mdb"),
                                    QStringLiteral("return auth=1"), QStringLiteral("resume visible=1 auth=0")}));
    QVERIFY(first);
    QVERIFY(!first->isVisible());

    game.log.clear();
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(game, [&](frmAuth &w) {
        QCOMPARE(&w, first.data());
        QVERIFY(w.optLang[1]->isChecked());
        QVERIFY(!w.optLang[0]->isChecked());
        QCOMPARE(w.dirDict->path(), folder);
        QCOMPARE(w.fileDict->currentItem()->text(), QStringLiteral("French.mdb"));
        QCOMPARE(w.geometry(), place);
        QTest::mouseClick(w.optLang[0], Qt::LeftButton);
        QTest::mouseClick(w.cmdReturn, Qt::LeftButton);
    });
    // Nothing is attached this time because no file is clicked, but ChooseSide still runs for the
    // new option.
    QCOMPARE(game.log, (QStringList{QStringLiteral("prepare visible=1"), QStringLiteral("side 0"),
                                    QStringLiteral("return auth=1"), QStringLiteral("resume visible=1 auth=0")}));
}

// Closing with the close box skips ReturnFromAuthoring and drops the authoring window, so the next
// visit starts fresh at the current folder with nothing chosen, while the data window keeps its
// file.
void TestAuthoring::closeBoxGivesFreshWindow()
{
    QDir(m_bed->folder()).mkpath(QStringLiteral("dicts"));
    const QString folder = QDir::cleanPath(m_bed->path(QStringLiteral("dicts")));
    const QString path = folder + QStringLiteral("/French.mdb");
    makeDictionary(path, 2);

    FakeGame game;
    game.show();
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(game, [&](frmAuth &w) {
        QTest::mouseClick(w.optLang[1], Qt::LeftButton);
        QVERIFY(w.dirDict->setPath(folder));
        testbed::clickItem(w.fileDict, QStringLiteral("French.mdb"));
        w.close();
    });
    QVERIFY(!game.log.filter(QStringLiteral("return")).size());
    QCOMPARE(game.log.last(), QStringLiteral("resume visible=1 auth=0"));
    QVERIFY(game.isVisible());
    QVERIFY(!game.authoring.authWindow());
    // The choice lasts after the close box.
    QVERIFY(game.authoring.dataWindow());
    QCOMPARE(game.authoring.dataWindow()->dbData->databaseName(), path);

    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(game, [&](frmAuth &w) {
        QVERIFY(!w.optLang[0]->isChecked());
        QVERIFY(!w.optLang[1]->isChecked());
        QCOMPARE(w.dirDict->path(), QDir::currentPath());
        QVERIFY(!w.fileDict->currentItem());
    });
    QCOMPARE(game.authoring.dataWindow()->dbData->databaseName(), path);
}

// With hasChooseSide false the side options still toggle but ChooseSide is never called, and the
// window takes the configured client size converted from twips.
void TestAuthoring::sideOptionsWithoutChooseSide()
{
    FakeGame game(Setup::NoSideStep);
    m_bed->dialogs.replies << QStringLiteral("quill");
    visit(game, [&](frmAuth &w) {
        QTest::mouseClick(w.optLang[1], Qt::LeftButton);
        QVERIFY(w.optLang[1]->isChecked());
        QCOMPARE(w.size(), QSize(twips(6720), twips(2880)));
    });
    QVERIFY(game.log.filter(QStringLiteral("side")).isEmpty());
}

// The program ends at once, so this runs in a child copy of this test.
void TestAuthoring::nameWithoutMdbEndsProgram()
{
    // The child runs this same binary with only nameWithoutMdbChild and gets the Bed's folder
    // through TARROW_AUTH_CHILD, which both selects the child role and makes FakeGame print what
    // it sees.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARROW_AUTH_CHILD"), m_bed->folder());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("nameWithoutMdbChild")});
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // A normal exit with code 0 is expected even though the child's test function never reaches
    // its end.
    QCOMPARE(child.exitCode(), 0);
    // Every control was pointed at the file before the name was refused; nothing ran after.
    const QString path = m_bed->folder() + QStringLiteral("/Upper.MDB");
    // The output must show, in order, the data control and the attach both on Upper.MDB, then the
    // message with the configured title and badNameMessage.
    QVERIFY2(out.contains(QStringLiteral("data ") + path + QStringLiteral("\nattach ") + path +
                          QStringLiteral("\nmessage GAME|Not a valid database\n")),
             qPrintable(out));
    QVERIFY2(!out.contains(QLatin1String("after")), qPrintable(out));
}

void TestAuthoring::nameWithoutMdbChild()
{
    // Without the variable this slot skips, so an ordinary run of the suite does nothing here.
    const QString folder = qEnvironmentVariable("TARROW_AUTH_CHILD");
    if (folder.isEmpty())
        QSKIP("runs as the child of nameWithoutMdbEndsProgram");
    QVERIFY(QDir::setCurrent(folder));
    // Upper.MDB is a working dictionary with a capitalised extension, so only its name can be what
    // is refused.
    makeDictionary(QStringLiteral("Upper.MDB"), 1);
    // These dialogs print each message box and answer Ok at once, so the parent reads the message
    // from standard output.
    class PrintingDialogs : public testbed::ScriptedDialogs {
    public:
        QMessageBox::StandardButton message(QWidget *, const QString &text, const QString &title,
                                            QMessageBox::StandardButtons, QMessageBox::Icon) override
        {
            std::printf("message %s|%s\n", qPrintable(title), qPrintable(text));
            std::fflush(stdout);
            return QMessageBox::Ok;
        }
    } printing;
    printing.replies << QStringLiteral("quill");
    // The dialogs are in place before the game is made, so the password prompt and the later
    // message both go through this script.
    setDialogs(&printing);
    FakeGame game;
    visit(game, [&](frmAuth &w) {
        testbed::clickItem(w.fileDict, QStringLiteral("Upper.MDB"));
        // Neither "after" line may print: the program must already have ended within the click.
        std::printf("after\n");
    });
    std::printf("after gate\n");
}

QTEST_MAIN(TestAuthoring)
#include "tst_authoring.moc"
