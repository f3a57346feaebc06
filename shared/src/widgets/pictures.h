#pragma once
// Pictures from the program's resources, read the short way: by the format
// their name gives (no image plugin is loaded to guess it) and straight into
// what the screen draws, so that a window's start spends no time on them.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace tarrow {

// The picture in the format the screen draws without converting (opaque or
// premultiplied); a null image when it cannot be read.
QImage readPicture(const QString &resource);
// The same as a pixmap, which takes the pixels over without copying them.
QPixmap picturePixmap(const QString &resource);
QIcon pictureIcon(const QString &resource);

} // namespace tarrow
