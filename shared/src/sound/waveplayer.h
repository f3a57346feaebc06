#pragma once
// The seam of every sound: playsound goes through the installed wave player,
// which tests replace with a recorder.
#include <QString>

namespace tarrow {

// Plays one wave file to its end; returns at once when it cannot be played.
class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    virtual void play(const QString &file) = 0;
    // Closes the open recording, if any.
    virtual void close() {}
};
WavePlayer &wavePlayer();
// Not owned; nullptr restores the real player.
void setWavePlayer(WavePlayer *player);
// Starts loading the real player's libraries on another thread, so that the
// first sound need not wait for them.
void preloadWavePlayer();

} // namespace tarrow
