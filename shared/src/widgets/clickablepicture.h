#pragma once
// A picture that acts on a click, as the games' image controls do: pressed
// and released over it with the left button. It carries an accessible name
// saying what it does (a screen reader sees a button of that name), takes
// keyboard focus in the window's tab order, and Space or Enter acts as a click.
#include <QLabel>
#include <QMetaMethod>

namespace tarrow {

class ClickablePicture : public QLabel {
    Q_OBJECT
public:
    explicit ClickablePicture(QWidget *parent = nullptr);
    // Whether anything listens to the click; a picture that only shows
    // (a logo) is no button to a screen reader.
    bool acts() const { return isSignalConnected(QMetaMethod::fromSignal(&ClickablePicture::clicked)); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace tarrow
