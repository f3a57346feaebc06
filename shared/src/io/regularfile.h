#pragma once
// Opening outside files that must be plain files on disk. A named pipe, a
// device or a folder where a settings file, a recording or a dictionary is
// expected is refused at once: opening a pipe for reading would wait for a
// writer for ever, and a device may never end.
#include <QString>

class QFile;

namespace tarrow {

// Opens path for reading into file when it is a regular file (a link to one
// counts). False, with nothing opened, for anything else or when it cannot
// be opened. Never blocks on a pipe.
bool openRegularFile(QFile &file, const QString &path);

} // namespace tarrow
