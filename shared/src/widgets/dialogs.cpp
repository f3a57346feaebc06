#include "widgets/dialogs.h"

#include <QInputDialog>

namespace tarrow {

namespace {
Dialogs *g_dialogs = nullptr;
} // namespace

QMessageBox::StandardButton Dialogs::message(QWidget *parent, const QString &text, const QString &title,
                                             QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // A question defaults to its safe answer.
    if (buttons.testFlag(QMessageBox::No))
        box.setDefaultButton(QMessageBox::No);
    return QMessageBox::StandardButton(box.exec());
}

QString Dialogs::input(QWidget *parent, const QString &prompt, const QString &title, bool secret)
{
    bool ok = false;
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
