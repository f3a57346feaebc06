// What the game benchmarks share: a wave player that plays nothing, and a
// check that ends the run on an SQLite error.
#pragma once

#include "sound/waveplayer.h"

#include <QString>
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

} // namespace bench
