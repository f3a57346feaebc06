#pragma once
#include <QWidget>

class QLabel;

// The About window: the suite's title and credits, without a title bar; a click hides it.
class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);

    QLabel *Label1; // "Word Games"
    QLabel *Label2;
    QLabel *Label4;
    QLabel *Label6;
    QLabel *Label3;
    QLabel *Label5;

public slots:
    void hideAbout();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
