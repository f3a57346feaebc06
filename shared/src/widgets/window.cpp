#include "widgets/window.h"

#include "widgets/clickablepicture.h"
#include "widgets/pictures.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace tarrow {

QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &geometry, const QFont &font, const QColor &colour,
                  Qt::Alignment alignment, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(alignment);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

ClickablePicture *makePicture(QWidget *parent, const QString &name, const QRect &geometry, const QString &picture,
                              const QString &accessibleName)
{
    auto *image = new ClickablePicture(parent);
    image->setObjectName(name);
    image->setGeometry(geometry);
    image->setPixmap(picturePixmap(picture));
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setAttribute(Qt::WA_TranslucentBackground);
    image->setAccessibleName(accessibleName);
    return image;
}

void setBackgroundPicture(QWidget *window, const QString &resource, const QColor &fallback)
{
    const QPixmap picture = picturePixmap(resource);
    QPalette palette = window->palette();
    if (picture.isNull())
        palette.setColor(QPalette::Window, fallback);
    else
        palette.setBrush(QPalette::Window, QBrush(picture));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

QFont namedFont(const QString &family, double points, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

bool hasFamily(const QString &family) { return QFontDatabase::families().contains(family); }

std::future<void> readFontListEarly()
{
    // The font database is thread-safe; a look-up on the main thread waits
    // for this read instead of making its own.
    return std::async(std::launch::async, [] { QFontDatabase::families(); });
}

QFont displayFont(const FontStandIn &face, double points, bool italic)
{
    if (hasFamily(face.family))
        return namedFont(face.family, points, face.bold, italic);
    QFont font(hasFamily(face.standIn) ? face.standIn : QString());
    font.setStyleHint(face.hint);
    font.setBold(face.bold);
    font.setItalic(italic);
    font.setStretch(face.stretch);
    font.setPointSizeF(points * face.sizeScale);
    return font;
}

} // namespace tarrow
