/*
 * Builds the launcher window: a black window holding a logo, four clickable game bars and an About
 * button, all placed in twips. A click on a game bar reaches startGame, which looks up the game's
 * program, tries to start it from the program folder, and reports a program that cannot be found
 * or does not start in a warning dialog. The About window is made on first use, kept for later
 * use, and closed along with the launcher.
 */
#include "form1.h"

#include "form2.h"
#include "programstart.h"
#include "widgets/clickablepicture.h"
#include "widgets/dialogs.h"
#include "widgets/pictures.h"
#include "widgets/twips.h"
#include "widgets/window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>

namespace {
const char *const kTitle = "Tarrow Word Games";

using tarrow::ClickablePicture;

// The logo and all four game bars are made here, so each is centred in its place with the
// translucent-background attribute cleared.
ClickablePicture *picture(QWidget *parent, const char *name, const QString &resource, const QRect &place,
                          const QString &does = QString())
{
    auto *p = tarrow::makePicture(parent, QLatin1String(name), place, resource, does);
    p->setAlignment(Qt::AlignCenter);
    p->setAttribute(Qt::WA_TranslucentBackground, false);
    return p;
}
} // namespace

Form1::Form1(const QString &programFolder, QWidget *parent) : QWidget(parent)
{
    setObjectName("Form1");
    setWindowTitle(QLatin1String(kTitle));
    setWindowIcon(tarrow::pictureIcon(QStringLiteral(":/launcher/books.png")));
    setProgramFolder(programFolder);

    // Without autoFillBackground the black Window colour of the palette would not be painted
    // behind the children.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    // Rectangles are in twips; the four game bars share one row at y 2955, each 1680 wide, at x
    // 180, 2160, 4110 and 6045.
    Image4 = picture(this, "Image4", ":/launcher/logo.png", tarrow::twipsRect(525, 105, 7035, 2580));
    // The logo only shows.
    Image4->setFocusPolicy(Qt::NoFocus);
    Image4->setCursor(Qt::ArrowCursor);
    Image1 = picture(this, "Image1", ":/launcher/anagrams.png", tarrow::twipsRect(180, 2955, 1680, 435),
                     QStringLiteral("Start Anagrams"));
    Image3 = picture(this, "Image3", ":/launcher/wordweave.png", tarrow::twipsRect(2160, 2955, 1680, 435),
                     QStringLiteral("Start Wordweave"));
    Image2 = picture(this, "Image2", ":/launcher/hangman.png", tarrow::twipsRect(4110, 2955, 1680, 435),
                     QStringLiteral("Start Hangman"));
    // A picture box: its sunken border frames the bar exactly.
    Picture1 = picture(this, "Picture1", ":/launcher/wordsearch.png", tarrow::twipsRect(6045, 2955, 1680, 435),
                       QStringLiteral("Start Word Search"));
    // The frame adds to what the label draws, so Picture1 alone carries a border among the four
    // bars.
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setLineWidth(2);
    // Shades of the border that sit quietly on the black window.
    QPalette edge = Picture1->palette();
    edge.setColor(QPalette::Light, QColor(110, 110, 110));
    edge.setColor(QPalette::Midlight, QColor(90, 90, 90));
    edge.setColor(QPalette::Mid, QColor(50, 50, 50));
    edge.setColor(QPalette::Dark, QColor(35, 35, 35));
    edge.setColor(QPalette::Shadow, QColor(20, 20, 20));
    Picture1->setPalette(edge);

    // Made after the logo so that it lies over the logo's corner.
    Command2 = new QPushButton(tr("About"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(tarrow::twipsRect(120, 120, 1095, 375));

    connect(Command2, &QPushButton::clicked, this, &Form1::showAbout);
    connect(Image1, &ClickablePicture::clicked, this, &Form1::startAnagram);
    connect(Image3, &ClickablePicture::clicked, this, &Form1::startWordweave);
    connect(Image2, &ClickablePicture::clicked, this, &Form1::startHangman);
    connect(Picture1, &ClickablePicture::clicked, this, &Form1::startWordSearch);

    // Placed where designed; the controls keep their places when the window is resized.
    setGeometry(tarrow::twipsRect(1425, 2895, 8010, 3540));
}

void Form1::setProgramFolder(const QString &programFolder)
{
    // An empty folder falls back to the executable's directory, so Form1 built with an empty
    // string looks for the games beside the launcher.
    folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
}

void Form1::showAbout()
{
    // Only one Form2 is ever made, parented to this window; raise brings it forward when it is
    // already open behind other windows.
    if (!about)
        about = new Form2(this);
    about->show();
    about->raise();
}

// The game name is used only in the error messages; the file name goes through programName before
// the program is looked for.
void Form1::startAnagram() { startGame("anagram.exe", "Anagrams"); }
void Form1::startWordweave() { startGame("wordweave.exe", "Wordweave"); }
void Form1::startHangman() { startGame("hangman.exe", "Hangman"); }
void Form1::startWordSearch() { startGame("search.exe", "Word Search"); }

void Form1::startGame(const QString &fileName, const QString &gameName)
{
    const QString name = tarrow::programName(fileName);
    // Every case returns. NotFound names the folder and the PATH that were searched; Failed shows
    // what findProgram gives for the name, not the bare name.
    switch (tarrow::startProgram(name, folder)) {
    case tarrow::StartResult::Started:
        return;
    case tarrow::StartResult::NotFound:
        tarrow::dialogs().message(this,
                                  tr("%1 cannot be started: its program \"%2\" was not found in %3 or on the PATH.")
                                      .arg(gameName, name, folder),
                                  QLatin1String(kTitle), QMessageBox::Ok, QMessageBox::Warning);
        return;
    case tarrow::StartResult::Failed:
        tarrow::dialogs().message(this,
                                  tr("%1 cannot be started: its program \"%2\" did not start.")
                                      .arg(gameName, tarrow::findProgram(name, folder)),
                                  QLatin1String(kTitle), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The About window goes with the launcher; started games do not.
    if (about)
        about->close();
    event->accept();
}
