/*
 * Provides the authoring side shared by the games: a password gate, a window for browsing drives,
 * folders and dictionary files, and the hand-off of a chosen dictionary to the data-entry window
 * and the game. Authoring::EnterAuthoring checks the typed password, hides the main window and
 * runs a local event loop until frmAuth emits dismissed, either from a program hide or from its
 * close box. frmAuth forwards its button, option and file choices back to Authoring, which calls
 * the AuthoringGame hooks. FolderList holds the current folder and emits pathChanged. That signal
 * makes frmAuth refill the file list and remember the folder for the selected drive.
 */
#include "authoring/authoring.h"

#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "authoring/dataentry.h"
#include "widgets/dialogs.h"
#include "widgets/twips.h"
#include "authoring/casefold.h"
#include "authoring/password.h"
#include "settings/settings.h"
#include "widgets/heldkey.h"
#include "widgets/splash.h"
#include "widgets/pictures.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStorageInfo>

namespace tarrow {

// A folder that already ends in a slash, such as the root, gets no second one: "/" and "a.mdb"
// give "/a.mdb", while "/home/x" and "a.mdb" give "/home/x/a.mdb".
QString joinDictionaryPath(const QString &folder, const QString &fileName)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

QString languageCodeForDictionary(const QString &fileName)
{
    // Drops the last four characters, taken as the extension, then lowercases: "SpanishDict.mdb"
    // becomes "spanishdict", and the trailing "dict" is then chopped to give "spanish".
    QString name = fileName.left(fileName.size() - 4).toLower();
    if (name.endsWith(QLatin1String("dict")))
        name.chop(4);
    if (name == QLatin1String("french"))
        return QStringLiteral("FR");
    if (name == QLatin1String("spanish"))
        return QStringLiteral("SP");
    if (name == QLatin1String("italian"))
        return QStringLiteral("IT");
    if (name == QLatin1String("german"))
        return QStringLiteral("GR");
    // Any other name gives an empty code, which OpenDictionary takes as no change of target
    // language.
    return QString();
}

bool isUserVolume(const QString &rootPath, const QByteArray &fileSystemType)
{
    // The root filesystem is offered whatever its type.
    if (rootPath == QLatin1String("/"))
        return true;
    // Virtual and system filesystem types that hold no user files; a mount of one of these is
    // refused even when it lies under /home or /mnt.
    static const QByteArray pseudo[] = {"proc",    "sysfs",      "devtmpfs", "devpts",   "tmpfs",     "ramfs",
                                        "cgroup",  "cgroup2",    "securityfs", "debugfs", "tracefs",   "configfs",
                                        "fusectl", "mqueue",     "hugetlbfs", "pstore",   "bpf",       "autofs",
                                        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",   "overlay",   "squashfs",
                                        "fuse.gvfsd-fuse", "fuse.portal"};
    for (const QByteArray &type : pseudo) {
        if (fileSystemType == type)
            return false;
    }
    // Matches the place itself or a path below it, but not a sibling that shares its prefix:
    // "/mnt/usb" passes for "/mnt", "/mntx" does not.
    auto under = [&](const char *place) {
        const QString p = QLatin1String(place);
        return rootPath == p || rootPath.startsWith(p + QLatin1Char('/'));
    };
    return under("/home") || under("/media") || under("/run/media") || under("/mnt");
}

QStringList userVolumes()
{
    QStringList roots;
    // Keeps only valid volumes that pass isUserVolume, in the order the mounted-volume list gives.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && isUserVolume(volume.rootPath(), volume.fileSystemType()))
            roots << volume.rootPath();
    }
    // The root is put at the front if no mounted volume reported it, so driveOf finds a holder for
    // any absolute path.
    if (!roots.contains(QStringLiteral("/")))
        roots.prepend(QStringLiteral("/"));
    // A root reported by more than one mount is listed once.
    roots.removeDuplicates();
    return roots;
}

