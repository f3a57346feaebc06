// The anagram program: its window is its start-up.
#include "frmanag.h"
#include "gameframe/program.h"

int main(int argc, char *argv[])
{
    // The splash of the start-up, shown before the window is made.
    const tarrow::SplashPicture splash{QStringLiteral(":/anagram/splash.rgb32"), 6750, 3735,
                                       QStringLiteral("Anagram is starting"), true};
    return tarrow::runGame(argc, argv, QStringLiteral("anagram"), splash, &anagram::frmAnag::StartAnagrams,
                           QStringLiteral("Anagram cannot start: the dictionary cannot be read.\n\n%1"));
}
