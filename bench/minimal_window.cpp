// The yardsticks for start-up times: a Qt program that opens one plain window,
// and, built with BARE_LABEL, the same window with one bold label, which adds
// the first font look-up every game window makes.
#include <QApplication>
#include <QWidget>
#ifdef BARE_LABEL
#include <QLabel>
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.resize(528, 457);
#ifdef BARE_LABEL
    QLabel label(QStringLiteral("HANGMAN"), &window);
    QFont font(QStringLiteral("Arial"), 15);
    font.setBold(true);
    label.setFont(font);
    label.move(24, 56);
#endif
    window.show();
    return app.exec();
}