namespace {

// The drive of a path: the longest root that holds it.
int driveOf(const QStringList &roots, const QString &path)
{
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < roots.size(); ++i) {
        const QString &root = roots[i];
        // The root "/" holds every path; any other root holds itself and the paths below it. With
        // roots "/" and "/home", "/home/ann/x" is held by both, and the longer "/home" wins.
        const bool holds = root == QLatin1String("/") || path == root || path.startsWith(root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    // -1 only when no root holds the path.
    return best;
}

} // namespace

// ---------------------------------------------------------------- FolderList

FolderList::FolderList(QWidget *parent) : QListWidget(parent) {}

// Refuses a missing or unreadable folder before touching the list or m_path, so a caller can fall
// back to another folder.
bool FolderList::setPath(const QString &path)
{
    const QDir dir(path);
    if (!dir.exists() || !dir.isReadable())
        return false;
    // Cleaning turns "/home/ann/../bob/" into "/home/bob", so the chain built by fill and the
    // per-drive memory see one spelling per folder.
    const QString clean = QDir::cleanPath(dir.absolutePath());
    QDir listed(clean);
    listed.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    listed.setSorting(QDir::Name | QDir::IgnoreCase);
    fill(clean, listed.entryList());
    // m_path is set before the signal, so DirectoryChanged reads the new folder through path().
    m_path = clean;
    emit pathChanged();
    return true;
}

void FolderList::fill(const QString &path, const QStringList &subfolders)
{
    clear();
    // The chain of folders from the root, each one step further in.
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // so starts at "/" and grows by one part per step. For "/home/ann" the entries are "/" at
    // depth 0, "home" at 1 and "ann" at 2, then each subfolder at depth 3.
    QString so = QStringLiteral("/");
    auto add = [this](const QString &label, const QString &full, int depth) {
        // The label is indented by two spaces per depth, and the full path is kept under
        // Qt::UserRole, where OpenFolder reads it.
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + label, this);
        item->setData(Qt::UserRole, full);
        return item;
    };
    QListWidgetItem *current = add(QStringLiteral("/"), so, 0);
    int depth = 1;
    for (const QString &part : parts) {
        so = joinDictionaryPath(so, part);
        current = add(part, so, depth++);
    }
    for (const QString &sub : subfolders)
        add(sub, joinDictionaryPath(path, sub), depth);
    // The last entry of the chain, the current folder, is selected; for the root itself that is
    // the "/" entry.
    setCurrentItem(current);
}

// ------------------------------------------------------------------- frmAuth

frmAuth::frmAuth(Authoring &authoring, const AuthoringConfig &config, const AuthoringTexts &texts)
    : QWidget(nullptr, Qt::Window), m_authoring(authoring), m_centre(config.centre)
{
    setObjectName(QStringLiteral("frmAuth"));
    setWindowTitle(texts.caption);
    setWindowIcon(pictureIcon(QStringLiteral(":/frame/pen.png")));
    // Sizes and places are given in twips and converted by twips and twipsRect; the client size,
    // fileDictTop and the button places come from the game's config.
    resize(twips(config.clientSize.width()), twips(config.clientSize.height()));

    lblSeldict = new QLabel(texts.selectDictionary, this);
    lblSeldict->setObjectName(QStringLiteral("lblSeldict"));
    lblSeldict->setGeometry(twipsRect(960, 120, 2295, 255));

    fileframe = new QGroupBox(this);
    fileframe->setObjectName(QStringLiteral("fileframe"));
    fileframe->setGeometry(twipsRect(120, 480, 3735, 2175));

    driveDict = new QComboBox(fileframe);
    driveDict->setObjectName(QStringLiteral("driveDict"));
    driveDict->setGeometry(twipsRect(120, 240, 2055, 315));

    dirDict = new FolderList(fileframe);
    dirDict->setObjectName(QStringLiteral("dirDict"));
    dirDict->setGeometry(twipsRect(120, 600, 2055, 1380));

    fileDict = new QListWidget(fileframe);
    fileDict->setObjectName(QStringLiteral("fileDict"));
    fileDict->setGeometry(twipsRect(2280, config.fileDictTop, 1215, 1815));

    lanframe = new QGroupBox(texts.languageFrame, this);
    lanframe->setObjectName(QStringLiteral("lanframe"));
    lanframe->setGeometry(twipsRect(4080, 720, 2415, 1455));

    optLang[0] = new QRadioButton(texts.home, lanframe);
    optLang[0]->setObjectName(QStringLiteral("optLang_0"));
    optLang[0]->setGeometry(twipsRect(240, 360, 1695, 375));
    optLang[1] = new QRadioButton(texts.target, lanframe);
    optLang[1]->setObjectName(QStringLiteral("optLang_1"));
    optLang[1]->setGeometry(twipsRect(240, 840, 1815, 495));

    cmdReturn = new QPushButton(QStringLiteral("&Return"), this);
    cmdReturn->setObjectName(QStringLiteral("cmdReturn"));
    cmdReturn->setGeometry(twipsRect(config.returnPlace.x(), config.returnPlace.y(), 1215, 495));

    cmdEdit = new QPushButton(config.editCaption, this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdEdit->setGeometry(twipsRect(config.editPlace.x(), config.editPlace.y(), 1215, 495));
    cmdEdit->hide();

    // Tab runs from Return through the drive, folder and file lists to the two options, then to
    // the edit button.
    setTabOrder(cmdReturn, driveDict);
    setTabOrder(driveDict, dirDict);
    setTabOrder(dirDict, fileDict);
    setTabOrder(fileDict, optLang[0]);
    setTabOrder(optLang[0], optLang[1]);
    setTabOrder(optLang[1], cmdEdit);

    // The lists start at the program's current drive and folder.
    const QStringList drives = userVolumes();
    for (const QString &root : drives)
        driveDict->addItem(root, root);
    // These steps run before the signals are connected below, so selecting the starting drive does
    // not call DriveChanged.
    const QString here = QDir::currentPath();
    m_driveIndex = driveOf(drives, here);
    driveDict->setCurrentIndex(m_driveIndex);
    // The starting folder is remembered for its drive, so switching away and back returns to it.
    if (m_driveIndex >= 0)
        m_driveFolders[drives[m_driveIndex]] = here;

    // pathChanged drives DirectoryChanged, so every successful setPath refills fileDict, including
    // the first one below.
    connect(dirDict, &FolderList::pathChanged, this, &frmAuth::DirectoryChanged);
    connect(dirDict, &QListWidget::itemActivated, this, &frmAuth::OpenFolder);
    connect(driveDict, &QComboBox::currentIndexChanged, this, &frmAuth::DriveChanged);
    connect(fileDict, &QListWidget::itemClicked, this, &frmAuth::OpenDictionary);
    // Enter on the highlighted file chooses it as a click does.
    fileDict->installEventFilter(this);
    connect(cmdReturn, &QPushButton::clicked, this, &frmAuth::Return);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAuth::OpenDataEntry);
    // Each option passes its index: 0 for home, 1 for target.
    for (int i = 0; i < 2; ++i)
        connect(optLang[i], &QRadioButton::clicked, this, [this, i] { SideChosen(i); });

    // Runs after the connections so that the first file list is filled through DirectoryChanged;
    // on failure the lists stay empty and a warning names the folder.
    if (!dirDict->setPath(here))
        cannotRead(QStringLiteral("folder"), here);

    InitAuthoring();
}

