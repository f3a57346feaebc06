/*
 * Builds the About window without a title bar. Its place is set in twips first, then six labels
 * are made through a local helper that centres each one and sizes it to its text, and two of them
 * get white text with a dark edge. A mouse release on the window only hides it, so the owner can
 * show the same instance again with the same geometry and texts.
 */
#include "form2.h"

#include "widgets/twips.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>

#ifndef TARROW_VERSION
#define TARROW_VERSION "1.0"
#endif

Form2::Form2(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName("Form2");
    // The geometry must be set before any label, since the helper widens each label from the
    // window's width.
    setGeometry(tarrow::twipsRect(2400, 2220, 5265, 3525));

    // Centred labels sized to their text, at least as wide as keeps them centred in the window.
    auto label = [this](const char *name, const QString &text, int left, int top, const QFont &font = QFont()) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        if (font != QFont())
            l->setFont(font);
        l->setAlignment(Qt::AlignCenter);
        l->adjustSize();
        const int x = tarrow::twips(left);
        // Width is the larger of the text's own and the window width less twice the left offset: a
        // left offset of 1365 twips in a 5265-twip window leaves 2535 twips, with equal margins on
        // each side.
        l->setGeometry(x, tarrow::twips(top), std::max(l->width(), width() - 2 * x), l->height());
        return l;
    };
    auto white = [](QLabel *l) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(pal);
        // White on the light standard background needs an edge to stay readable.
        auto *edge = new QGraphicsDropShadowEffect(l);
        edge->setBlurRadius(0);
        edge->setOffset(1, 1);
        edge->setColor(QColor(60, 60, 60));
        l->setGraphicsEffect(edge);
    };

    QFont titleFont("Arial");
    titleFont.setPointSizeF(20.25);
    titleFont.setBold(true);
    Label1 = label("Label1", tr("Word Games"), 1365, 120, titleFont);

    Label2 = label("Label2", tr("Tarrow Word Games for language learners"), 450, 1080);
    white(Label2);
    Label4 = label("Label4", tr("Version %1").arg(QLatin1String(TARROW_VERSION)), 990, 1500);
    white(Label4);
    Label6 = label("Label6", tr("Built with"), 1665, 2085);
    // section keeps only the major number, so "6.5.3" gives "6".
    Label3 = label("Label3", tr("C++20 and Qt %1 Widgets").arg(QString::fromLatin1(QT_VERSION_STR).section('.', 0, 0)),
                   990, 2400);
    Label5 = label("Label5", tr("SQLite 3 dictionaries"), 1350, 2715);
}

void Form2::hideAbout() { hide(); }

void Form2::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    hideAbout();
}
