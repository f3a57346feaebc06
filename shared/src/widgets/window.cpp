#include "widgets/window.h"

#include "widgets/clickablepicture.h"
#include "widgets/pictures.h"

#include <QFontDatabase>
#include <QHash>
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
    // An image brush: the picture is drawn from where it lies, never turned into a pixmap.
    const QImage picture = readPicture(resource);
    QPalette palette = window->palette();
    if (picture.isNull())
        palette.setColor(QPalette::Window, fallback);
    else
        palette.setBrush(QPalette::Window, QBrush(picture));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

namespace {

// Faces the windows name that Debian does not ship, and the faces of the same
// measures that the run set-up installs for them. Named directly, a face that
// is missing first sends Qt looking through every installed font.
QString installedFamily(const QString &family)
{
    static const QHash<QString, QString> standIns{{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
                                                  {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}};
    const auto standIn = standIns.constFind(family);
    if (standIn == standIns.cend())
        return family;
    return hasFamily(family) || !hasFamily(*standIn) ? family : *standIn;
}

} // namespace

QFont namedFont(const QString &family, double points, bool bold, bool italic)
{
    QFont font(installedFamily(family));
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
