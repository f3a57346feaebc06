/*
 * Builds the hangman game's fixed-size window and mirrors the game held in m_rules, which keeps
 * the level, the letter table, the candidate list, the drawn word and the scores. StartHangman
 * must run first: it reads the settings and the letter table and lays out the board, because
 * LayoutBoard sizes the grid from m_rules' letter count. NewWord builds the candidate list on
 * first need from a level query on dbLetters, draws a row and moves the control there, so
 * lblHome's text becomes the word. A pick on the grid then runs LetterChosen, GuessLetter and
 * finishWord in that order, updating the word row, gallows and score. ChooseSide,
 * AttachGameDictionary and the return from authoring drop the list, so the next word is drawn from
 * the file and side then in force.
 */
#include "frmhangman.h"

#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "data/pointat.h"
#include "frame.h"
#include "game/lettertable.h"
#include "settings/settings.h"
#include "sound/sound.h"
#include "sound/wordsound.h"
#include "widgets/clickablepicture.h"
#include "widgets/lettergrid.h"
#include "widgets/pictures.h"
#include "widgets/twips.h"
#include "widgets/window.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>


namespace hangman {

namespace {

using tarrow::makeLabel;
using tarrow::makePicture;
using tarrow::namedFont;
using tarrow::twips;
using tarrow::twipsRect;

// The colour of the score and level captions and of the two counts.
const QColor kPaleYellow(255, 255, 192);

// "Playbill" where it is installed; else a bold slab serif squeezed to a
// similar narrow width, its taller line centred in the caption's box so that
// the letters keep their size and stay whole.
const tarrow::FontStandIn kPlaybill{QStringLiteral("Playbill"), QStringLiteral("Roboto Slab"), QFont::Serif, true, 58, 0.9};

QFont posterFont(double points) { return tarrow::displayFont(kPlaybill, points); }

// The font check runs only on the first call and is kept for every later caption in the process.
Qt::Alignment posterAlignment(Qt::Alignment horizontal)
{
    static const bool hasPlaybill = tarrow::hasFamily(kPlaybill.family);
    return horizontal | (hasPlaybill ? Qt::AlignTop : Qt::AlignVCenter);
}

// The window's authoring settings: dictionaries are chosen among .mdb files, the data controls use
// recordset type 1, and the window is not centred.
tarrow::AuthoringConfig hangmanAuthoring()
{
    return {.programTitle = QString::fromLatin1(kProgramTitle), .filePattern = QStringLiteral("*.mdb"),
            .dataRecordsetType = 1, .badNameMessage = QStringLiteral("Not a valid database"), .centre = false};
}

} // namespace

frmHangman::frmHangman(QWidget *parent) : GameWindow(hangmanAuthoring(), parent)
{
    setObjectName(QStringLiteral("frmHangman"));
    setWindowTitle(QStringLiteral("Hangman"));
    setWindowIcon(tarrow::pictureIcon(QStringLiteral(":/hangman/face64.png")));
    setGeometry(twipsRect(1005, 3480, 7920, 6855));
    // Every child is placed at a fixed twips position, so the window takes no other size.
    setFixedSize(size());

    // Created first so that it lies behind the board.
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    // Zero-sized here; LayoutBoard gives it the grid's size. Placed at 240,1680 against the grid's
    // 120,1560, it shows 120 twips below and to the right of the board.
    Shape2->setGeometry(twipsRect(240, 1680, 0, 0));
    QPalette shadow = Shape2->palette();
    shadow.setColor(QPalette::Window, Qt::black);
    Shape2->setPalette(shadow);
    Shape2->setAutoFillBackground(true);

    lblTitle = makeLabel(this, "lblTitle", twipsRect(750, 75, 6735, 855), posterFont(48), QColor(192, 0, 0),
                         posterAlignment(Qt::AlignHCenter), QStringLiteral("HANGMAN"));
    Image2 = makeAuthoringPicture(QStringLiteral("Image2"), twipsRect(7080, 240, 480, 480));
    lblword = makeLabel(this, "lblword", twipsRect(360, 840, 2535, 495), namedFont(QStringLiteral("Arial"), 15.75, true),
                        Qt::white, Qt::AlignHCenter | Qt::AlignTop);
    // The changing labels are read as what they show; their purpose is their description.
    lblword->setAccessibleDescription(QStringLiteral("The word to guess, a question mark for each letter not found"));

    grLetters = new tarrow::LetterGrid(this);
    grLetters->setObjectName(QStringLiteral("grLetters"));
    grLetters->move(twips(120), twips(1560));
    grLetters->setFont(namedFont(QStringLiteral("Arial"), 14.25));
    // No word is in play until the first new word.
    grLetters->setEnabled(false);

    // One label per gallows stage, all stacked on the same place and hidden; showGallows shows one
    // and loads its picture on first use.
    for (int k = 0; k < int(Picture1.size()); ++k) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Picture1_%1").arg(k));
        picture->setGeometry(twipsRect(3600, 1200, 3900, 3900));
        QPalette navy = picture->palette();
        navy.setColor(QPalette::Window, QColor(0, 0, 64));
        picture->setPalette(navy);
        picture->setAutoFillBackground(true);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->hide();
        Picture1[k] = picture;
    }

    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    lblScTit = makeLabel(this, "lblScTit", twipsRect(120, 3600, 855, 615), posterFont(27.75), QColor(255, 0, 0), posterAlignment(Qt::AlignLeft),
                         QStringLiteral("Score"));
    lblHang = makeLabel(this, "lblHang", twipsRect(135, 4200, 1575, 495), posterFont(24), kPaleYellow, posterAlignment(Qt::AlignLeft),
                        QStringLiteral("Hanged"));
    losses = makeLabel(this, "losses", twipsRect(2040, 4200, 975, 495),
                       namedFont(QStringLiteral("Times New Roman"), 24), kPaleYellow, topLeft);
    losses->setAccessibleDescription(QStringLiteral("Words lost"));
    lblScore = makeLabel(this, "lblScore", twipsRect(120, 4800, 1575, 495), posterFont(24), kPaleYellow, posterAlignment(Qt::AlignLeft),
                         QStringLiteral("Reprieved"));
    wins = makeLabel(this, "wins", twipsRect(2055, 4800, 975, 495), namedFont(QStringLiteral("Times New Roman"), 24),
                     kPaleYellow, topLeft);
    wins->setAccessibleDescription(QStringLiteral("Words solved"));
    Label1 = makeLabel(this, "Label1", twipsRect(240, 5400, 615, 375), posterFont(21.75), kPaleYellow, posterAlignment(Qt::AlignLeft),
                       QStringLiteral("Level"));

