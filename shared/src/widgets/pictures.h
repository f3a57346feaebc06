#pragma once
// Pictures from the program's resources, read the short way: by the format
// their name gives (no image plugin is loaded to guess it) and straight into
// what the screen draws, so that a window's start spends little time on them.
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace tarrow {

// The picture in the format the screen draws without converting (opaque or
// premultiplied); a null image when it cannot be read.
//
// A name ending in ".rgb32" holds an opaque picture as the screen draws it:
// "TRGB", the width and the height (32-bit, host order), four bytes of zero,
// then the rows of pixels as QImage::Format_RGB32 keeps them. Uncompressed in
// the resources, its image uses the program's own copy of the pixels: nothing
// is decoded, and no memory is taken for it until it is drawn.
QImage readPicture(const QString &resource);
// The same as a pixmap, which takes the pixels over without copying them when
// it can; for windows whose controls want a pixmap (small pictures).
QPixmap picturePixmap(const QString &resource);
QIcon pictureIcon(const QString &resource);

// An opaque picture in the ".rgb32" form; empty for a picture with transparency.
QByteArray rgb32Picture(const QImage &image);

} // namespace tarrow
