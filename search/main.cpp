// The Word Search program: its window is its start-up.
#include "data/datacontrol.h"
#include "searchrules.h"
#include "widgets/splash.h"
#include "wordsearch.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("search"));
    // The game window hides while the authoring window shows: closing that
    // one must not end the program. The game window's own close box ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    search::WordSearch window;
    try {
        window.StartWordSearch();
    } catch (const tarrow::DataError &error) {
        tarrow::failStartup(QString::fromLatin1(search::kProgramTitle),
                            QStringLiteral("Word Search cannot start.\n\n%1").arg(error.message()));
    }
    return app.exec();
}
