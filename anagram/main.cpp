// The anagram program: its window is its start-up.
#include "data/datacontrol.h"
#include "frmanag.h"
#include "widgets/splash.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("anagram"));
    // The game window hides while the authoring window shows: closing that
    // one must not end the program. The game window's own close box ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    anagram::frmAnag window;
    try {
        window.StartAnagrams();
    } catch (const tarrow::DataError &error) {
        tarrow::failStartup(QString::fromLatin1(anagram::kProgramTitle),
                            QStringLiteral("Anagram cannot start: the dictionary cannot be read.\n\n%1").arg(error.message()));
    }
    return app.exec();
}
