/*
 * Finds a game program by name, trying one preferred folder before the PATH, and starts it
 * detached, mapping the outcome onto Started, NotFound or Failed. programName drops a trailing
 * ".exe" in any letter case, so "HANGMAN.EXE" becomes "HANGMAN".
 */
#include "programstart.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace tarrow {

QString programName(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return fileName.chopped(4);
    return fileName;
}

QString findProgram(const QString &name, const QString &firstFolder)
{
    // An empty folder skips straight to the PATH search.
    if (!firstFolder.isEmpty()) {
        const QString here = QStandardPaths::findExecutable(name, {firstFolder});
        if (!here.isEmpty())
            return here;
    }
    return QStandardPaths::findExecutable(name);
}

StartResult startProgram(const QString &name, const QString &firstFolder)
{
    const QString path = findProgram(name, firstFolder);
    if (path.isEmpty())
        return StartResult::NotFound;
    // Detached: the game is not our child, so it outlives the launcher.
    return QProcess::startDetached(path, {}, QDir::currentPath()) ? StartResult::Started : StartResult::Failed;
}

} // namespace tarrow
