#pragma once
// The three seams of every game: the random source, the wave player and the
// message and input boxes. Tests replace them through their setters, so a
// window must always draw, play and ask through them, never around them.
#include "game/random.h"
#include "sound/waveplayer.h"
#include "widgets/dialogs.h"
