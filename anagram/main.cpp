// The anagram program: its window is its start-up.
#include "frmanag.h"
#include "gameframe/program.h"

int main(int argc, char *argv[])
{
    return tarrow::runGame(argc, argv, QStringLiteral("anagram"), &anagram::frmAnag::StartAnagrams,
                           QStringLiteral("Anagram cannot start: the dictionary cannot be read.\n\n%1"));
}