void frmAuth::InitAuthoring()
{
    // Centres when the config asks; otherwise the window is placed at a fixed twip offset from the
    // primary screen's top-left corner, and with no primary screen it is not moved.
    if (m_centre)
        centreOnScreen(*this);
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QRect(screen->geometry().topLeft() + QPoint(twips(1920), twips(3735)), size()));
}

void frmAuth::cannotRead(const QString &what, const QString &path)
{
    dialogs().message(this, QStringLiteral("The %1 \"%2\" cannot be read.").arg(what, path),
                      m_authoring.config().programTitle, QMessageBox::Ok, QMessageBox::Warning);
}

void frmAuth::DriveChanged()
{
    const int index = driveDict->currentIndex();
    // -1 comes from an empty combo, and the current index means there is no real change.
    if (index < 0 || index == m_driveIndex)
        return;
    const QString root = driveDict->itemData(index).toString();
    const auto remembered = m_driveFolders.find(root);
    // A drive seen before reopens at its last folder; otherwise it opens at its root.
    const QString folder = remembered != m_driveFolders.end() ? remembered->second : root;
    // Tries the remembered folder first, then the root if that differs. The drive choice is undone
    // only if both fail: a remembered "/media/usb/x" that has gone falls back to "/media/usb".
    if (!dirDict->setPath(folder) && (folder == root || !dirDict->setPath(root))) {
        // The lists stay where they were.
        const QSignalBlocker block(driveDict);
        driveDict->setCurrentIndex(m_driveIndex);
        cannotRead(QStringLiteral("drive"), root);
        return;
    }
    // Updated only on success; a failed switch leaves the index on the previous drive.
    m_driveIndex = index;
}

void frmAuth::OpenFolder(QListWidgetItem *item)
{
    const QString folder = item->data(Qt::UserRole).toString();
    // Activating the current folder does nothing, so the list is not rebuilt.
    if (folder == dirDict->path())
        return;
    // Any entry goes through setPath, whether up the chain or down into a subfolder; a failure
    // leaves the list as it was.
    if (!dirDict->setPath(folder))
        cannotRead(QStringLiteral("folder"), folder);
}

