/*
 * Holds the program's random source and the real message and input boxes. The random source is a
 * fixed-seed engine unless an override function is set. A test can put its own Dialogs in place of
 * the boxes through setDialogs.
 */
#include "frame.h"

#include <QInputDialog>
#include <QTime>
#include <random>

namespace tarrow {

namespace {
std::mt19937_64 &engine()
{
    // The seed is 0, so every run draws the same sequence until seedRandomFromTimer is called.
    static std::mt19937_64 e(0);
    return e;
}
std::function<double()> &randomOverride()
{
    static std::function<double()> f;
    return f;
}
Dialogs *g_dialogs = nullptr;
} // namespace

double rnd()
{
    // An installed override wins over the engine; setting an empty function brings the engine
    // back.
    if (randomOverride())
        return randomOverride()();
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine());
}

void seedRandomFromTimer()
{
    // The seed is the count of milliseconds since midnight.
    engine().seed(std::uint64_t(QTime::currentTime().msecsSinceStartOfDay()));
}

void setRandomSource(std::function<double()> source) { randomOverride() = std::move(source); }

QMessageBox::StandardButton Dialogs::message(QWidget *parent, const QString &text, const QString &title,
                                             QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

QString Dialogs::input(QWidget *parent, const QString &prompt, const QString &title, bool secret)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, secret ? QLineEdit::Password : QLineEdit::Normal,
                                               QString(), &ok);
    // Cancel gives a null QString; an accepted entry is returned as typed, even when empty.
    return ok ? text : QString();
}

Dialogs &dialogs()
{
    static Dialogs real;
    // A null pointer from setDialogs falls back to the real boxes; the pointer given is only
    // stored, never deleted here.
    return g_dialogs ? *g_dialogs : real;
}

void setDialogs(Dialogs *d) { g_dialogs = d; }

} // namespace tarrow