    for (int k = 0; k < 10; ++k) {
        // The level markers sit 360 twips apart from 840, so marker 3 is at 1920. A face and a
        // grave share each place, updatelev shows one of the two, and a click on either selects
        // that level.
        const QRect place = twipsRect(840 + 360 * k, 5400, 480, 480);
        const QString name = QStringLiteral("Level %1").arg(k);
        Image4[k] = makePicture(this, QStringLiteral("Image4_%1").arg(k), place, QStringLiteral(":/hangman/face.png"), name);
        Image5[k] = makePicture(this, QStringLiteral("Image5_%1").arg(k), place, QStringLiteral(":/hangman/grave.png"), name);
        connect(Image4[k], &tarrow::ClickablePicture::clicked, this, [this, k] { SelectLevel(k); });
        connect(Image5[k], &tarrow::ClickablePicture::clicked, this, [this, k] { SelectLevel(k); });
    }
    Image1 = makePicture(this, QStringLiteral("Image1"), twipsRect(6465, 6000, 480, 480),
                       QStringLiteral(":/frame/trafficlight.png"), QStringLiteral("New word"));
    Image3 = makeExitPicture(QStringLiteral("Image3"), twipsRect(7200, 6000, 480, 480));

    // dbLetters serves, in turn, the letter table, the start-up word query and each level's
    // candidate list. dbWavs serves the look-up of a word's recording.
    dbLetters = new tarrow::DataControl(QStringLiteral("dbLetters"), tarrow::kDefaultDictionary, QStringLiteral("Default"), 1, this);
    lblHome = dbLetters->bindLabel(QStringLiteral("Word"));
    // Every level's list reads the side's whole word index (some 20 MB at
    // 600,000 words); kept in memory from the start's list on, a level change
    // reads no page from the file.
    dbLetters->setPageCacheKiB(64 * 1024);
    dbWavs = new tarrow::DataControl(QStringLiteral("dbWavs"), tarrow::kDefaultDictionary, QStringLiteral("HomeLetters"), 1, this);
    lblWavs = dbWavs->bindLabel(QStringLiteral("ID"));

