// Turns a picture into the ".rgb32" form that a program's resources hold for
// the pictures its windows show as they start (see widgets/pictures.h): they
// are then drawn from the program's own bytes, with nothing to decode.
#include "widgets/pictures.h"

#include <QImage>
#include <QSaveFile>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <picture> <rgb32>\n", argv[0]);
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "%s: cannot be read as a picture\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = tarrow::rgb32Picture(image);
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "%s: has transparency; keep it a PNG\n", argv[1]);
        return 1;
    }
    // Replaced whole or not at all: a build stopped half-way leaves no torn
    // picture that a later build would take as made.
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
