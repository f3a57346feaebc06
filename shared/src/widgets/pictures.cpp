#include "widgets/pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QResource>

#include <cstdint>
#include <cstring>

namespace tarrow {

namespace {

constexpr char kRgb32Magic[4] = {'T', 'R', 'G', 'B'};
constexpr qsizetype kRgb32Header = 16;

// The size of the picture that the header announces; 0 when it is no such
// picture or its size does not add up.
QSize rgb32Size(const uchar *data, qint64 size)
{
    if (size < kRgb32Header || std::memcmp(data, kRgb32Magic, 4) != 0)
        return {};
    quint32 width = 0;
    quint32 height = 0;
    std::memcpy(&width, data + 4, 4);
    std::memcpy(&height, data + 8, 4);
    if (width == 0 || height == 0 || width > 32768 || height > 32768)
        return {};
    if (size - kRgb32Header != qint64(width) * qint64(height) * 4)
        return {};
    return QSize(int(width), int(height));
}

QImage readRgb32(const QString &resource)
{
    // Kept as the program holds it: an uncompressed resource's bytes stay put
    // for the program's life, and 4-byte rows can be drawn where they lie.
    // Anything else (a file, a compressed resource) is read and copied.
    QResource inProgram(resource);
    const bool inPlace = inProgram.isValid() && inProgram.compressionAlgorithm() == QResource::NoCompression;
    QByteArray read;
    if (!inPlace) {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        read = file.readAll();
    }
    const auto *data = inPlace ? inProgram.data() : reinterpret_cast<const uchar *>(read.constData());
    const QSize size = rgb32Size(data, inPlace ? inProgram.size() : read.size());
    if (size.isEmpty())
        return {};
    const uchar *pixels = data + kRgb32Header;
    const QImage image(pixels, size.width(), size.height(), qsizetype(size.width()) * 4, QImage::Format_RGB32);
    if (inPlace && reinterpret_cast<std::uintptr_t>(pixels) % alignof(quint32) == 0)
        return image;
    return image.copy();
}

} // namespace

QImage readPicture(const QString &resource)
{
    if (resource.endsWith(QLatin1String(".rgb32")))
        return readRgb32(resource);
    QImageReader reader(resource, QFileInfo(resource).suffix().toLatin1());
    // Given a format, Qt still asks every image plugin whether it reads it
    // (loading them all) unless told not to guess.
    reader.setAutoDetectImageFormat(false);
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

QByteArray rgb32Picture(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // A palette may allow for transparency that no pixel uses.
            if (qAlpha(line[x]) != 255)
                return {};
        }
    }
    const QImage rgb = argb.convertToFormat(QImage::Format_RGB32);
    const quint32 width = quint32(rgb.width());
    const quint32 height = quint32(rgb.height());
    const quint32 zero = 0;
    QByteArray bytes;
    bytes.reserve(kRgb32Header + qsizetype(width) * height * 4);
    bytes.append(kRgb32Magic, 4);
    bytes.append(reinterpret_cast<const char *>(&width), 4);
    bytes.append(reinterpret_cast<const char *>(&height), 4);
    bytes.append(reinterpret_cast<const char *>(&zero), 4);
    for (int y = 0; y < rgb.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(width) * 4);
    return bytes;
}

} // namespace tarrow
