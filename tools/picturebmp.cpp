// Converts a picture into the BMP that a program's resources hold for it. A
// window's start reads an uncompressed picture in a fraction of a PNG's time
// (rcc still compresses it inside the program, faster to undo than PNG).
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <picture> <bmp>\n", argv[0]);
        return 2;
    }
    const QString from = QString::fromLocal8Bit(argv[1]);
    const QImage image(from);
    if (image.isNull()) {
        std::fprintf(stderr, "%s: cannot be read as a picture\n", argv[1]);
        return 1;
    }
    // A BMP here holds no transparency: such a picture stays a PNG. (A
    // palette may allow for transparency that no pixel uses.)
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    bool opaque = true;
    for (int y = 0; y < argb.height() && opaque; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width() && opaque; ++x)
            opaque = qAlpha(line[x]) == 255;
    }
    if (!opaque) {
        std::fprintf(stderr, "%s: has transparency; keep it a PNG\n", argv[1]);
        return 1;
    }
    if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[2]), "BMP")) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
