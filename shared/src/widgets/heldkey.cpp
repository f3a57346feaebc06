/*
 * Records the key and time stamp of the most recent key release anywhere in the application, using
 * an event filter installed once on the application object. isHeldRepeat compares a press against
 * that record. Releases that came before the first call are not recorded, because the filter is
 * installed by that call.
 */
#include "widgets/heldkey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace tarrow {

namespace {

struct LastRelease {
    int key = 0;
    quint64 timestamp = 0;
};
LastRelease g_lastRelease;

class ReleaseWatch : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto *release = static_cast<QKeyEvent *>(event);
            g_lastRelease = {release->key(), release->timestamp()};
        }
        // Returning false lets each release go on to its target; the filter only watches.
        return false;
    }
};

} // namespace

void watchHeldKeys()
{
    // Goes with the application it watches.
    static QPointer<ReleaseWatch> watch;
    // The QPointer becomes null if the application deletes the filter, so a new application gets a
    // new one.
    if (watch || !QCoreApplication::instance())
        return;
    watch = new ReleaseWatch;
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

bool isHeldRepeat(const QKeyEvent *press)
{
    watchHeldKeys();
    if (press->isAutoRepeat())
        return true;
    // Events made by a program rather than the window system carry no time.
    return press->timestamp() != 0 && press->key() == g_lastRelease.key &&
           press->timestamp() == g_lastRelease.timestamp;
}

} // namespace tarrow
