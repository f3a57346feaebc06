// The yardstick for start-up times: a Qt program that opens one plain window.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.resize(528, 457);
    window.show();
    return app.exec();
}
