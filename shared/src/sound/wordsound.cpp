/*
 * Plays a dictionary word's recording: one overload looks up the WordID, the other plays it.
 */
#include "sound/wordsound.h"

#include "data/datacontrol.h"
#include "sound/sound.h"

namespace tarrow {

void playWordRecording(DataControl &control, const BoundLabel &id, const QString &query, const QString &word)
{
    control.setRecordSource(query, {word});
    control.refresh();
    // id's text is read only after the refresh, so it comes from this word's row.
    playWordRecording(word, id.text());
}

void playWordRecording(const QString &word, const QString &id)
{
    if (!id.isEmpty())
        playsound(wordSoundPath(word, id));
}

} // namespace tarrow
