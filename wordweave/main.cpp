// The Wordweave program: its window is its start-up.
#include "gameframe/program.h"
#include "wordweave.h"

int main(int argc, char *argv[])
{
    return tarrow::runGame(argc, argv, QStringLiteral("wordweave"), &wordweave::Wordweave::StartWordweave,
                           QStringLiteral("Wordweave cannot start: the dictionary cannot be used.\n\n%1"));
}