    tarrow::setBackgroundPicture(this, QStringLiteral(":/hangman/background.rgb32"), QColor(74, 30, 20));

    connect(Image1, &tarrow::ClickablePicture::clicked, this, &frmHangman::NewWord);
    // A click on the traffic light draws a new word; a grid pick is checked as a letter.
    connect(grLetters, &tarrow::LetterGrid::cellChosen, this, &frmHangman::LetterChosen);
}

frmHangman::~frmHangman() = default;

// Shows faces up to and including the level and graves above it. At level 3, markers 0 to 3 show
// faces and 4 to 9 show graves. A negative level shows only graves, and one above 9 only faces,
// because the first loop starts at 0 at least and the second stops at 9.
void frmHangman::updatelev()
{
    const int level = m_rules.level();
    for (int i = std::max(level, 0); i <= 9; ++i) {
        Image5[i]->setVisible(true);
        Image4[i]->setVisible(false);
    }
    for (int i = 0; i <= std::min(level, 9); ++i) {
        Image5[i]->setVisible(false);
        Image4[i]->setVisible(true);
    }
}

void frmHangman::StartHangman()
{
    // The random source is seeded before m_rules starts, and the markers then show the starting
    // level.
    tarrow::seedRandomFromTimer();
    m_rules.start();
    updatelev();

    beginSplash(QStringLiteral(":/hangman/splash.rgb32"), 5985, 3735, QStringLiteral("Hangman is starting"));

    ReadSettings();
    // Set before LoadLetters, which picks its tables from the side.
    tarrow::globals().languageSide = QStringLiteral("home");
    LoadLetters();
    LayoutBoard();
    // LayoutBoard resizes the shadow; lowering it keeps it under its sibling widgets.
    Shape2->lower();

    endSplash(false);
}

void frmHangman::ReadSettings()
{
    // Each listed key found in Hangman.ini replaces the text of the caption its handler names.
    readGameSettings(QStringLiteral("Hangman.ini"), {QStringLiteral("Password label"), QStringLiteral("Author name")},
                     {
                         {QStringLiteral("Level slider caption"), [this](const QString &v) { Label1->setText(v); }},
                         {QStringLiteral("Score frame"), [this](const QString &v) { lblScTit->setText(v); }},
                         {QStringLiteral("Hanged label"), [this](const QString &v) { lblHang->setText(v); }},
                         {QStringLiteral("Reprieved label"), [this](const QString &v) { lblScore->setText(v); }},
                     });
}

// Two queries on one control, in order: the side's letter table is read into m_rules first, then
// the control is left on the refreshed start-up word query. A DataError from either goes to the
// caller.
void frmHangman::LoadLetters()
{
    const QString side = tarrow::globals().languageSide;
    dbLetters->setRecordSource(side == QLatin1String("home") ? QStringLiteral("HomeLetters")
                                                             : QStringLiteral("TargetLetters"));
    // The candidate list goes with the letters.
    m_rules.setLetters(tarrow::loadLetterTable(*dbLetters, *lblHome));
    dbLetters->setRecordSource(startupWordQuery(side));
    dbLetters->refresh();
}

