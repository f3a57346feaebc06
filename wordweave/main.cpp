// The Wordweave program: its window is its start-up.
#include "gameframe/program.h"
#include "wordweave.h"

int main(int argc, char *argv[])
{
    // The splash of the start-up, shown before the window is made.
    const tarrow::SplashPicture splash{QStringLiteral(":/wordweave/splash.rgb32"), 5985, 3735,
                                       QStringLiteral("Wordweave is starting"), true};
    return tarrow::runGame(argc, argv, QStringLiteral("wordweave"), splash, &wordweave::Wordweave::StartWordweave,
                           QStringLiteral("Wordweave cannot start: the dictionary cannot be used.\n\n%1"));
}
