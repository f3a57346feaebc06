/*
 * Builds the Word Search window over the window-free SearchRules. The constructor lays out the
 * controls in twips, wires the grid's cell choices and two pictures, and binds labels to two data
 * controls on the dictionary. StartWordSearch reads settings, seeds the random source, and loads
 * and deals the letters behind a splash. Each pair of cell choices then reads a word, which
 * CheckWord judges, looks up through dbWords and, if it stands, adds to the list and the score.
 * The authoring hooks repoint the data controls and reload the letters, and play goes on when that
 * fails.
 */
#include "wordsearch.h"

#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "data/pointat.h"
#include "frame.h"
#include "game/lettertable.h"
#include "sound/sound.h"
#include "sound/wordsound.h"
#include "widgets/clickablepicture.h"
#include "widgets/lettergrid.h"
#include "widgets/pictures.h"
#include "widgets/twips.h"
#include "widgets/window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace search {

namespace {

using tarrow::makeLabel;
using tarrow::makePicture;
using tarrow::namedFont;
using tarrow::twips;
using tarrow::twipsRect;

// "Mead Bold" where it is installed; else a bold, softly rounded serif,
// narrowed a little so that "SCORE" fits its box at the full size.
const tarrow::FontStandIn kMead{QStringLiteral("Mead Bold"), QStringLiteral("Averia Serif GWF"), QFont::Serif, true,
                                82, 1.0};

QFont meadFont() { return tarrow::displayFont(kMead, 21.75); }

tarrow::AuthoringConfig searchAuthoring()
{
    return {.programTitle = QString::fromLatin1(kProgramTitle), .filePattern = QStringLiteral("*Dict.mdb"),
            .dataRecordsetType = 2, .badNameMessage = QStringLiteral("Not a valid database"), .centre = true,
            .editCaption = QStringLiteral("&Edit data"), .editPlace = {5400, 0}, .returnPlace = {4560, 2400},
            .fileDictTop = 225, .hasChooseSide = true};
}

} // namespace

