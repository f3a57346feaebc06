// The hangman program: its window is its start-up.
#include "frmhangman.h"
#include "gameframe/program.h"

int main(int argc, char *argv[])
{
    return tarrow::runGame(argc, argv, QStringLiteral("hangman"), &hangman::frmHangman::StartHangman,
                           QStringLiteral("Hangman cannot start: the dictionary cannot be read.\n\n%1"));
}
