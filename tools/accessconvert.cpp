// accessconvert: the games' reader of dictionaries in Access format. A game
// runs it in a process of its own, bounded and ended with the game (see
// data/access.h), since the library can loop for ever on a damaged file:
//
//   accessconvert -- <Access file> <empty SQLite file>
//
// It fills the SQLite file with the Access file's tables. On failure it
// writes the message, which names the Access file, to standard output and
// exits with 1.
#include "data/accessconvert.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

#if TARROW_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

int main(int argc, char **argv)
{
    if (argc != 4 || std::strcmp(argv[1], "--") != 0) {
        std::fputs("usage: accessconvert -- <Access file> <empty SQLite file>\n"
                   "The games run it themselves to convert a dictionary in Access format.\n",
                   stderr);
        return 2;
    }
    // The library reports every damaged page on standard error, and a little
    // on standard output: a damaged file would fill the game's log or mix
    // with the reply. The sanitizers still report.
    const int reply = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
#if TARROW_SANITIZED
    __sanitizer_set_report_fd(reinterpret_cast<void *>(std::intptr_t(::fcntl(2, F_DUPFD_CLOEXEC, 3))));
#endif
    if (devNull >= 0) {
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
    }
    const QString source = QFile::decodeName(argv[2]);
    const QString temp = QFile::decodeName(argv[3]);
    QByteArray message;
    int code = 0;
    try {
        tarrow::convertInto(source, temp);
    } catch (const tarrow::DataError &error) {
        message = error.message().toUtf8().left(4000);
        code = 1;
    } catch (const std::bad_alloc &) {
        message = (source + QLatin1String(": the Access file is damaged: reading it ran out of memory")).toUtf8();
        code = 1;
    } catch (...) {
        message = (source + QLatin1String(": the Access file cannot be converted")).toUtf8();
        code = 1;
    }
    for (qsizetype done = 0; reply >= 0 && done < message.size();) {
        const ssize_t n = ::write(reply, message.constData() + done, std::size_t(message.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    // Nothing is left to tidy that the end of the process does not.
    ::_exit(code);
}