void frmHangman::LayoutBoard()
{
    // The board's size, grid and below-board shift come from the letter count. The labels, markers
    // and counts keep their x and take their tops from the shift.
    const BoardLayout layout = boardLayout(m_rules.letterCount());
    grLetters->resize(twips(layout.width), twips(layout.height));
    Shape2->resize(grLetters->width(), grLetters->height());
    grLetters->setColumns(layout.columns);
    grLetters->setRows(layout.rows);

    const BelowBoardTops tops = belowBoardTops(layout.shift);
    lblScTit->move(lblScTit->x(), twips(tops.scoreTitle));
    lblHang->move(lblHang->x(), twips(tops.hanged));
    lblScore->move(lblScore->x(), twips(tops.reprieved));
    Label1->move(Label1->x(), twips(tops.level));
    for (int k = 0; k < 10; ++k) {
        Image4[k]->move(Image4[k]->x(), twips(tops.level));
        Image5[k]->move(Image5[k]->x(), twips(tops.level));
    }
    wins->move(wins->x(), twips(tops.reprieved));
    losses->move(losses->x(), twips(tops.hanged));

    grLetters->setCellSize(twips(kCellTwips), twips(kCellTwips));
    // Fills every cell row by row with the alphabet's letter for that row and column.
    for (int r = 0; r < layout.rows; ++r) {
        for (int j = 0; j < layout.columns; ++j) {
            grLetters->setCurrentCell(r, j);
            grLetters->setText(boardCellText(m_rules.alphabet(), r, j, layout.columns));
        }
    }
}

void frmHangman::SelectLevel(int k)
{
    m_rules.selectLevel(k);
    updatelev();
}

// Runs the level's query and hands each row's word field to m_rules as UTF-8 bytes read straight
// from the control. beginList gets the row count before any row is offered.
void frmHangman::buildCandidateList()
{
    dbLetters->setRecordSource(levelWordQuery(tarrow::globals().languageSide, m_rules.level()));
    dbLetters->refresh();
    const int rows = dbLetters->recordCount();
    m_rules.beginList(rows);
    // Every row is read as the control holds it: a list of many thousand
    // words is sorted in a few milliseconds, with no move and no QString a row.
    const int column = dbLetters->fieldIndex(lblHome->field());
    for (int row = 0; row < rows; ++row)
        m_rules.offerRow(dbLetters->utf8At(row, column));
}

// Clears the last word's state and board before anything can fail, so an error still leaves stage
// 0 of the gallows and an enabled grid, which stopPlay then disables.
void frmHangman::NewWord()
{
    m_rules.stopPlay();
    LayoutBoard();
    grLetters->setEnabled(true);
    for (QLabel *picture : Picture1)
        picture->setVisible(false);
    showGallows(0);

    try {
        if (m_rules.needsList())
            buildCandidateList();
        if (!m_rules.hasPlayableWord()) {
            stopPlay();
            // The longest length is the level plus 4: at level 2 the message reads 3 to 6 letters.
            showError(QStringLiteral("The dictionary has no word of 3 to %1 letters to play.").arg(m_rules.level() + 4));
            return;
        }
        const int row = m_rules.drawRow(tarrow::rnd());
        // Moves the control to the drawn row so that lblHome holds the word that playWord reads.
        dbLetters->moveFirst();
        dbLetters->move(row);
    } catch (const tarrow::DataError &error) {
        stopPlay();
        // The list may be half built or taken from a failed query; dropping it makes the next
        // NewWord build it again.
        m_rules.dropList();
        showError(error.message());
        return;
    }
    m_rules.playWord(lblHome->text());
    lblword->setText(m_rules.row());
}

// No word can be played: the board takes no letters and the word row is empty.
void frmHangman::stopPlay()
{
    m_rules.stopPlay();
    grLetters->setEnabled(false);
    for (QLabel *picture : Picture1)
        picture->setVisible(false);
    lblword->clear();
}

// The gallows pictures are read when first shown, which keeps them out of the start-up.
void frmHangman::showGallows(int k)
{
    // A null pixmap marks a stage not yet loaded, so each picture is read at most once.
    if (Picture1[k]->pixmap().isNull())
        Picture1[k]->setPixmap(tarrow::picturePixmap(QStringLiteral(":/hangman/gallows%1.png").arg(k)));
    Picture1[k]->setVisible(true);
}

void frmHangman::LetterChosen()
{
    const QString letter = grLetters->text();
    // Blank cells of the board, and cells already cleared after a pick, carry no letter.
    if (letter.isEmpty() || letter == QLatin1String(" "))
        return;
    // A pick with no word in play (none drawn yet) changes nothing.
    if (!m_rules.takesLetters())
        return;
    playsound(tarrow::letterSoundPath(letter));
    GuessLetter(letter);
    // Emptying the cell makes a second pick of the same letter return at the check above.
    grLetters->setText(QString());
}