WordSearch::WordSearch(QWidget *parent) : GameWindow(searchAuthoring(), parent)
{
    setObjectName(QStringLiteral("Wordweave"));
    setWindowTitle(QStringLiteral("WORD SEARCH"));
    setWindowIcon(tarrow::pictureIcon(QStringLiteral(":/frame/chainlink.png")));
    setFixedSize(twips(6570), twips(6000));


    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const QFont mead = meadFont();
    cmdRoll = makeLabel(this, QStringLiteral("cmdRoll"), twipsRect(1695, 120, 3135, 495), mead, QColor(255, 0, 0),
                        centred, QStringLiteral("Word Search"));
    Image3 = makeAuthoringPicture(QStringLiteral("Image3"), twipsRect(5880, 120, 480, 480));
    Label2 = makeLabel(this, QStringLiteral("Label2"), twipsRect(0, 1065, 1080, 495), mead, QColor(0, 192, 0),
                       Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label2"));
    // adjustSize shrinks the label to its placeholder text; ReadSettings does it again when it
    // sets the real caption.
    Label2->adjustSize();

    txtWordsFound = new QPlainTextEdit(this);
    txtWordsFound->setObjectName(QStringLiteral("txtWordsFound"));
    txtWordsFound->setGeometry(twipsRect(0, 1710, 2775, 2415));
    txtWordsFound->setFont(namedFont(QStringLiteral("Arial"), 9.75));
    txtWordsFound->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The box only shows what the game writes: the duplicate test relies on it.
    txtWordsFound->setReadOnly(true);
    txtWordsFound->setAccessibleName(QStringLiteral("Words found"));

    grLetters = new tarrow::LetterGrid(this);
    grLetters->setObjectName(QStringLiteral("grLetters"));
    // The grid's height comes from kGridHeightTwips, the same value LayOutGrid divides into row
    // heights.
    grLetters->setGeometry(twipsRect(3000, 855, 3525, kGridHeightTwips));
    grLetters->setFont(namedFont(QStringLiteral("Arial"), 15.75));
    grLetters->setAccessibleName(QStringLiteral("Letters"));
    grLetters->setRows(kGridRows);
    grLetters->setColumns(kGridColumns);

    Image1 = makePicture(this, QStringLiteral("Image1"), twipsRect(240, 5280, 480, 480),
                         QStringLiteral(":/frame/dice.png"), QStringLiteral("Deal new letters"));
    Image2 = makePicture(this, QStringLiteral("Image2"), twipsRect(1800, 5280, 480, 480),
                         QStringLiteral(":/frame/trafficlight.png"), QStringLiteral("Check the word"));
    Label3 = makeLabel(this, QStringLiteral("Label3"), twipsRect(3960, 5265, 1215, 495), mead, QColor(0, 0, 255),
                       Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SCORE"));
    lblScore = makeLabel(this, QStringLiteral("lblScore"), twipsRect(5040, 5280, 735, 495), mead,
                         QColor(128, 0, 0), centred, QStringLiteral("0"));
    // Read as the number it shows; what it counts is its description.
    lblScore->setAccessibleDescription(QStringLiteral("Your score"));
    Image5 = makeExitPicture(QStringLiteral("Image5"), twipsRect(5880, 5280, 480, 480));

    // Both controls open the default dictionary with the same type argument 2: dbWords starts on
    // the record source "Default" and takes each look-up's query later, while dbLetters reads the
    // letter table the look-up names.
    dbWords = new tarrow::DataControl(QStringLiteral("dbWords"), tarrow::kDefaultDictionary, QStringLiteral("Default"),
                                      2, this);
    // The bound label shows the ID field of dbWords' current record; CheckWord passes it on to the
    // word recording.
    lblWordId = dbWords->bindLabel(QStringLiteral("ID"));
    dbLetters = new tarrow::DataControl(QStringLiteral("dbLetters"), tarrow::kDefaultDictionary,
                                        m_rules.lookup().letterTable(), 2, this);
    lblLetters = dbLetters->bindLabel(QStringLiteral("Word"));

    tarrow::setBackgroundPicture(this, QStringLiteral(":/search/sky.rgb32"), QColor(186, 218, 246));

    // Tab order: the grid first, then the pictures along the window.
    setTabOrder(grLetters, Image2);
    setTabOrder(Image2, Image1);
    setTabOrder(Image1, Image3);
    setTabOrder(Image3, Image5);

    // A chosen cell goes to SelectCell, the dice deals a new round, and the traffic light checks
    // the current word again, which for a word already accepted does nothing.
    connect(grLetters, &tarrow::LetterGrid::cellChosen, this, &WordSearch::SelectCell);
    connect(Image1, &tarrow::ClickablePicture::clicked, this, &WordSearch::NewRound);
    connect(Image2, &tarrow::ClickablePicture::clicked, this, &WordSearch::CheckWord);
}

WordSearch::~WordSearch() = default;

void WordSearch::StartWordSearch()
{
    // The order below matters: the grid's row count is already set for LayOutGrid, the seed comes
    // before the deal, and the letters are loaded before they are dealt; a DataError from
    // LoadLetters leaves this method before the splash ends.
    beginSplash(QStringLiteral(":/search/splash.rgb32"), 5985, 3735, QStringLiteral("Word Search is starting"));

    ReadSettings();
    m_rules.lookup().reset();
    LayOutGrid();
    tarrow::seedRandomFromTimer();
    LoadLetters();
    RollLetters();
    // The start-up sound is named whole: no extension is added.
    tarrow::wavePlayer().play(QStringLiteral("laser.wav"));

    endSplash(true);
    grLetters->setFocus();
}

void WordSearch::ReadSettings()
{
    readGameSettings(QStringLiteral("Search.ini"),
                     {QStringLiteral("Password string"), QStringLiteral("Authoring title")},
                     {
                         {QStringLiteral("Words found"),
                          [this](const QString &v) {
                              Label2->setText(v);
                              Label2->adjustSize();
                          }},
                         {QStringLiteral("Unknown word"), [this](const QString &v) { m_unknownWordPrompt = v; }},
                     });
}

void WordSearch::LayOutGrid()
{
    // Cells are 440 twips wide and, for the 8-row grid, 3270 / 8 + 1 = 409 twips high.
    grLetters->setCellSize(twips(kColumnTwips), twips(rowHeightTwips(kGridHeightTwips, grLetters->rows())));
}

void WordSearch::LoadLetters()
{
    const QStringList letters = tarrow::loadLetterTable(*dbLetters, *lblLetters);
    const QString problem = SearchRules::letterTableProblem(letters);
    if (!problem.isEmpty()) {
        // The letters in memory stay as they were: a bad table never deals blanks.
        const QString file = dbLetters->openedPath().isEmpty() ? dbLetters->databaseName() : dbLetters->openedPath();
        throw tarrow::DataError(QStringLiteral("The letter table %1 of \"%2\" cannot be used. %3")
                                    .arg(dbLetters->recordSource(), file, problem));
    }
    m_rules.setLetters(letters);
}

void WordSearch::RollLetters()
{
    m_rules.rollLetters();
    showGrid();
}

// The grid shows the rules' cells, filled row by row as the deal draws them:
// the current cell ends on the last one. Those moves are no choices.
void WordSearch::showGrid()
{
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            // setText is given no cell, so each cell is made current before its text is set.
            grLetters->setCurrentCell(row, column);
            grLetters->setText(m_rules.cell(row, column));
        }
    }
}

