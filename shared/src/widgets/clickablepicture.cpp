#include "widgets/clickablepicture.h"

#include "widgets/accessible.h"
#include "widgets/heldkey.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarrow {

ClickablePicture::ClickablePicture(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    installFrameAccessibility();
    watchHeldKeys();
}

void ClickablePicture::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void ClickablePicture::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // A key held down is one click, as on a button: a held Enter must
        // not deal word after word.
        if (!isHeldRepeat(event))
            emit clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void ClickablePicture::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (hasFocus()) {
        // A thin dotted frame shows which picture the keyboard would click.
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace tarrow
