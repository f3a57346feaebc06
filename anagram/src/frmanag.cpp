/*
 * The game window of Anagram. It builds its controls once the splash shows, reads its captions
 * from the settings, draws each anagram through AnagramRules from the dictionary rows in dbWords,
 * and judges what is typed in the entry box. The window holds no score or word of its own: m_rules
 * keeps them and the window only shows them. At start-up the call order is buildControls,
 * ReadSettings, ResetGame and then NewAnagram. An Enter in the box goes through eventFilter to
 * CheckAnswer, which may look the answer up in dbLookup and then draws the next anagram. The three
 * authoring hooks point the data controls at another file or side and start a fresh game.
 */
#include "frmanag.h"

#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "data/pointat.h"
#include "frame.h"
#include "game/lettertable.h"
#include "settings/settings.h"
#include "sound/sound.h"
#include "widgets/clickablepicture.h"
#include "widgets/heldkey.h"
#include "widgets/pictures.h"
#include "widgets/twips.h"
#include "widgets/window.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace anagram {

namespace {

using tarrow::makeLabel;
using tarrow::makePicture;
using tarrow::namedFont;
using tarrow::twipsRect;

// "Harrington" where it is installed; else a free old-style face with
// decorative capitals, bold, at the same size.
const tarrow::FontStandIn kHarrington{QStringLiteral("Harrington"), QStringLiteral("Oldania ADF Std"), QFont::Serif,
                                      true, 100, 1.0};

// Background of the special-letter frame, with white text on it.
const QColor kDarkRed(0x80, 0x00, 0x00);

// The rows of dbWords as the draw reads them, without moving its current row.
class ControlRows : public WordRows {
public:
    // The column indexes of Word and ID are looked up once. The control is held by reference, so
    // it must outlive these rows; NewAnagram builds them as a temporary for the length of one
    // draw.
    explicit ControlRows(const tarrow::DataControl &control)
        : m_control(control), m_word(control.fieldIndex(QStringLiteral("Word"))),
          m_id(control.fieldIndex(QStringLiteral("ID")))
    {
    }
    int count() const override { return m_control.recordCount(); }
    // Record k is row k - 1 of the control, so record 1 is row 0. The value is read in place and
    // the control's current row is not moved.
    QString word(int k) const override { return m_control.utf8At(k - 1, m_word).toString(); }
    QString wordId(int k) const override { return m_control.utf8At(k - 1, m_id).toString(); }

private:
    const tarrow::DataControl &m_control;
    int m_word;
    int m_id;
};

// The authoring settings handed to GameWindow: dictionary files matching *Dict.mdb, a centred
// panel, and no side choice shown.
tarrow::AuthoringConfig anagramAuthoring()
{
    return {.programTitle = QString::fromLatin1(kProgramTitle), .filePattern = QStringLiteral("*Dict.mdb"),
            .dataRecordsetType = 1, .badNameMessage = QStringLiteral("Not a valid dictionary file"), .centre = true,
            .clientSize = {6720, 2880}, .editCaption = QStringLiteral("&Edit Data"), .editPlace = {5280, 0},
            .returnPlace = {4665, 2280}, .fileDictTop = 225, .hasChooseSide = false};
}

// Each button gets a bold 15.75-point Times New Roman font. Doubling "&" makes a caption of "&"
// show that character instead of underlining the next one.
QPushButton *makeButton(QWidget *parent, const QString &name, const QRect &geometry, const QString &caption)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(namedFont(QStringLiteral("Times New Roman"), 15.75, true));
    // "&" would mark a shortcut: a letter is shown as it is.
    button->setText(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    // A click leaves the keyboard in the entry box; Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// The window keeps a fixed client size, given in twips. Only the data controls are made here. The
// bound labels of dbWords show the Word and ID of its current row, and those of dbLookup show the
// row a look-up finds. dbLookup starts on the home side's query.
frmAnag::frmAnag(QWidget *parent) : GameWindow(anagramAuthoring(), parent)
{
    setObjectName(QStringLiteral("frmAnag"));
    setWindowTitle(QStringLiteral("ANAGRAMS"));
    setWindowIcon(tarrow::pictureIcon(QStringLiteral(":/anagram/icon.png")));
    resize(tarrow::twips(kClientWidth), tarrow::twips(kClientHeight));
    setFixedSize(size());

    // The controls are built once the splash shows (buildControls).
    dbWords = new tarrow::DataControl(QStringLiteral("dbWords"), tarrow::kDefaultDictionary, QStringLiteral("Default"), 2, this);
    lblHome = dbWords->bindLabel(QStringLiteral("Word"));
    lblWordID = dbWords->bindLabel(QStringLiteral("ID"));
    dbSpecial = new tarrow::DataControl(QStringLiteral("dbSpecial"), tarrow::kDefaultDictionary,
                                        QStringLiteral("HomeLetters"), 2, this);
    lblSpecial = dbSpecial->bindLabel(QStringLiteral("Word"));
    dbLookup = new tarrow::DataControl(QStringLiteral("dbLookup"), tarrow::kDefaultDictionary,
                                       lookupQuery(QStringLiteral("home")), 2, this);
    lblLookupWord = dbLookup->bindLabel(QStringLiteral("Word"));
    lblLookupID = dbLookup->bindLabel(QStringLiteral("ID"));
}

// The controls, at their places; the display fonts come last (setDisplayFonts).
void frmAnag::buildControls()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Label1 = makeLabel(this, QStringLiteral("Label1"), twipsRect(2160, 0, 2655, 615), QFont(),
                       Qt::black, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ANAGRAMS"));
    lblLbAnagram = makeLabel(this, QStringLiteral("lblLbAnagram"), twipsRect(0, 840, 1335, 375),
                             QFont(), Qt::black, right, QStringLiteral("Anagram"));

    // A white box that shows the scramble in its spaced form, and later the word itself.
    lblAnagram = new QLabel(this);
    lblAnagram->setObjectName(QStringLiteral("lblAnagram"));
    lblAnagram->setGeometry(twipsRect(1440, 720, 4455, 495));
    lblAnagram->setFont(namedFont(QStringLiteral("Arial"), 14.25, true));
    lblAnagram->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette white = lblAnagram->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    lblAnagram->setPalette(white);
    lblAnagram->setAutoFillBackground(true);
    // A screen reader reads the letters themselves; the purpose goes with them.
    lblAnagram->setAccessibleDescription(QStringLiteral("The letters of the word to find, in a mixed order"));

    lblTxLabel = makeLabel(this, QStringLiteral("lblTxLabel"), twipsRect(0, 1560, 1335, 375),
                           QFont(), Qt::black, right, QStringLiteral("Word"));

    txtEnter = new QLineEdit(this);
    txtEnter->setObjectName(QStringLiteral("txtEnter"));
    txtEnter->setGeometry(twipsRect(1440, 1560, 4455, 450));
    txtEnter->setFont(namedFont(QStringLiteral("Arial"), 14.25, true));
    txtEnter->setAccessibleName(QStringLiteral("Your answer"));
    // The filter lets eventFilter catch Enter before the line edit itself handles the key.
    txtEnter->installEventFilter(this);
    // The caption's shortcut key moves the focus into the entry box.
    lblTxLabel->setBuddy(txtEnter);

    const QFont scoreFont = namedFont(QStringLiteral("Times New Roman"), 20.25, true);
    lblScore = makeLabel(this, QStringLiteral("lblScore"), twipsRect(2160, 4080, 1095, 495), scoreFont, Qt::black,
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Score"));
    lblPlayerScore = makeLabel(this, QStringLiteral("lblPlayerScore"), twipsRect(3840, 4080, 855, 495), scoreFont,
                               Qt::black, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0"));
    lblPlayerScore->setAccessibleDescription(QStringLiteral("Your score"));

    // The frame stays hidden until LoadSpecialLetters finds at least one letter; that method also
    // replaces this geometry.
    frSpChar = new QGroupBox(QStringLiteral("Special Characters"), this);
    frSpChar->setObjectName(QStringLiteral("frSpChar"));
    frSpChar->setGeometry(twipsRect(240, kSpecialFrameTop, 6255, 1695));
    QPalette red = frSpChar->palette();
    red.setColor(QPalette::Window, kDarkRed);
    red.setColor(QPalette::WindowText, Qt::white);
    frSpChar->setPalette(red);
    frSpChar->setAutoFillBackground(true);
    frSpChar->hide();

    // The two design members: never shown.
    arSpecial.push_back(makeButton(this, QStringLiteral("arSpecial_0"), twipsRect(5280, 3120, 495, 495),
                                   QStringLiteral("Unused")));
    // The two design members fill slots 0 and 1, so the letter buttons added later start at index
    // 2. LoadSpecialLetters keeps these two when it clears (size > 2), and AppendSpecialLetter
    // subtracts 2 to find the letter.
    arSpecial.push_back(makeButton(frSpChar, QStringLiteral("arSpecial_1"), twipsRect(4560, 960, 495, 495),
                                   QStringLiteral("Unused")));
    for (QPushButton *design : arSpecial)
        design->hide();

    Image1 = makeAuthoringPicture(QStringLiteral("Image1"), twipsRect(6120, 120, 480, 480));
    Image2 = makePicture(this, QStringLiteral("Image2"), twipsRect(240, 4200, 480, 480),
                         QStringLiteral(":/frame/trafficlight.png"), QStringLiteral("Next anagram"));
    Image3 = makeExitPicture(QStringLiteral("Image3"), twipsRect(6000, 4200, 480, 480));

    // The colour is the fallback for the paper picture; the window's text is set to black on top
    // of it.
    tarrow::setBackgroundPicture(this, QStringLiteral(":/anagram/paper.rgb32"), QColor(238, 224, 194));
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    setPalette(text);

    // The entry box comes first in the tab order.
    setTabOrder(txtEnter, Image2);
    setTabOrder(Image2, Image1);
    setTabOrder(Image1, Image3);
    txtEnter->setFocus();

    // A click on the traffic light draws the next anagram.
    connect(Image2, &tarrow::ClickablePicture::clicked, this, &frmAnag::NextAnagram);
}

frmAnag::~frmAnag() = default;

void frmAnag::StartAnagrams()
{
    // The splash comes first, and the controls are built while it shows. The order after that
    // matters: ReadSettings writes into the labels, so they must exist first. The side must be set
    // before ResetGame, because the length query reads it. The random source is seeded before the
    // first draw.
    beginSplash(QStringLiteral(":/anagram/splash.rgb32"), 6750, 3735, QStringLiteral("Anagram is starting"));
    buildControls();

    tarrow::globals().languageSide = QStringLiteral("home");
    tarrow::seedRandomFromTimer();
    ReadSettings();
    ResetGame();
    NewAnagram();
    playsound(QStringLiteral("start"));

    setDisplayFonts();
    endSplash(true);
    // The box is disabled when no anagram could be drawn, so it takes the focus only when enabled.
    if (txtEnter->isEnabled())
        txtEnter->setFocus();
}

void frmAnag::setDisplayFonts()
{
    Label1->setFont(tarrow::displayFont(kHarrington, 20.25));
    lblLbAnagram->setFont(tarrow::displayFont(kHarrington, 14.25));
    lblTxLabel->setFont(tarrow::displayFont(kHarrington, 14.25));
}

void frmAnag::ReadSettings()
{
    tarrow::AuthoringTexts &texts = authoring().texts();
    // Each key of Anagram.ini has a handler that applies its value. Some set labels at once, and
    // some go into the authoring texts.
    readGameSettings(
        QStringLiteral("Anagram.ini"), {QStringLiteral("Password string"), QStringLiteral("Author string")},
        {
            {QStringLiteral("Anagram label"),
             [this](const QString &v) {
                 lblLbAnagram->setText(v);
                 // The caption is kept because showSolution replaces it with the answer caption;
                 // NextAnagram puts this one back.
                 m_anagramCaption = v;
             }},
            {QStringLiteral("Answer label"), [this](const QString &v) { m_answerCaption = v; }},
            {QStringLiteral("Word label"), [this](const QString &v) { lblTxLabel->setText(v); }},
            {QStringLiteral("Score phrase"), [this](const QString &v) { lblScore->setText(v); }},
            {QStringLiteral("Dictionary select"), [&texts](const QString &v) { texts.selectDictionary = v; }},
            {QStringLiteral("Language frame"), [&texts](const QString &v) { texts.languageFrame = v; }},
            {QStringLiteral("Home toggle"), [&texts](const QString &v) { texts.home = v; }},
            {QStringLiteral("Target toggle"), [&texts](const QString &v) { texts.target = v; }},
            {QStringLiteral("Special label"), [this](const QString &v) { frSpChar->setTitle(v); }},
            {QStringLiteral("Title"), [this](const QString &v) { Label1->setText(v); }},
        });
}

void frmAnag::ResetGame()
{
    // The score goes back to 0 first. The length bound depends on it, so the candidate list read
    // next starts at 3 to 4 letters.
    m_rules.resetScore();
    showScore();
    // The letters are rebuilt even when the words cannot be read.
    std::optional<tarrow::DataError> failure;
    try {
        // The list the next anagram draws from, which follows at once.
        readCandidates();
    } catch (const tarrow::DataError &error) {
        // The error is held so that the special letters still load, and is then thrown again to
        // the caller.
        failure = error;
    }
    LoadSpecialLetters();
    if (failure)
        throw *failure;
}

void frmAnag::readCandidates()
{
    // The query bound follows the current score. With a score of 25 it is 25 / 10 + 5 = 7, which
    // allows stored sizes 3 to 6.
    dbWords->setRecordSource(m_rules.lengthQuery(tarrow::globals().languageSide));
    dbWords->refresh();
}

void frmAnag::NewAnagram()
{
    m_rules.newAnagram();
    // The box is enabled up front; noAnagram disables it again on every path that fails.
    txtEnter->setEnabled(true);
    try {
        // Read again for every anagram, as another program may have changed
        // the file; unchanged, the rows are those in hand.
        readCandidates();
        // draw clears the old anagram first and returns false with nothing asked when no record
        // can be asked.
        if (m_rules.draw(ControlRows(*dbWords), tarrow::rnd)) {
            // The bound labels show the record drawn.
            dbWords->moveFirst();
            // The move is relative to the first row. Record 3 means moveFirst and then move(2), so
            // the bound labels show the drawn record.
            dbWords->move(m_rules.drawnRecord() - 1);
            lblAnagram->setText(m_rules.scramble().spaced);
            return;
        }
        noAnagram();
        // The bound is exclusive, so the longest length allowed is one below it. With a score of 0
        // the message says 3 to 4 letters.
        const int longest = lengthBound(m_rules.score()) - 1;
        showError(QStringLiteral("No anagram can be asked: the dictionary \"%1\" has no word of 3 to %2 letters on the %3 "
                                 "side that can be shown scrambled. Words with a blank or an apostrophe and words of one "
                                 "letter repeated are never asked.")
                      .arg(dictionaryName())
                      .arg(longest)
                      .arg(tarrow::globals().languageSide));
    } catch (const tarrow::DataError &error) {
        noAnagram();
        showError(error.message());
    }
}

// Nothing is asked: the entry box takes no answer until a word can be drawn.
void frmAnag::noAnagram()
{
    lblAnagram->clear();
    txtEnter->setEnabled(false);
}

void frmAnag::NextAnagram()
{
    // NewAnagram has already reported any failure, so the start sound plays only when a word was
    // drawn.
    NewAnagram();
    if (m_rules.hasAnagram())
        playsound(QStringLiteral("start"));
    // After a reveal or a right answer the label shows the answer caption, so the anagram caption
    // is put back here.
    lblLbAnagram->setText(m_anagramCaption);
    if (txtEnter->isEnabled())
        txtEnter->setFocus();
}

void frmAnag::LoadSpecialLetters()
{
    frSpChar->hide();
    // The buttons of the last build go first, highest member first.
    while (arSpecial.size() > 2) {
        // Deleting a button also removes it from frSpChar, so the frame holds only the two design
        // members before the rebuild.
        delete arSpecial.back();
        arSpecial.pop_back();
    }
    m_specialLetters.clear();
    m_specialCount = 0;

    const QStringList letters = tarrow::loadLetterTable(*dbSpecial, *lblSpecial);
    for (const QString &row : letters) {
        // Rows are compared without their blanks and in lower case, so " Ä " becomes "ä". Only
        // letters that sort outside "a".."z" and above a blank get a button.
        const QString s = trimBlanks(row).toLower();
        if (!isSpecialLetter(s))
            continue;
        // The index is captured by the click handler. The third letter has m_specialCount 2, index
        // 4, and sits at (1670, 200) in the frame. The ninth letter starts a second row at (200,
        // 695).
        const int index = m_specialCount + 2;
        const QPoint place = specialButtonPlace(m_specialCount);
        QPushButton *button = makeButton(frSpChar, QStringLiteral("arSpecial_%1").arg(index),
                                         twipsRect(place.x(), place.y(), kSpecialButtonSize, kSpecialButtonSize), s);
        button->setAccessibleName(QStringLiteral("Add %1").arg(s));
        connect(button, &QPushButton::clicked, this, [this, index] { AppendSpecialLetter(index); });
        button->show();
        arSpecial.push_back(button);
        m_specialLetters << s;
        ++m_specialCount;
    }

    // The frame is sized and centred on the outer width of 6780. With three letters it is
    // max(2605, 1695) = 2605 wide and 895 high, and its left is (6780 - 2605) / 2 = 2087.5 twips.
    const QSize size = specialFrameSize(m_specialCount);
    frSpChar->setGeometry(twipsRect(specialFrameLeft(size.width()), kSpecialFrameTop, size.width(), size.height()));
    frSpChar->setVisible(m_specialCount > 0);
}

void frmAnag::AppendSpecialLetter(int index)
{
    const int slot = index - 2;
    // An index with no letter behind it, such as the design slots, adds nothing.
    if (slot < 0 || slot >= m_specialLetters.size())
        return;
    // The letter goes at the end of the text, whatever the cursor position.
    txtEnter->setText(txtEnter->text() + m_specialLetters[slot]);
}

bool frmAnag::eventFilter(QObject *watched, QEvent *event)
{
    // Every key except Return and Enter passes on to the line edit unchanged.
    if (watched == txtEnter && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The Return key and the keypad's Enter are both Enter. Held down,
        // it judges once, as a button acts once.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!tarrow::isHeldRepeat(key))
                CheckAnswer(Qt::Key(key->key()));
            // The key is consumed even when it is a held repeat, so the line edit never handles
            // Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmAnag::CheckAnswer(Qt::Key key)
{
    // The box is disabled after a right answer or an accepted other word. Further Enters then do
    // nothing until the next anagram is drawn.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // With no word asked there is nothing to judge.
    if (!m_rules.hasAnagram() || !txtEnter->isEnabled())
        return;
    // The try is counted before judging, so a right first answer scores 3 - 1 = 2 and a right
    // second answer scores 1.
    m_rules.countTry();
    txtEnter->setText(trimBlanks(txtEnter->text()));

    if (m_rules.isRight(txtEnter->text())) {
        m_rules.scoreAnswer();
        txtEnter->setEnabled(false);
        showSolution(true);
        showScore();
        playsound(QStringLiteral("right"));
        playWordSound();
        // The text is cleared both before and after NextAnagram, which enables the box again.
        txtEnter->clear();
        NextAnagram();
        txtEnter->clear();
        return;
    }

    if (txtEnter->text().isEmpty()) {
        // An empty Enter costs a point and also counts as a try.
        m_rules.chargeEmptyAnswer();
        showScore();
    }
    playsound(QStringLiteral("wrong"));
    // An accepted other word scores with the current try count and disables the box. On a second
    // try it is that word that revealsWord then shows and speaks.
    CheckAlternativeWord();
    if (m_rules.revealsWord()) {
        // Painted now, so that the word is on the screen while it is spoken.
        showSolution(true);
        playWordSound();
        txtEnter->clear();
        NextAnagram();
    }
    txtEnter->clear();
}

void frmAnag::CheckAlternativeWord()
{
    const QString typed = txtEnter->text();
    // The look-up runs only for a non-empty answer made of the asked word's characters.
    if (!m_rules.mayBeOtherWord(typed))
        return;
    try {
        // The typed text is bound as the query's one parameter. The bound labels then show the
        // first row found, or nothing.
        dbLookup->setRecordSource(lookupQuery(tarrow::globals().languageSide), {typed});
        dbLookup->refresh();
        const QString found = trimBlanks(lblLookupWord->text());
        if (found.isEmpty()) {
            // Not a word of the dictionary: the asked word stays, as the game holds it.
            return;
        }
        // The accepted word takes the asked word's place, so the word shown and its sound follow
        // it.
        m_rules.acceptOtherWord(found, lblLookupID->text());
    } catch (const tarrow::DataError &error) {
        showError(error.message());
        return;
    }
    txtEnter->setEnabled(false);
    // No answer caption is shown here: the found word appears as the answer under the anagram
    // caption.
    showSolution(false);
    showScore();
}

// The word asked (or accepted) takes the anagram's place; on a reveal or a
// right answer under the answer caption. Painted at once.
void frmAnag::showSolution(bool withAnswerCaption)
{
    lblAnagram->setText(m_rules.askedWord());
    lblAnagram->repaint();
    if (withAnswerCaption) {
        lblLbAnagram->setText(m_answerCaption);
        lblLbAnagram->repaint();
    }
}

void frmAnag::playWordSound()
{
    // A word with no WordID has no sound to play.
    if (!m_rules.askedWordId().isEmpty())
        playsound(tarrow::wordSoundPath(m_rules.askedWord(), m_rules.askedWordId()));
}

void frmAnag::showScore()
{
    // The label is repainted at once, so the new score shows before the sounds that follow it.
    lblPlayerScore->setText(m_rules.scoreText());
    lblPlayerScore->repaint();
}

QString frmAnag::dictionaryName() const { return dbWords->databaseName(); }

void frmAnag::AttachGameDictionary(const QString &path)
{
    const QString side = tarrow::globals().languageSide;
    // On a fault both controls stay on the file they had; the caller reports it.
    tarrow::pointControlsAt({dbWords, dbSpecial}, path, 2,
                            [this, &side] { dbWords->setRecordSource(sideWordsQuery(side)); });
    // The look-up follows; it reads the file when it is next asked.
    dbLookup->setDatabaseName(path);
    // Only the look-up's file and type are changed here; it reads nothing until
    // CheckAlternativeWord runs it.
    dbLookup->setRecordsetType(2);
}

void frmAnag::ReturnFromAuthoring()
{
    const bool target = authoring().targetSideChosen();
    // Both the side and its letter table are chosen here; nothing is read until
    // ResumeAfterAuthoring.
    tarrow::globals().languageSide = target ? QStringLiteral("target") : QStringLiteral("home");
    dbSpecial->setRecordSource(target ? QStringLiteral("TargetLetters") : QStringLiteral("HomeLetters"));
}

void frmAnag::ResumeAfterAuthoring()
{
    try {
        // A read error is reported here, and NewAnagram still runs after it, reporting its own
        // error if the words still cannot be read.
        ResetGame();
    } catch (const tarrow::DataError &error) {
        showError(error.message());
    }
    NewAnagram();
    if (txtEnter->isEnabled())
        txtEnter->setFocus();
}

} // namespace anagram
