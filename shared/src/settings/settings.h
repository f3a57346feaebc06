#pragma once
// The CD directory file, the game's settings file and the program-wide state
// that every game shares with the frame.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace tarrow {

// Program-wide values of every game.
struct Globals {
    QString languageSide = QStringLiteral("home"); // "home" or "target"
    QString targetLanguageCode;
    QString cdDirectory;
};
Globals &globals();

// A key of a game's settings file and what its value sets.
using SettingsKeys = std::vector<std::pair<QString, std::function<void(const QString &value)>>>;

// The items of a settings file in order (quoted items keep their commas).
QStringList readSettingsItems(const QString &content);

// Where the CD directory file lives: tarrow/cddir in the XDG configuration search.
QString cdDirectoryFilePath();

// Reads the CD directory file into globals().cdDirectory, then the settings
// file (in the current folder) pair by pair, applying the known keys.
// "Target Language" always sets globals().targetLanguageCode; a game need not
// list it. Items: blanks before an item and after an unquoted one are dropped,
// blank lines carry no item, a key left without its value at the end of the
// file is ignored, text is UTF-8 (Latin-1 when not valid UTF-8).
// A file that cannot be read leaves its values empty and writes one line to
// standard error naming it.
void ReadSettings(const QString &settingsFileName, const SettingsKeys &keys);

} // namespace tarrow
