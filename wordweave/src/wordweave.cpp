#include "wordweave.h"

#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "data/pointat.h"
#include "frame.h"
#include "game/lettertable.h"
#include "sound/sound.h"
#include "sound/wordsound.h"
#include "widgets/clickablepicture.h"
#include "widgets/heldkey.h"
#include "widgets/lettergrid.h"
#include "widgets/pictures.h"
#include "widgets/twips.h"
#include "widgets/window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryFile>

#include <algorithm>

namespace wordweave {

namespace {

using tarrow::makeLabel;
using tarrow::makePicture;
using tarrow::namedFont;
using tarrow::twips;
using tarrow::twipsRect;

// "Ransom" where it is installed; else Rampart One, whose letters stand as
// cut-out blocks and stay legible at these sizes. It runs wider, so a little smaller.
const tarrow::FontStandIn kRansom{QStringLiteral("Ransom"), QStringLiteral("Rampart One"), QFont::Decorative, false,
                                  100, 0.82};

QFont ransomFont(double points) { return tarrow::displayFont(kRansom, points, true); }

constexpr int kCellTwips = 352;

tarrow::AuthoringConfig wordweaveAuthoring()
{
    return {.programTitle = QString::fromLatin1(kProgramTitle), .filePattern = QStringLiteral("*Dict.mdb"),
            .dataRecordsetType = 2, .badNameMessage = QStringLiteral("Not a valid database"), .centre = true,
            .editCaption = QStringLiteral("&Edit data"), .editPlace = {5400, 0}, .returnPlace = {4560, 2400},
            .fileDictTop = 240, .hasChooseSide = true};
}

} // namespace

Wordweave::Wordweave(QWidget *parent) : GameWindow(wordweaveAuthoring(), parent)
{
    setObjectName(QStringLiteral("Wordweave"));
    setWindowTitle(QStringLiteral("WORD-WEAVE"));
    setWindowIcon(tarrow::pictureIcon(QStringLiteral(":/frame/chainlink.png")));
    resize(twips(6615), twips(6000));
    setFixedSize(size());
    setFont(namedFont(QStringLiteral("Arial"), 21.75));


    cmdRoll = makeLabel(this, QStringLiteral("cmdRoll"), twipsRect(1695, 120, 3135, 495), ransomFont(21.75),
                        QColor(255, 0, 0), Qt::AlignCenter, QStringLiteral("WORDWEAVE"));
    Image3 = makeAuthoringPicture(QStringLiteral("Image3"), twipsRect(5880, 120, 480, 480));

    txtEnter = new QLineEdit(this);
    txtEnter->setObjectName(QStringLiteral("txtEnter"));
    txtEnter->setGeometry(twipsRect(1800, 720, 4575, 615));
    txtEnter->setAccessibleName(QStringLiteral("Your word"));
    txtEnter->installEventFilter(this);

    Label2 = makeLabel(this, QStringLiteral("Label2"), twipsRect(1800, 1440, 3615, 495), ransomFont(21.75),
                       QColor(0, 192, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label2"));

    grLetters = new tarrow::LetterGrid(this);
    grLetters->setObjectName(QStringLiteral("grLetters"));
    grLetters->setGeometry(twipsRect(240, 1920, 1425, 1410));
    grLetters->setFont(namedFont(QStringLiteral("Arial"), 14.25));
    grLetters->setRows(kGridSize);
    grLetters->setColumns(kGridSize);
    grLetters->setAccessibleName(QStringLiteral("Letter grid: choose a letter to add it to your word"));
    // A click on a cell leaves the keyboard in the entry box, so that the
    // player can go on typing and press Enter; Tab reaches the grid.
    grLetters->setFocusPolicy(Qt::TabFocus);

    txtWordsFound = new QPlainTextEdit(this);
    txtWordsFound->setObjectName(QStringLiteral("txtWordsFound"));
    txtWordsFound->setGeometry(twipsRect(1800, 1920, 4575, 3135));
    txtWordsFound->setFont(namedFont(QStringLiteral("Arial"), 9.75));
    txtWordsFound->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The game writes it; the player reads it.
    txtWordsFound->setReadOnly(true);
    txtWordsFound->setAccessibleName(QStringLiteral("Words found"));

    // Under the dice, which lie above it.
    lblSearch = makeLabel(this, QStringLiteral("lblSearch"), twipsRect(240, 5280, 1455, 615), ransomFont(18),
                          QColor(255, 255, 128), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Searching"));
    lblSearch->hide();
    m_searchFont = lblSearch->font();
    Image1 = makePicture(this, QStringLiteral("Image1"), twipsRect(240, 5280, 480, 480),
                         QStringLiteral(":/frame/dice.png"), QStringLiteral("Deal a new grid"));
    Image2 = makePicture(this, QStringLiteral("Image2"), twipsRect(1800, 5280, 480, 480),
                         QStringLiteral(":/frame/trafficlight.png"), QStringLiteral("Check the word"));
    Image4 = makePicture(this, QStringLiteral("Image4"), twipsRect(2520, 5280, 480, 480),
                         QStringLiteral(":/wordweave/computer.png"), QStringLiteral("Computer's turn"));
    lblCScore = makeLabel(this, QStringLiteral("lblCScore"), twipsRect(3120, 5295, 735, 495), ransomFont(21.75),
                          QColor(192, 0, 192), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0"));
    // Read as the number it shows; what it counts is its description.
    lblCScore->setAccessibleDescription(QStringLiteral("Computer's count"));
    Label3 = makeLabel(this, QStringLiteral("Label3"), twipsRect(3960, 5265, 1215, 495), ransomFont(21.75),
                       QColor(0, 0, 255), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SCORE"));
    lblScore = makeLabel(this, QStringLiteral("lblScore"), twipsRect(5040, 5280, 735, 495), ransomFont(21.75),
                         QColor(0, 128, 0), Qt::AlignCenter, QStringLiteral("0"));
    lblScore->setAccessibleDescription(QStringLiteral("Your score"));
    Image5 = makeExitPicture(QStringLiteral("Image5"), twipsRect(5880, 5280, 480, 480));

    // The keyboard goes round the controls that act, in the order a round is played.
    setTabOrder(txtEnter, grLetters);
    setTabOrder(grLetters, Image2);
    setTabOrder(Image2, Image4);
    setTabOrder(Image4, Image1);
    setTabOrder(Image1, Image3);
    setTabOrder(Image3, Image5);
    setTabOrder(Image5, txtWordsFound);

    const QString dictionary = tarrow::kDefaultDictionary;
    dbWords = new tarrow::DataControl(QStringLiteral("dbWords"), dictionary, QStringLiteral("Default"), 2, this);
    lblWords = dbWords->bindLabel(QStringLiteral("Word"));
    lblWordId = dbWords->bindLabel(QStringLiteral("ID"));
    dbLetters = new tarrow::DataControl(QStringLiteral("dbLetters"), dictionary, m_rules.lookup().letterTable(), 2,
                                        this);
    lblLetters = dbLetters->bindLabel(QStringLiteral("Word"));
    dbUser = new tarrow::DataControl(QStringLiteral("dbUser"), QString::fromLatin1(kUserDictionary),
                                     m_rules.userQuery(), 1, this);
    dbUser->setDictionaryKind(tarrow::DictionaryKind::User);
    lblUser = dbUser->bindLabel(m_rules.userWordField());

    tarrow::setBackgroundPicture(this, QStringLiteral(":/wordweave/background.rgb32"), QColor(8, 14, 64));

    connect(Image1, &tarrow::ClickablePicture::clicked, this, &Wordweave::NewRound);
    connect(Image2, &tarrow::ClickablePicture::clicked, this, &Wordweave::CheckWord);
    connect(Image4, &tarrow::ClickablePicture::clicked, this, &Wordweave::FindAllWords);
    connect(grLetters, &tarrow::LetterGrid::cellChosen, this, &Wordweave::AppendLetter);
}

Wordweave::~Wordweave() = default;

void Wordweave::StartWordweave()
{
    beginSplash(QStringLiteral(":/wordweave/splash.rgb32"), 5985, 3735, QStringLiteral("Wordweave is starting"));

    ReadSettings();
    m_rules.resetLookups();

    grLetters->setCellSize(twips(kCellTwips), twips(kCellTwips));

    tarrow::seedRandomFromTimer();
    LoadLetters();
    RollLetters();
    playsound(QStringLiteral("laser"));

    endSplash(true);
    txtEnter->setFocus();
}

void Wordweave::ReadSettings()
{
    readGameSettings(QStringLiteral("Wordweave.ini"),
                     {QStringLiteral("Password string"), QStringLiteral("Authoring title")},
                     {
                         {QStringLiteral("Words found"), [this](const QString &v) { Label2->setText(v); }},
                         {QStringLiteral("Unknown word"), [this](const QString &v) { m_unknownWordPrompt = v; }},
                     });
}

// Reads the letter table; one that cannot make a grid is refused whole, and
// the letters in memory stay as they were.
void Wordweave::LoadLetters()
{
    const QStringList letters = tarrow::loadLetterTable(*dbLetters, *lblLetters);
    const QString problem = WordweaveRules::letterTableProblem(letters);
    if (!problem.isEmpty())
        throw tarrow::DataError(QStringLiteral("%1: table %2: %3")
                                    .arg(dbLetters->databaseName(), dbLetters->recordSource(), problem));
    m_rules.setLetters(letters);
}

void Wordweave::RollLetters()
{
    m_rules.rollLetters();
    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            grLetters->setCurrentCell(row, column);
            grLetters->setText(m_rules.cell(row, column));
        }
    }
}

void Wordweave::NewRound()
{
    Image1->hide();
    m_rules.newRound();
    lblScore->setText(QStringLiteral("0"));
    lblScore->repaint();
    txtWordsFound->clear();
    txtEnter->clear();
    txtEnter->setFocus();
    lblCScore->setText(QStringLiteral("0"));
    lblCScore->repaint();
    RollLetters();
}

void Wordweave::AppendLetter()
{
    const QString letter = grLetters->text();
    txtEnter->setText(txtEnter->text() + letter);
    playsound(tarrow::letterSoundPath(letter));
}

void Wordweave::SubmitOnEnter() { CheckWord(); }

bool Wordweave::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtEnter && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The Return key and the keypad's Enter are both Enter. Held down,
        // it judges once, as a button acts once, also after the message
        // box that its first press brought up.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!tarrow::isHeldRepeat(key))
                SubmitOnEnter();
            return true;
        }
    }
    return GameWindow::eventFilter(watched, event);
}

void Wordweave::setSearchCaption(const QString &text)
{
    // The stand-in of the display face runs wider than the face the label
    // was sized for: a caption that would be cut is drawn smaller instead.
    QFont font = m_searchFont;
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > lblSearch->contentsRect().width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    lblSearch->setFont(font);
    lblSearch->setText(text);
    lblSearch->repaint();
}

void Wordweave::CheckWord()
{
    m_rules.takeEntry(txtEnter->text());
    const QString &word = m_rules.currentWord();
    if (word.size() < kMinWordLength) {
        tarrow::dialogs().message(this, QStringLiteral("Words must have 3 letters or more!"), programTitle(),
                                  QMessageBox::Ok, QMessageBox::NoIcon);
        playsound(QStringLiteral("wrong"));
        return;
    }
    if (m_rules.currentWordFound())
        return;
    if (!m_rules.canFormCurrentWord())
        return;

    setSearchCaption(QStringLiteral("Searching..."));
    bool inDictionary = false;
    try {
        RunWordQuery(m_rules.lookup().lookupQuery(), {word});
        inDictionary = dbWords->recordCount() > 0;
    } catch (const tarrow::DataError &error) {
        setSearchCaption(QString());
        showError(error.message());
        return;
    }
    if (inDictionary) {
        dbWords->moveFirst();
        setSearchCaption(QString());
        tarrow::playWordRecording(word, lblWordId->text());
        acceptWord();
        return;
    }

    m_rules.lookUpInUserDictionary();
    try {
        RunUserQuery({word});
    } catch (const tarrow::DataError &error) {
        setSearchCaption(QString());
        showError(error.message());
        return;
    }
    if (lblUser->text().isEmpty()) {
        const auto answer = tarrow::dialogs().message(this, m_unknownWordPrompt, programTitle(),
                                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning);
        if (answer != QMessageBox::Yes) {
            setSearchCaption(QString());
            playsound(QStringLiteral("wrong"));
            return;
        }
        try {
            AddUserWord(word);
        } catch (const tarrow::DataError &error) {
            // Not stored, so not accepted: the entry stays for another try.
            setSearchCaption(QString());
            showError(error.message());
            return;
        }
    }
    setSearchCaption(QString());
    acceptWord();
}

// The accepted word leaves the entry, joins the list and scores; the score
// shows once "right" has played.
void Wordweave::acceptWord()
{
    txtEnter->clear();
    txtEnter->setFocus();
    m_rules.acceptCurrentWord();
    txtWordsFound->setPlainText(m_rules.foundText());
    playsound(QStringLiteral("right"));
    lblScore->setText(QString::number(m_rules.playerScore()));
}

void Wordweave::RunWordQuery(const QString &query, const QVariantList &values)
{
    dbWords->setRecordSource(query, values);
    dbWords->refresh();
}

void Wordweave::RunUserQuery(const QVariantList &values)
{
    ensureUserDictionary();
    dbUser->setRecordSource(m_rules.userQuery(), values);
    dbUser->refresh();
}

// The row goes through the table itself: a look-up's result cannot take one.
void Wordweave::AddUserWord(const QString &word)
{
    ensureUserDictionary();
    dbUser->setRecordSource(QStringLiteral("UserWords"));
    dbUser->refresh();
    dbUser->addNew();
    dbUser->setField(m_rules.userWordField(), word);
    try {
        dbUser->update();
    } catch (const tarrow::DataError &) {
        dbUser->cancelUpdate();
        throw;
    }
}

// A missing user dictionary is made empty, and an empty file gets its table.
// A new one is built aside and moved in
// only where no file stands, so a game that made one at the same moment
// keeps its own and its words.
void Wordweave::ensureUserDictionary()
{
    const QString name = QString::fromLatin1(kUserDictionary);
    const QFileInfo existing(tarrow::resolveFileCaseInsensitive(name));
    if (existing.exists()) {
        // An empty file (an interrupted copy, a touch) is no user dictionary yet.
        if (existing.isFile() && existing.size() == 0)
            tarrow::makeUserTableInEmptyFile(existing.filePath());
        return;
    }
    QString fresh;
    {
        QTemporaryFile file(QDir::current().filePath(QStringLiteral(".User.mdb.XXXXXX")));
        if (!file.open())
            throw tarrow::DataError(QStringLiteral("%1: the file does not exist and cannot be made: %2")
                                        .arg(name, file.errorString()));
        file.setAutoRemove(false);
        fresh = file.fileName();
    }
    try {
        tarrow::createUserDictionaryFile(fresh);
    } catch (const tarrow::DataError &) {
        QFile::remove(fresh);
        throw tarrow::DataError(QStringLiteral("%1: the file does not exist and cannot be made").arg(name));
    }
    if (!QFile::rename(fresh, name)) {
        QFile::remove(fresh);
        if (!QFileInfo::exists(name))
            throw tarrow::DataError(QStringLiteral("%1: the file does not exist and cannot be made").arg(name));
    }
}

void Wordweave::FindAllWords()
{
    txtWordsFound->clear();
    Image4->hide();
    lblSearch->show();
    setSearchCaption(QStringLiteral("Searching..."));

    qint64 count = 0;
    bool failed = false;
    try {
        RunWordQuery(m_rules.lookup().listQuery());
        const tarrow::LetterBag bag(m_rules.cells());
        WordScan scan(bag);
        // The count is shown as it rises, but no more often than the screen shows frames.
        const QScreen *shown = screen();
        const double rate = shown && shown->refreshRate() > 1 ? shown->refreshRate() : 60.0;
        const qint64 frameNs = qint64(1e9 / rate);
        QElapsedTimer sinceShown;
        sinceShown.start();
        for (; !dbWords->eof(); dbWords->moveNext()) {
            QString word = lblWords->text();
            if (scan.take(word) && sinceShown.nsecsElapsed() >= frameNs) {
                lblCScore->setText(QString::number(scan.count()));
                lblCScore->repaint();
                sinceShown.restart();
            }
        }
        count = scan.count();
        m_rules.showComputerList(scan.list());
        txtWordsFound->setPlainText(m_rules.foundText());
        if (count > 0) {
            lblCScore->setText(QString::number(count));
            lblCScore->repaint();
        }
    } catch (const tarrow::DataError &error) {
        failed = true;
        // A search that failed lists nothing: the box shows again the words
        // the game holds as found, so that it refuses only what it shows.
        txtWordsFound->setPlainText(m_rules.foundText());
        setSearchCaption(QString());
        showError(error.message());
    }
    setSearchCaption(QString());
    if (!failed)
        playsound(count > m_rules.playerScore() ? QStringLiteral("wrong") : QStringLiteral("right"));
    Image4->show();
    Image1->show();
}

QString Wordweave::dictionaryFile() const { return dbWords->databaseName(); }

QString Wordweave::letterSource() const { return dbLetters->recordSource(); }

void Wordweave::PrepareForAuthoring() { txtEnter->clear(); }

void Wordweave::ChooseSide(int index) { m_rules.lookup().chooseSide(index); }

void Wordweave::ReturnFromAuthoring()
{
    tarrow::WordLookup &lookup = m_rules.lookup();
    lookup.returnFromAuthoring(authoring().targetSideChosen());
    // Read when the authoring window has closed.
    dbLetters->setRecordSource(lookup.letterTable());
    try {
        RunWordQuery(lookup.sideWordListQuery());
    } catch (const tarrow::DataError &error) {
        showError(error.message());
    }
}

void Wordweave::AttachGameDictionary(const QString &path)
{
    const QString wordsBefore = dbWords->recordSource();
    // On a fault both controls stay on the file they had; the caller reports it.
    tarrow::pointControlsAt(
        {dbWords, dbLetters}, path, 2, [this] { dbWords->setRecordSource(QStringLiteral("Default")); },
        [this, &wordsBefore] { dbWords->setRecordSource(wordsBefore); });
}

void Wordweave::ResumeAfterAuthoring()
{
    try {
        LoadLetters();
    } catch (const tarrow::DataError &error) {
        // The grid keeps the letters it has, and the game goes on with them.
        showError(error.message());
        return;
    }
    RollLetters();
}

} // namespace wordweave
