#pragma once
// Small services every game window shares: twips, the random source,
// the wave player and the message and input boxes. Tests replace the last
// three through the setters, so windows must always go through them.
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <cmath>
#include <functional>

class QWidget;

namespace tarrow {

// 15 twips to a pixel at the 96 dpi logical resolution; halves go to the even neighbour.
inline int twips(double t) { return int(std::nearbyint(t / 15.0)); }
inline QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// The program's one random source: uniform in [0, 1).
double rnd();
// Seeds from the seconds since midnight, as every game does at start-up.
void seedRandomFromTimer();
// Tests install a seeded or scripted source; an empty function restores the default.
void setRandomSource(std::function<double()> source);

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

// Message and input boxes. Tests install their own answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual QMessageBox::StandardButton message(QWidget *parent, const QString &text, const QString &title,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::Icon icon = QMessageBox::NoIcon);
    // The typed text, or "" when cancelled. A secret reply is masked as it is typed.
    virtual QString input(QWidget *parent, const QString &prompt, const QString &title, bool secret = false);
};
Dialogs &dialogs();
// Not owned; nullptr restores the real boxes.
void setDialogs(Dialogs *d);

} // namespace tarrow
