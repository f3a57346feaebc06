#include "widgets/dialogs.h"

#include "widgets/heldkey.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>

namespace tarrow {

namespace {
Dialogs *g_dialogs = nullptr;

// While a box is open, the repeats of a key held down do not answer it: the
// press that brought the box up, held on, must not close it unread, nor
// run on through box after box. A fresh press answers it.
class HeldKeysIgnored : public QObject {
public:
    HeldKeysIgnored()
    {
        watchHeldKeys();
        qApp->installEventFilter(this);
    }
    ~HeldKeysIgnored() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return isHeldRepeat(key);
        default:
            return false;
        }
    }
};
} // namespace

QMessageBox::StandardButton Dialogs::message(QWidget *parent, const QString &text, const QString &title,
                                             QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // A question defaults to its safe answer.
    if (buttons.testFlag(QMessageBox::No))
        box.setDefaultButton(QMessageBox::No);
    const HeldKeysIgnored held;
    return QMessageBox::StandardButton(box.exec());
}

QString Dialogs::input(QWidget *parent, const QString &prompt, const QString &title, bool secret)
{
    bool ok = false;
    const HeldKeysIgnored held;
    const QString text = QInputDialog::getText(parent, title, prompt, secret ? QLineEdit::Password : QLineEdit::Normal,
                                               QString(), &ok);
    return ok ? text : QString();
}

Dialogs &dialogs()
{
    static Dialogs real;
    return g_dialogs ? *g_dialogs : real;
}

void setDialogs(Dialogs *d) { g_dialogs = d; }

} // namespace tarrow
