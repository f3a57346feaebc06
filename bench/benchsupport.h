// What the game benchmarks share: a wave player that plays nothing, a check
// that ends the run on an SQLite error, a game folder of their own and the
// median of a run's times.
#pragma once

#include "sound/waveplayer.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

class SilentPlayer : public tarrow::WavePlayer {
public:
    void play(const QString &) override {}
};

// The folder of the running benchmark, for a run ended by check(): exit()
// destroys no local object, and a dictionary of 600,000 words is large.
inline QString &folderInUse()
{
    static QString path;
    return path;
}

inline void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        if (!folderInUse().isEmpty())
            QDir(folderInUse()).removeRecursively();
        std::exit(1);
    }
}

// The median of times (0 for none).
inline double median(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const size_t half = times.size() / 2;
    return times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
}

// A temporary folder that is the current one and the configuration folder
// for the life of the object: its CD directory file names the folder itself
// (no recordings there), and each named settings file is empty.
class GameFolder {
public:
    explicit GameFolder(std::initializer_list<const char *> settingsFiles)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_folder.path());
        qputenv("XDG_CONFIG_HOME", m_folder.path().toUtf8());
        QDir(m_folder.path()).mkpath(QStringLiteral("tarrow"));
        QFile cddir(filePath(QStringLiteral("tarrow/cddir")));
        if (cddir.open(QIODevice::WriteOnly))
            cddir.write(m_folder.path().toUtf8() + "/\n");
        for (const char *ini : settingsFiles)
            QFile(filePath(QString::fromLatin1(ini))).open(QIODevice::WriteOnly);
        folderInUse() = m_folder.path();
    }
    ~GameFolder()
    {
        folderInUse().clear();
        QDir::setCurrent(m_previous);
    }
    GameFolder(const GameFolder &) = delete;
    GameFolder &operator=(const GameFolder &) = delete;

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

} // namespace bench
