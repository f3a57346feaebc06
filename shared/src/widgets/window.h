#pragma once
// Building a game window: labels, pictures and fonts at their places in twips.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <future>

class QLabel;
class QWidget;

namespace tarrow {

class ClickablePicture;

// A transparent label with its object name, font, colour and alignment.
QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &geometry, const QFont &font, const QColor &colour,
                  Qt::Alignment alignment, const QString &text = QString());

// A transparent picture that acts on a click. accessibleName says what the
// click does ("New word", "Exit"), so a screen reader can name it.
ClickablePicture *makePicture(QWidget *parent, const QString &name, const QRect &geometry, const QString &picture,
                              const QString &accessibleName);

// A picture (a resource) as the window's background, tiled; the fallback
// colour where it cannot be read. The window paints its background itself.
void setBackgroundPicture(QWidget *window, const QString &resource, const QColor &fallback);

// A font by family and size in points.
QFont namedFont(const QString &family, double points, bool bold = false, bool italic = false);

// A display face a window names, and the free face that stands in for it
// where it is not installed: drawn with the given weight and width, its size
// scaled so that the letters fill the caption's box as the named face would.
struct FontStandIn {
    QString family;         // the face the window names
    QString standIn;        // installed by the run set-up
    QFont::StyleHint hint = QFont::AnyStyle;
    bool bold = false;
    int stretch = 100;      // QFont stretch, 100 = normal width
    double sizeScale = 1.0;
};
// The named face when installed, else its stand-in.
QFont displayFont(const FontStandIn &face, double points, bool italic = false);
// Whether the named face itself is installed.
bool hasFamily(const QString &family);
// Starts reading the machine's font list on another thread, so that the
// first displayFont need not wait for all of it; the future ends the read
// (keep it no longer than the application).
std::future<void> readFontListEarly();

} // namespace tarrow
