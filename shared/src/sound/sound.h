#pragma once
// playsound and the paths of the recordings.
#include <QString>

namespace tarrow {

// Plays sound + ".wav" to its end through the installed wave player;
// "\" in the path becomes "/". Returns at once when it cannot be played.
void playsound(const QString &sound);

// cdDirectory + "letters/" + letter
QString letterSoundPath(const QString &letter);

// The word sound file rule, without ".wav": cdDirectory + side folder + "/" +
// first letter + "/" + id, or + "/special/" + id when the word's first
// letter, lower-cased, is outside a to z. The side folder is "home" on the
// home side, else targetLanguageCode. Uses globals().
QString wordSoundPath(const QString &word, const QString &id);
// The same rule with every input given.
QString wordSoundPath(const QString &cdDirectory, const QString &languageSide, const QString &targetLanguageCode,
                      const QString &word, const QString &id);

} // namespace tarrow
