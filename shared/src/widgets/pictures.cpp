#include "widgets/pictures.h"

#include <QFileInfo>
#include <QImageReader>

namespace tarrow {

QImage readPicture(const QString &resource)
{
    QImageReader reader(resource, QFileInfo(resource).suffix().toLatin1());
    QImage image = reader.read();
    if (image.isNull())
        return image;
    const QImage::Format drawn = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != drawn)
        image.convertTo(drawn);
    return image;
}

QPixmap picturePixmap(const QString &resource) { return QPixmap::fromImage(readPicture(resource)); }

QIcon pictureIcon(const QString &resource) { return QIcon(picturePixmap(resource)); }

} // namespace tarrow
