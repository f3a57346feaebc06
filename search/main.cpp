// The Word Search program: its window is its start-up.
#include "gameframe/program.h"
#include "wordsearch.h"

int main(int argc, char *argv[])
{
    return tarrow::runGame(argc, argv, QStringLiteral("search"), &search::WordSearch::StartWordSearch,
                           QStringLiteral("Word Search cannot start.\n\n%1"));
}
