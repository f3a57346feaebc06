#include "bodies.h"

#include "data/access.h"
#include "data/datacontrol.h"
#include "registry.h"
#include "settings/settings.h"
#include "sound/wavefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdlib>

namespace fuzzbody {

namespace {

QString g_root;

// Checks that must hold for every input; a broken one is a finding.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(file.write(bytes) == bytes.size());
}

QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace

void prepare()
{
    if (!g_root.isEmpty())
        return;
    // Lives as long as the process; the folder goes with it.
    static QTemporaryDir dir;
    require(dir.isValid());
    g_root = dir.path();
    QDir().mkpath(g_root + QLatin1String("/config/tarrow"));
    QDir().mkpath(g_root + QLatin1String("/cache"));
    QDir().mkpath(g_root + QLatin1String("/dictionary"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_root + QLatin1String("/config")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(g_root + QLatin1String("/none")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(g_root + QLatin1String("/cache")));
    // A damaged Access file is given up on within the fuzzer's own time limit.
    tarrow::setConversionLimits({2000, qint64(512) << 20});
    // Access files convert only in the converter program beside this one;
    // without it every one would be refused, and nothing of the library tried.
    require(QFileInfo(tarrow::accessConverterProgram()).isExecutable());
    // The readers name unreadable files; a run of millions need not print them.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false\n*.info=false"));
}

void wave(const std::uint8_t *data, std::size_t size)
{
    prepare();
    tarrow::WaveData wave;
    if (!tarrow::parseWave(bytesOf(data, size), wave))
        return;
    const int frame = wave.bytesPerFrame();
    require(frame > 0);
    require(!wave.samples.isEmpty());
    require(wave.samples.size() % frame == 0);
    require(wave.samples.size() <= qsizetype(size));
}

void settings(const std::uint8_t *data, std::size_t size)
{
    prepare();
    const QByteArray bytes = bytesOf(data, size);
    const QString ini = g_root + QLatin1String("/Fuzz.ini");
    writeFile(ini, bytes);
    writeFile(tarrow::cdDirectoryFilePath(), bytes);
    tarrow::globals() = tarrow::Globals();
    qsizetype applied = 0;
    tarrow::ReadSettings(ini, {
                                  {QStringLiteral("Level slider caption"), [&](const QString &v) { applied += v.size(); }},
                                  {QStringLiteral("Password label"), [&](const QString &v) { applied += v.size(); }},
                                  {QStringLiteral("# not a key"), [&](const QString &) { require(false); }},
                              });
    require(applied <= qsizetype(size));
    require(!tarrow::globals().cdDirectory.contains(u'\n'));
}

namespace {

void removeStore()
{
    const QString store = tarrow::reg::storeFilePath();
    for (const char *end : {"", "-wal", "-shm", "-journal"})
        QFile::remove(store + QLatin1String(end));
}

void lookUps()
{
    using namespace tarrow::reg;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        for (const char *path : {"Software\\Tarrow\\Hangman", "Software", "a\\b"}) {
            HKEY key = 0;
            if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
                continue;
            for (const char *name : {"", "Level", "Password"}) {
                DWORD type = 0, needed = 0;
                if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &needed) != ERROR_SUCCESS)
                    continue;
                BYTE small[8];
                DWORD room = sizeof small;
                const LONG status = RegQueryValueExA(key, name, nullptr, &type, small, &room);
                require(status == ERROR_SUCCESS || status == ERROR_MORE_DATA || status == ERROR_REGISTRY_CORRUPT
                        || status == ERROR_CANTREAD);
                if (status == ERROR_SUCCESS)
                    require(room <= sizeof small);
            }
            RegCloseKey(key);
        }
    }
}

} // namespace

void registryStore(const std::uint8_t *data, std::size_t size)
{
    prepare();
    const QByteArray bytes = bytesOf(data, size);
    const QString former = tarrow::reg::formerStoreFilePath();
    QDir().mkpath(QFileInfo(former).absolutePath());
    // The bytes as the store file of earlier versions, carried over into a new database.
    removeStore();
    writeFile(former, bytes);
    lookUps();
    require(QFile(former).size() == qint64(size)); // never changed
    QFile::remove(former);
    // And as the database itself.
    removeStore();
    writeFile(tarrow::reg::storeFilePath(), bytes);
    lookUps();
}

void dictionary(const std::uint8_t *data, std::size_t size)
{
    prepare();
    // A clean folder each time: no journal or kept copy of an earlier input.
    QDir folder(g_root + QLatin1String("/dictionary"));
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    const QString path = folder.filePath(QStringLiteral("French.mdb"));
    writeFile(path, bytesOf(data, size));

    struct Source {
        const char *recordSource;
        const char *field;
        bool lookUp;
    };
    const Source sources[] = {
        {"HomeLetters", "Word", false},
        {"Words", "HomeWord", false},
        {"select HomeWord as Word, WordID as ID from Words where HomeWord = ?", "Word", true},
        {"select TargetWord as Word from Words where TargetSize > 2 and TargetSize < 14 order by TargetWord", "Word", false},
    };
    for (const Source &source : sources) {
        try {
            tarrow::DataControl control(QStringLiteral("dbFuzz"), path, QString::fromLatin1(source.recordSource), 2);
            tarrow::BoundLabel *label = control.bindLabel(QString::fromLatin1(source.field));
            if (source.lookUp)
                control.setRecordSource(control.recordSource(), {QStringLiteral("\u00c9t\u00e9")});
            control.refresh();
            int rows = 0;
            if (control.recordCount() > 0)
                control.moveFirst();
            for (; !control.eof() && rows < 10000; control.moveNext(), ++rows)
                (void)label->text();
            require(rows == control.recordCount() || rows == 10000);
        } catch (const tarrow::DataError &) {
            // A file that is no dictionary is refused with a message: that is the point.
            // An Access file refused once is refused for every source: its
            // conversion need not be tried again.
            if (tarrow::databaseFormat(path) == tarrow::DatabaseFormat::Access)
                break;
        }
    }
}

} // namespace fuzzbody
