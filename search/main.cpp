// The Word Search program: its window is its start-up.
#include "gameframe/program.h"
#include "wordsearch.h"

int main(int argc, char *argv[])
{
    // The splash of the start-up, shown before the window is made.
    const tarrow::SplashPicture splash{QStringLiteral(":/search/splash.rgb32"), 5985, 3735,
                                       QStringLiteral("Word Search is starting"), true};
    return tarrow::runGame(argc, argv, QStringLiteral("search"), splash, &search::WordSearch::StartWordSearch,
                           QStringLiteral("Word Search cannot start.\n\n%1"));
}
