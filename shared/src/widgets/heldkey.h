#pragma once
// A key held down acts once: the presses it repeats are told apart from
// fresh ones here, for every control of the frame and the games that acts
// on a key, and for the message and input boxes.
class QKeyEvent;

namespace tarrow {

// Starts watching the application's key releases; once is enough, more is harmless.
void watchHeldKeys();

// Whether a key press repeats a key held down. The window system's flag is
// not enough on X11: there a held key sends a release and a press at one
// time stamp, and Qt flags them only when both have come in by the time it
// reads the release. A press at the very time of the last release of its
// key is a repeat too.
bool isHeldRepeat(const QKeyEvent *press);

} // namespace tarrow
