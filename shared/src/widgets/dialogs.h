#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

namespace tarrow {

// Message and input boxes. Tests install their own answers. A box with a
// No button has No as its default.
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
