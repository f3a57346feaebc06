// The hangman program: its window is its start-up.
#include "frmhangman.h"
#include "gameframe/program.h"

int main(int argc, char *argv[])
{
    // The splash of the start-up, shown before the window is made.
    const tarrow::SplashPicture splash{QStringLiteral(":/hangman/splash.rgb32"), 5985, 3735,
                                       QStringLiteral("Hangman is starting")};
    return tarrow::runGame(argc, argv, QStringLiteral("hangman"), splash, &hangman::frmHangman::StartHangman,
                           QStringLiteral("Hangman cannot start: the dictionary cannot be read.\n\n%1"));
}
