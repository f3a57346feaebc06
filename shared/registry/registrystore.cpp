#include "registrystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrow::reg {

namespace {

// An exclusive kernel lock on the file beside the store, held from the read
// to the write. Writers queue in the kernel instead of polling, so none of
// them is starved, and the lock dies with its holder: a crashed program
// leaves nothing that blocks the next one. The lock file stays in place;
// when someone else removes or replaces it while we wait (older builds of
// the suite delete theirs on unlock), the lock we got guards nothing and we
// lock the file that is there now.
class StoreLock {
public:
    explicit StoreLock(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        for (;;) {
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                return;
            int locked;
            while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            struct stat held {}, there {};
            if (locked != 0 || ::fstat(fd, &held) != 0) {
                release();
                return;
            }
            if (::stat(name.constData(), &there) == 0) {
                if (held.st_dev == there.st_dev && held.st_ino == there.st_ino)
                    return;
            } else if (errno != ENOENT) {
                release();
                return;
            }
            release(); // removed or replaced while we waited
        }
    }
    ~StoreLock()
    {
        if (fd >= 0)
            release();
    }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    bool held() const { return fd >= 0; }

private:
    void release()
    {
        ::close(fd);
        fd = -1;
    }
    int fd = -1;
};

} // namespace

LONG load(Store *store)
{
    store->clear();
    QFile file(storeFilePath());
    if (!file.exists())
        return ERROR_SUCCESS;
    if (!file.open(QIODevice::ReadOnly))
        return ERROR_CANTREAD;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ERROR_CANTREAD;
    if (bytes.trimmed().isEmpty())
        return ERROR_SUCCESS;
    const LONG status = parse(bytes, store);
    if (status != ERROR_SUCCESS)
        store->clear();
    return status;
}

LONG save(const Store &store)
{
    QSaveFile file(storeFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return ERROR_CANTWRITE;
    file.write(render(store));
    return file.commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG modify(const std::function<LONG(Store &, bool *dirty)> &change)
{
    const QString path = storeFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return ERROR_CANTWRITE;
    const StoreLock lock(path + QLatin1String(".lock"));
    if (!lock.held())
        return ERROR_CANTWRITE;
    Store store;
    LONG status = load(&store);
    if (status != ERROR_SUCCESS)
        return status;
    bool dirty = false;
    status = change(store, &dirty);
    if (status != ERROR_SUCCESS || !dirty)
        return status;
    return save(store);
}

} // namespace tarrow::reg