void WordSearch::NewRound()
{
    m_rules.newRound();
    showScore();
    txtWordsFound->clear();
    // repaint draws the emptied box at once, before the deal that follows.
    txtWordsFound->repaint();
    RollLetters();
}

void WordSearch::SelectCell()
{
    // The first cell of a pair only starts the selection; the word is read and checked on the
    // second.
    if (!m_rules.choose(grLetters->currentRow(), grLetters->currentColumn()))
        return;
    // The current cell follows the cells read; those moves are no choices.
    m_rules.readSelectedWord([this](int row, int column) { grLetters->setCurrentCell(row, column); });
    CheckWord();
    // Clearing after the check makes the next chosen cell start a fresh selection.
    m_rules.clearSelection();
}

void WordSearch::CheckWord()
{
    const QString title = programTitle();
    // A word that is too short gets a message and the wrong sound; a word already in the list is
    // passed over silently, so checking it again scores nothing.
    switch (m_rules.judge()) {
    case Verdict::TooShort:
        tarrow::dialogs().message(this, QString::fromLatin1(kTooShortMessage), title, QMessageBox::Ok,
                                  QMessageBox::NoIcon);
        tarrow::playsound(QStringLiteral("wrong"));
        return;
    case Verdict::AlreadyFound:
        return;
    case Verdict::LookUp:
        break;
    }

    const QString word = m_rules.currentWord();
    try {
        // The word goes in as a bound value of the side's look-up query, which becomes dbWords'
        // record source.
        RunWordQuery(m_rules.lookup().lookupQuery(), {word});
    } catch (const tarrow::DataError &error) {
        // A failed look-up leaves the score and the list unchanged.
        showError(QStringLiteral("The word \"%1\" cannot be looked up.\n\n%2").arg(word, error.message()));
        return;
    }
    // Any matching record means a known word: its recording plays, found by the word and the ID
    // label of the current record.
    if (dbWords->recordCount() > 0) {
        tarrow::playWordRecording(word, lblWordId->text());
        acceptWord();
        return;
    }
    // Otherwise the player, asked with the prompt read from Search.ini, may accept the word anyway
    // with Yes; any other answer plays the wrong sound.
    const auto answer = tarrow::dialogs().message(this, m_unknownWordPrompt, title,
                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning);
    if (answer != QMessageBox::Yes) {
        tarrow::playsound(QStringLiteral("wrong"));
        return;
    }
    acceptWord();
}

void WordSearch::acceptWord()
{
    m_rules.accept();
    // The box is rewritten from the whole found-words string, each word between blanks, rather
    // than appended to.
    txtWordsFound->setPlainText(m_rules.wordsFound());
    // Scrolled to the end so that the newest word shows.
    txtWordsFound->verticalScrollBar()->setValue(txtWordsFound->verticalScrollBar()->maximum());
    tarrow::playsound(QStringLiteral("right"));
    showScore();
}

void WordSearch::showScore()
{
    lblScore->setText(QString::number(m_rules.playerScore()));
    lblScore->repaint();
}

void WordSearch::RunWordQuery(const QString &query, const QVariantList &values)
{
    dbWords->setRecordSource(query, values);
    dbWords->refresh();
}

QString WordSearch::dictionaryFile() const { return dbLetters->databaseName(); }

QString WordSearch::letterTable() const { return dbLetters->recordSource(); }

void WordSearch::ChooseSide(int index) { m_rules.lookup().chooseSide(index); }

void WordSearch::ReturnFromAuthoring()
{
    tarrow::WordLookup &lookup = m_rules.lookup();
    // The side chosen in the authoring window goes to the look-up before its letter table is read
    // below.
    lookup.returnFromAuthoring(authoring().targetSideChosen());
    // Read when the authoring window has closed.
    dbLetters->setRecordSource(lookup.letterTable());
    try {
        // dbWords is pointed at the chosen side's word list.
        RunWordQuery(lookup.sideWordListQuery());
    } catch (const tarrow::DataError &error) {
        // Each look-up sets its own query, so the game plays on.
        showError(error.message());
    }
}

void WordSearch::AttachGameDictionary(const QString &path)
{
    // On a fault both controls stay on the file they had; the authoring window reports it.
    tarrow::pointControlsAt({dbWords, dbLetters}, path, 2,
                            [this] { dbWords->setRecordSource(QStringLiteral("Default")); });
}

void WordSearch::ResumeAfterAuthoring()
{
    try {
        LoadLetters();
    } catch (const tarrow::DataError &error) {
        // The grid is dealt from the letters already in memory.
        showError(error.message());
    }
    // The deal runs even when the reload failed, so a new grid appears after authoring either way.
    RollLetters();
}

} // namespace search