void frmAuth::DirectoryChanged()
{
    // Records the new folder for the selected drive; DriveChanged reopens it on the next switch
    // back to that drive.
    if (m_driveIndex >= 0)
        m_driveFolders[driveDict->itemData(m_driveIndex).toString()] = dirDict->path();
    QDir dir(dirDict->path());
    // Lists only files that match the game's filePattern, sorted by name with case ignored, and
    // rebuilds the list from scratch on each folder change.
    dir.setNameFilters({m_authoring.config().filePattern});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    fileDict->clear();
    fileDict->addItems(dir.entryList());
}

void frmAuth::OpenDictionary()
{
    // Uses the current item, so Enter and a click both act on the highlighted file; with none
    // highlighted nothing happens.
    const QListWidgetItem *item = fileDict->currentItem();
    if (!item)
        return;
    m_authoring.OpenDictionary(dirDict->path(), item->text());
}

bool frmAuth::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fileDict && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        const int key = press->key();
        // Return and Enter on the file list are consumed here, so the list's own handling of these
        // keys never runs.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Held down, it chooses once.
            if (!isHeldRepeat(press))
                OpenDictionary();
            // The key is eaten even for a held repeat, so a repeat does nothing at all.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// These slots only forward to Authoring, which owns the game hooks and the data-entry window.
void frmAuth::OpenDataEntry() { m_authoring.OpenDataEntry(); }

void frmAuth::Return() { m_authoring.Return(); }

void frmAuth::SideChosen(int index) { m_authoring.SideChosen(index); }

void frmAuth::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window gets a hide from the window system; that is no dismissal.
    if (!event->spontaneous())
        emit dismissed();
}

void frmAuth::closeEvent(QCloseEvent *event)
{
    // Set before the signal, so EnterAuthoring, woken by dismissed, sees that the close box was
    // used and discards the window.
    m_closedByCloseBox = true;
    event->accept();
    emit dismissed();
}

// ----------------------------------------------------------------- Authoring

Authoring::Authoring(QWidget &mainWindow, AuthoringGame &game, AuthoringConfig config)
    : m_main(mainWindow), m_game(game), m_config(std::move(config))
{
}

Authoring::~Authoring()
{
    // data() is null if a window was already destroyed, and deleting null does nothing.
    delete m_auth.data();
    delete m_data.data();
}

// False when no authoring window exists, as before the first visit or after its close box was
// used.
bool Authoring::targetSideChosen() const { return m_auth && m_auth->optLang[1]->isChecked(); }

QString Authoring::unusablePasswordMessage(PasswordHashProblem problem) const
{
    const QString file = m_passwordSettingsFile.isEmpty() ? QStringLiteral("the settings file")
                                                          : QStringLiteral("the settings file \"%1\"").arg(m_passwordSettingsFile);
    // The reason depends on the problem: too many rounds names the kMaxPasswordIterations limit,
    // and any other problem spells out the expected layout.
    const QString why =
        problem == PasswordHashProblem::TooManyRounds
            ? QStringLiteral("asks for more than %1 rounds, which would keep the game waiting too long at every try")
                  .arg(kMaxPasswordIterations)
            : QStringLiteral("is malformed: it must read pbkdf2-sha256$<rounds>$<salt in hex>$<hash in hex>");
    return QStringLiteral("The password setting cannot be used: the key \"%1\" in %2 %3.\n\n"
                          "No password opens the authoring window until the setting is mended.")
        .arg(QString::fromLatin1(kPasswordHashKey), file, why);
}

