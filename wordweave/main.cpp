// The Wordweave program: its window is its start-up.
#include "data/datacontrol.h"
#include "widgets/splash.h"
#include "wordweave.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("wordweave"));
    // The game window hides while the authoring window shows: closing that
    // one must not end the program. The game window's own close box ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    wordweave::Wordweave window;
    try {
        window.StartWordweave();
    } catch (const tarrow::DataError &error) {
        tarrow::failStartup(QString::fromLatin1(wordweave::kProgramTitle),
                            QStringLiteral("Wordweave cannot start: the dictionary cannot be used.\n\n%1").arg(error.message()));
    }
    return app.exec();
}
