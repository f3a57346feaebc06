/*
 * Hands out the installed wave player, or a silent one that ignores every sound while none is
 * installed.
 */
#include "frame.h"

namespace tarrow {
namespace {
class SilentPlayer : public WavePlayer {
public:
    void play(const QString &) override {}
};
WavePlayer *g_player = nullptr;
} // namespace

WavePlayer &wavePlayer()
{
    static SilentPlayer silent;
    return g_player ? *g_player : silent;
}

void setWavePlayer(WavePlayer *player) { g_player = player; }
} // namespace tarrow