void Authoring::EnterAuthoring()
{
    // m_inGate keeps a second click from opening another gate while the event loop below runs.
    if (m_inGate)
        return;
    const QString reply = dialogs().input(&m_main, m_game.passwordPrompt(), m_game.authoringTitle(), true);
    // An empty reply leaves without any message.
    if (reply.isEmpty())
        return;
    // A setting that no password can meet still refuses every one, but the
    // teacher who tries is told why, and where to mend it.
    const PasswordHashProblem problem = passwordHashProblem(m_passwordHash);
    if (problem != PasswordHashProblem::None) {
        dialogs().message(&m_main, unusablePasswordMessage(problem), m_config.programTitle, QMessageBox::Ok,
                          QMessageBox::Warning);
        return;
    }
    // The reply is case-folded before the check, so "Secret" and "SECRET" both match a hash made
    // from the folded text; a wrong password is refused silently.
    if (!passwordMatches(foldCase(reply), m_passwordHash))
        return;

    // From here the gate stays held until the loop returns and the main window shows again.
    m_inGate = true;
    m_game.PrepareForAuthoring();
    m_main.hide();

    // The window is made once and kept while hidden, so its drive, folder and option state carry
    // over between visits.
    if (!m_auth)
        m_auth = new frmAuth(*this, m_config, m_texts);
    frmAuth *window = m_auth;
    // The local loop blocks here until frmAuth emits dismissed, while events still flow; the
    // connection is removed afterwards, so only the current visit's loop is ever connected.
    QEventLoop loop;
    const auto done = connect(window, &frmAuth::dismissed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    loop.exec();
    disconnect(done);
    // m_auth is a QPointer, so it reads null if the window was destroyed while the loop ran.
    if (m_auth && m_auth->closedByCloseBox()) {
        // The close box unloads the window: the next visit starts afresh.
        m_auth->deleteLater();
        m_auth = nullptr;
    }

    // The main window shows before m_inGate clears and before ResumeAfterAuthoring runs, which is
    // the order the hook expects.
    m_main.show();
    m_inGate = false;
    m_game.ResumeAfterAuthoring();
}

void Authoring::OpenDictionary(const QString &folder, const QString &fileName)
{
    const QString path = joinDictionaryPath(folder, fileName);
    // Messages are parented to the authoring window when it exists, otherwise to the main window.
    QWidget *parent = m_auth ? static_cast<QWidget *>(m_auth) : &m_main;
    if (!fileName.endsWith(QLatin1String(".mdb"))) {
        // Every control is given the name first, as for any choice; whether
        // the file opens no longer matters, since the program ends here.
        try {
            if (!m_data)
                m_data = new frmData(m_config.programTitle);
            m_data->pointAt(path, m_config.dataRecordsetType);
            m_game.AttachGameDictionary(path);
        } catch (const DataError &) {
        }
        dialogs().message(parent, m_config.badNameMessage, m_config.programTitle, QMessageBox::Ok,
                          QMessageBox::NoIcon);
        ExitGame();
    }
    // A file that is no dictionary is refused before any control is touched.
    const QString problem = dictionaryFileProblem(path);
    // A non-empty problem text is shown under the path, and nothing changes.
    if (!problem.isEmpty()) {
        dialogs().message(parent, QStringLiteral("\"%1\" cannot be used as a dictionary.\n\n%2").arg(path, problem),
                          m_config.programTitle, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // The file may still fail to open for writing, or change under us: then
    // the data-entry window goes back to the file it had.
    const bool hadDataWindow = m_data;
    // The old database name and recordset kind are read before pointAt changes them, so that they
    // can be restored.
    const QString oldPath = hadDataWindow ? m_data->dbData->databaseName() : QString();
    const int oldKind = hadDataWindow ? m_data->dbData->recordsetType() : 0;
    try {
        if (!m_data)
            m_data = new frmData(m_config.programTitle);
        m_data->pointAt(path, m_config.dataRecordsetType);
        m_game.AttachGameDictionary(path);
    } catch (const DataError &error) {
        // A window made just now for this attempt is discarded; an older one is pointed back at
        // its previous file.
        if (!hadDataWindow) {
            delete m_data;
            m_data = nullptr;
        } else {
            try {
                m_data->pointAt(oldPath, oldKind);
            } catch (const DataError &) {
                // Its controls still name the old file; they open it when next refreshed.
            }
        }
        // The DataError's own message is shown only after the rollback.
        dialogs().message(parent, error.message(), m_config.programTitle, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Only after success does the file name set the target language: "GermanDict.mdb" sets "GR",
    // and an unlisted name keeps the current code.
    const QString code = languageCodeForDictionary(fileName);
    if (!code.isEmpty())
        globals().targetLanguageCode = code;
}

void Authoring::OpenDataEntry()
{
    // With no dictionary chosen yet, a fresh data window is made without pointing it at any file.
    if (!m_data)
        m_data = new frmData(m_config.programTitle);
    // m_data is tested again after showModal returns because the QPointer reads null if the window
    // was destroyed meanwhile.
    m_data->showModal();
    if (m_data && m_data->closedByCloseBox()) {
        // Its close box unloads it; the next dictionary choice makes a new one.
        m_data->deleteLater();
        m_data = nullptr;
    }
}

void Authoring::Return()
{
    // The game hook runs before the hide; the hide then makes frmAuth emit dismissed, which ends
    // the loop in EnterAuthoring.
    m_game.ReturnFromAuthoring();
    if (m_auth)
        m_auth->hide();
}

void Authoring::SideChosen(int index)
{
    // Without hasChooseSide a click only changes which option is checked, and targetSideChosen
    // reads that.
    if (m_config.hasChooseSide)
        m_game.ChooseSide(index);
}

} // namespace tarrow
