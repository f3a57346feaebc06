/*
 * Turns a left-button press followed by a left-button release inside the label into one clicked
 * signal.
 */
#include "clickablepicture.h"

#include <QMouseEvent>

ClickablePicture::ClickablePicture(QWidget *parent) : QLabel(parent) {}

void ClickablePicture::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the picture, or one not following a left press, emits nothing.
    const bool click = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed = false;
    event->accept();
    if (click)
        emit clicked();
}
