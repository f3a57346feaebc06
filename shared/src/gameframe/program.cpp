#include "gameframe/program.h"

namespace tarrow {

void prepareGameProgram(const QString &applicationName)
{
    QApplication::setApplicationName(applicationName);
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace tarrow
