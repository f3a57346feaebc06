#pragma once
#include <QString>

namespace tarrow {

// "hangman.exe" -> "hangman": the program name of a Windows-style file name.
QString programName(const QString &fileName);

// The full path of the program `name`: from `firstFolder` if it is there, else from the PATH;
// empty when neither has it.
QString findProgram(const QString &name, const QString &firstFolder);

enum class StartResult { Started, NotFound, Failed };

// Starts the program detached in the current folder and returns at once, without waiting.
StartResult startProgram(const QString &name, const QString &firstFolder);

} // namespace tarrow
