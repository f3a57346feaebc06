// What the game benchmarks share: a wave player that plays nothing, a check
// that ends the run on an SQLite error, and a game folder of their own.
#pragma once

#include "sound/waveplayer.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

class SilentPlayer : public tarrow::WavePlayer {
public:
    void play(const QString &) override {}
};

inline void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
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
    }
    ~GameFolder() { QDir::setCurrent(m_previous); }
    GameFolder(const GameFolder &) = delete;
    GameFolder &operator=(const GameFolder &) = delete;

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

} // namespace bench