void frmHangman::GuessLetter(const QString &letter)
{
    // The count before the guess tells whether it was wrong, and which gallows picture to hide.
    const int before = m_rules.wrongGuesses();
    const HangmanRules::Guess guess = m_rules.guess(letter);
    const QString row = m_rules.row();
    if (row != lblword->text()) {
        lblword->setText(row);
        // Paints the row at once, rather than at the next pass of the event loop.
        lblword->repaint();
    }
    if (m_rules.wrongGuesses() != before) {
        Picture1[before]->setVisible(false);
        // Clamped to the last picture, so with N stages any wrong count of N-1 or more shows the
        // last one.
        showGallows(std::min(m_rules.wrongGuesses(), int(Picture1.size()) - 1));
    }
    if (guess.state != WordState::Going)
        finishWord(guess.state == WordState::Solved);
}

void frmHangman::finishWord(bool solved)
{
    const QString word = m_rules.word();
    if (solved) {
        wins->setText(QString::number(m_rules.reprievedCount()));
        wins->repaint();
    } else {
        losses->setText(QString::number(m_rules.hangedCount()));
        losses->repaint();
        // A lost word is shown whole; a solved one already is.
        lblword->setText(word);
        lblword->repaint();
    }
    grLetters->setEnabled(false);
    playsound(solved ? QStringLiteral("right") : QStringLiteral("wrong"));
    playWordRecording(word);
}

// A failed look-up is reported and play goes on without the recording.
void frmHangman::playWordRecording(const QString &word)
{
    try {
        tarrow::playWordRecording(*dbWavs, *lblWavs, wordIdQuery(tarrow::globals().languageSide), word);
    } catch (const tarrow::DataError &error) {
        showError(error.message());
    }
}

QString frmHangman::dictionaryFile() const { return dbLetters->databaseName(); }

void frmHangman::ChooseSide(int index)
{
    // Index 0 is the home side; any other index is the target side.
    const bool home = index == 0;
    QString &side = tarrow::globals().languageSide;
    side = home ? QStringLiteral("home") : QStringLiteral("target");
    // The word list goes with the new record source.
    m_rules.dropList();
    try {
        dbWavs->setRecordSource(home ? QStringLiteral("HomeLetters") : QStringLiteral("TargetLetters"));
        dbWavs->refresh();
        // A DataError here leaves the sides of the two controls set as far as they got; the caught
        // message is shown.
        dbLetters->setRecordSource(startupWordQuery(side));
        dbLetters->refresh();
    } catch (const tarrow::DataError &error) {
        // The return from authoring reads the side again and stops there if it still fails.
        showError(error.message());
    }
}

// The two record-source setups differ only in the start-up query's side: home in the first, the
// current side in the second. Both give dbWavs the side's letters table.
void frmHangman::AttachGameDictionary(const QString &path)
{
    const QString side = tarrow::globals().languageSide;
    m_rules.dropList();
    // On a fault both controls stay on the file they had; the caller reports it.
    tarrow::pointControlsAt(
        {dbWavs, dbLetters}, path, 1,
        [&] {
            dbWavs->setRecordSource(side + QLatin1String("Letters"));
            dbLetters->setRecordSource(startupWordQuery(QStringLiteral("home")));
        },
        [&] {
            dbWavs->setRecordSource(side + QLatin1String("Letters"));
            dbLetters->setRecordSource(startupWordQuery(side));
        });
}

void frmHangman::ReturnFromAuthoring() { m_rules.returnFromAuthoring(); }

void frmHangman::ResumeAfterAuthoring()
{
    // The markers show the level the next word is drawn at.
    updatelev();
    try {
        // Also drops the old candidate list, so that a close by the close box
        // (no Return) still draws from the file and side in force.
        LoadLetters();
    } catch (const tarrow::DataError &error) {
        stopPlay();
        showError(error.message());
        return;
    }
    // Reached only when the letters loaded, so the new word is drawn from the restored file and
    // side.
    NewWord();
}

} // namespace hangman
