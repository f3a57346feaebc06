// The registry module over its SQLite store, each test in a fresh XDG
// configuration folder. What the store holds is read back through SQLite
// itself as well as through the calls.
#include "modregistry.h"
#include "registry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <limits>
#include <memory>
#include <vector>

using namespace tarrow;
using namespace tarrow::reg;

namespace {
// Path of the key that init creates below HKEY_LOCAL_MACHINE before every test, together with its
// parents Software and Software\Tarrow, so a fresh store holds three keys and no values.
const char *const testKey = "Software\\Tarrow\\Test";
// secondProgram has the parent and the child each write this many values, 30 per side, and then
// reads back all 60.
const int childValues = 30;
// queuedWriters starts this many writer programs, each writing writerValues values, so the key
// ends with 8 × 500 = 4000 values whose names are all different.
const int writerCount = 8;
const int writerValues = 500;
// largeKey carries over one key with this many values from a former store file and then reads
// values from both ends of it.
const int largeCount = 10000;
// carriedOverOnce starts this many programs on one former store file of carryValues values, and
// then expects 3000 + 8 values under the test key.
const int carryPrograms = 8;
const int carryValues = 3000;
// Writes that must fail after the store was replaced before the writer stops.
const int failedWrites = 20;
// The caller's value before a read that must not touch it.
const QVariant untouched = QStringLiteral("caller's own");

// A file that cannot be opened reads as an empty array, so comparing it with non-empty expected
// content fails instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The four bytes of a 32-bit number, lowest byte first, as type 4 values are stored and compared
// here; for example 1 gives 01 00 00 00 and -1 gives ff ff ff ff.
QByteArray littleEndian(qint32 n)
{
    const qint32 v = qToLittleEndian(n);
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

// Makes the parent folders first, because in a fresh configuration folder the former store file's
// folder does not exist yet. A failing QVERIFY here returns only from this helper, but the failure
// is still recorded for the test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Rows of a query on the store database, opened read-only beside the calls;
// each row's columns joined by '|', blobs in hex.
QStringList storedRows(const char *sql, const QByteArray &bind = QByteArray())
{
    // A separate read-only connection, so the test sees what another program would see in the file
    // rather than what the calls report.
    QStringList rows;
    sqlite3 *db = nullptr;
    // If the open fails, the handle is still closed, and the single row "cannot open" is returned
    // so that any comparison against expected rows fails and shows why.
    if (sqlite3_open_v2(QFile::encodeName(storeFilePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open")};
    }
    sqlite3_stmt *s = nullptr;
    // A statement that cannot be prepared gives SQLite's error message as the only row, which the
    // failing comparison then prints.
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        rows << QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        // A default QByteArray is null, so queries without a parameter skip binding. The value is
        // bound as a blob, so path bytes outside ASCII are compared as they are.
        if (!bind.isNull())
            sqlite3_bind_blob(s, 1, bind.constData(), int(bind.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList columns;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // Blobs come out in hex and other columns as text. A NULL column, such as a key
                // with no values in a LEFT JOIN, gives a null text pointer and so an empty string,
                // which makes a row like "path|||".
                if (sqlite3_column_type(s, c) == SQLITE_BLOB)
                    columns << QString::fromLatin1(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)),
                                                              sqlite3_column_bytes(s, c))
                                                       .toHex());
                else
                    columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
            }
            rows << columns.join(QLatin1Char('|'));
        }
    }
    // Also runs after a failed prepare, when s is still null, which SQLite accepts.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// The values of one key as the database holds them, in their order: name, type and bytes.
QStringList storedValues(const QByteArray &path)
{
    // Rows come in value id order, which the tests compare with the order in which the values were
    // first written. The columns match what storedValue builds for one value.
    return storedRows("SELECT v.name, v.type, v.data FROM reg_values v JOIN reg_keys k ON k.id = v.key "
                      "WHERE k.path = ?1 ORDER BY v.id",
                      path);
}
// Builds the row storedValues gives for one value. For example ("Extra", 1, "x" plus its zero)
// gives "4578747261|1|7800".
QString storedValue(const QByteArray &name, DWORD type, const QByteArray &data)
{
    return QString::fromLatin1(name.toHex()) + QLatin1Char('|') + QString::number(type) + QLatin1Char('|')
        + QString::fromLatin1(data.toHex());
}

// Everything the store holds.
QStringList storedEverything()
{
    // The LEFT JOIN gives each key at least one row, with empty value columns when it has no
    // values. This lets a test compare the whole store before and after a call that must change
    // nothing.
    return storedRows("SELECT k.path, v.name, v.type, v.data FROM reg_keys k LEFT JOIN reg_values v ON v.key = k.id "
                      "ORDER BY k.id, v.id");
}

// A store file as earlier versions wrote it: keys by path, each with its
// values as {name, type, data}.
QByteArray formerStore(const QList<std::pair<QString, QJsonArray>> &keys)
{
    // Each key becomes an object with its path and its values; the format marker sits beside the
    // keys array at the top level.
    QJsonArray array;
    for (const auto &[path, values] : keys)
        array.append(QJsonObject{{QLatin1String("path"), path}, {QLatin1String("values"), values}});
    return QJsonDocument(QJsonObject{{QLatin1String("format"), QLatin1String("tarrow-registry 1")},
                                     {QLatin1String("keys"), array}})
        .toJson(QJsonDocument::Indented);
}
// Data goes in as base64 text and the name as a JSON string. A name built from Latin-1 text, as in
// carryOver, therefore holds characters up to U+00FF, and the carryOver test expects each of them
// back as one byte.
QJsonObject formerValue(const QString &name, int type, const QByteArray &data)
{
    return QJsonObject{{QLatin1String("name"), name},
                       {QLatin1String("type"), type},
                       {QLatin1String("data"), QString::fromLatin1(data.toBase64())}};
}
// The keys down to the test key, the last one with these values.
QByteArray formerTestKey(const QJsonArray &values)
{
    // Lists the parents as their own keys, so after carry-over Software and Software\Tarrow exist
    // as they would after init.
    return formerStore({{QStringLiteral("HKEY_LOCAL_MACHINE\\Software"), {}},
                        {QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarrow"), {}},
                        {QStringLiteral("HKEY_LOCAL_MACHINE\\") + QLatin1String(testKey), values}});
}

// Another program's SQLite file, made beside the store (same file system,
// so that it can be moved over it): a table of its own with one row.
QByteArray makeForeign(const QString &path)
{
    // Returns the file's bytes once the connection is closed, or an empty array when it could not
    // be made, which callers check with QVERIFY.
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK
        || sqlite3_exec(db, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('kept')", nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        sqlite3_close(db);
        return QByteArray();
    }
    sqlite3_close(db);
    return readAll(path);
}

// The tables of the file at the path and the foreign table's rows, read
// with nothing beside it (a log there would be taken for its own).
QStringList foreignContent(const QString &path)
{
    // Any log, index or journal beside the file is reported instead of the content. Opening the
    // file with one of them there could let SQLite take it for the file's own and show content the
    // file does not hold.
    const QStringList besides = {path + QLatin1String("-wal"), path + QLatin1String("-shm"),
                                 path + QLatin1String("-journal")};
    QStringList found;
    for (const QString &b : besides)
        if (QFile::exists(b))
            found << QStringLiteral("beside it: ") + b;
    if (!found.isEmpty())
        return found;
    sqlite3 *db = nullptr;
    // Read-only, so checking the file cannot change it. Another program's intact file lists its
    // table name and then its one row, giving "notes", "kept".
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema UNION ALL SELECT text FROM notes", -1, &s, nullptr)
        == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            found << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    else
        found << QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return found;
}

// Whether a thread of this program is asleep in nanosleep, as SQLite's
// busy handler is between its tries for a lock.
bool sleeping(pid_t thread)
{
    // The first field of /proc/<pid>/task/<tid>/syscall is the number of the system call the
    // thread is blocked in. Both sleep calls are accepted, because either may be used to sleep. An
    // unreadable file gives an empty field and so false.
    const QByteArray call = readAll(QStringLiteral("/proc/self/task/%1/syscall").arg(thread)).split(' ').value(0);
    return call == QByteArray::number(SYS_nanosleep) || call == QByteArray::number(SYS_clock_nanosleep);
}

// Comparable between programs.
qint64 monotonicNs()
{
    // CLOCK_MONOTONIC is shared by every process on the machine, so start times printed by
    // children can be compared with times taken here. For example 2 s and 5 ns give 2000000005.
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QProcess *startChild(const QString &function, const QString &writer = QString())
{
    // Runs this same test program with one test function as its argument, so only that slot runs
    // in the child. systemEnvironment includes the XDG_CONFIG_HOME set by qputenv, so the child
    // uses the parent's store. The caller owns the returned process.
    auto *child = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARROW_REGISTRY_CHILD"), QStringLiteral("1"));
    if (!writer.isEmpty())
        env.insert(QStringLiteral("TARROW_REGISTRY_WRITER"), writer);
    child->setProcessEnvironment(env);
    // Children report on standard error because the test log goes to standard output, so readLine
    // and waitForReadyRead watch that channel.
    child->setReadChannel(QProcess::StandardError);
    child->start(QCoreApplication::applicationFilePath(), {function});
    return child;
}
} // namespace

class TestRegistry : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config;
    // The test key as opened by init with modRegistry::keyAccess. Tests that reopen or swap it
    // leave the handle to close here, so that cleanup closes it.
    HKEY key = 0;

    // What the store holds under the test key: status, type and bytes.
    LONG rawValue(const char *name, DWORD *type, QByteArray *bytes)
    {
        // The first query, with no buffer, gives the type and the size; the second fills a buffer
        // of exactly that size. A failure of the first query, such as a missing value, is returned
        // as it is.
        DWORD size = 0;
        LONG status = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            return status;
        bytes->resize(size);
        return RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(bytes->data()), &size);
    }

    // A new configuration folder with no store in it yet.
    void useEmptyConfig()
    {
        // The old QTemporaryDir is deleted with the store that init made. The handle in key stays
        // in use, and later calls through it, as in largeKey, reach the store in the new folder.
        config = std::make_unique<QTemporaryDir>();
        QVERIFY(config->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    }

private slots:
    void init()
    {
        // A child leaves the configuration folder and key alone, so it writes to the parent's
        // store; key stays 0, so cleanup closes nothing there.
        if (qEnvironmentVariableIsSet("TARROW_REGISTRY_CHILD"))
            return;
        config = std::make_unique<QTemporaryDir>();
        QVERIFY(config->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
        // Creates the test key and its parents in the new folder's store before the test runs, so
        // each test starts from these three keys.
        modRegistry::CreateRegistryKey(QString::fromLatin1(testKey), HKEY_LOCAL_MACHINE);
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, modRegistry::keyAccess, &key), ERROR_SUCCESS);
    }
    void cleanup()
    {
        if (key)
            RegCloseKey(key);
        key = 0;
    }

    // The type passed to WriteRegistryValue, the value, the status expected, whether anything is
    // stored, the raw bytes expected in the store and what QueryRegistryValue gives back.
    void writeValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("writeStatus");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVariant>("readBack");

        const auto le = [](qint32 n) {
            const qint32 v = qToLittleEndian(n);
            return QByteArray(reinterpret_cast<const char *>(&v), 4);
        };
        // Text is stored with its terminating zero, so an empty string is one zero byte and
        // "Bonjour" is 7 + 1 = 8 bytes.
        QTest::newRow("empty text") << 1 << QVariant(QString()) << 0 << true << QByteArray(1, '\0')
                                    << QVariant(QString());
        QTest::newRow("text") << 1 << QVariant(QStringLiteral("Bonjour")) << 0 << true
                              << QByteArray("Bonjour", 8) << QVariant(QStringLiteral("Bonjour"));
        // The size counts UTF-8 bytes, not characters: "été" is 5 bytes plus the zero, 6, although
        // it has 3 characters.
        QTest::newRow("accented text, size in bytes") << 1 << QVariant(QStringLiteral("été")) << 0 << true
                                                      << QByteArray("\xc3\xa9t\xc3\xa9", 6)
                                                      << QVariant(QStringLiteral("été"));
        // A number written as type 1 becomes the text "42" plus its zero, 3 bytes, and reads back
        // as a string rather than as a number.
        QTest::newRow("number as text") << 1 << QVariant(42) << 0 << true << QByteArray("42", 3)
                                        << QVariant(QStringLiteral("42"));
        // Types 2 and 3 return status 0 yet store nothing, so the read gives ERROR_FILE_NOT_FOUND
        // and leaves the caller's variant as it was.
        QTest::newRow("type 2 writes nothing") << 2 << QVariant(QStringLiteral("x")) << 0 << false << QByteArray()
                                               << untouched;
        QTest::newRow("type 3 writes nothing") << 3 << QVariant(QStringLiteral("x")) << 0 << false << QByteArray()
                                               << untouched;
        QTest::newRow("32-bit negative") << 4 << QVariant(-123456789) << 0 << true << le(-123456789)
                                         << QVariant(-123456789);
        QTest::newRow("32-bit largest") << 4 << QVariant(2147483647) << 0 << true << le(2147483647)
                                        << QVariant(2147483647);
        // Text with spaces around a number is accepted for type 4, and " 77 " is stored as the
        // number 77.
        QTest::newRow("32-bit from text") << 4 << QVariant(QStringLiteral(" 77 ")) << 0 << true << le(77)
                                          << QVariant(77);
        // 2.5 rounds to even, giving 2 rather than 3.
        QTest::newRow("32-bit half to even") << 4 << QVariant(2.5) << 0 << true << le(2) << QVariant(2);
        // 1 << 31 is 2147483648, one past the largest signed 32-bit number, so it is refused with
        // nothing stored, as are words that are not a number.
        QTest::newRow("32-bit out of range") << 4 << QVariant(qlonglong(1) << 31) << int(ERROR_INVALID_PARAMETER)
                                             << false << QByteArray() << untouched;
        QTest::newRow("32-bit from words") << 4 << QVariant(QStringLiteral("many")) << int(ERROR_INVALID_PARAMETER)
                                           << false << QByteArray() << untouched;
    }
    void writeValue()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(int, writeStatus);
        QFETCH(bool, stored);
        QFETCH(QByteArray, bytes);
        QFETCH(QVariant, readBack);

        // Checks the write's status, then the raw type and bytes through rawValue, then what the
        // module read gives, so conversion on each side is tested separately.
        QCOMPARE(modRegistry::WriteRegistryValue(key, QStringLiteral("Value"), type, value), writeStatus);
        DWORD storedType = 0;
        QByteArray storedBytes;
        const LONG status = rawValue("Value", &storedType, &storedBytes);
        if (!stored) {
            QCOMPARE(status, ERROR_FILE_NOT_FOUND);
        } else {
            QCOMPARE(status, ERROR_SUCCESS);
            QCOMPARE(storedType, DWORD(type));
            QCOMPARE(storedBytes, bytes);
        }
        // Starts from a known value, so that a failed read which still changed the variant is
        // caught.
        QVariant read = untouched;
        QCOMPARE(modRegistry::QueryRegistryValue(key, QStringLiteral("Value"), read),
                 stored ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        QCOMPARE(read, readBack);
    }

    // Values as another program may have left them.
    void queryValue_data()
    {
        // Values are set raw with RegSetValueExA, as another program might leave them, without the
        // module's conversion on writing.
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("missing value") << false << 0 << QByteArray() << int(ERROR_FILE_NOT_FOUND) << untouched;
        // For types 2 and 3 the module read returns -1 and leaves the variant alone.
        QTest::newRow("type 3") << true << 3 << QByteArray("\x01\x02", 2) << -1 << untouched;
        QTest::newRow("type 2") << true << 2 << QByteArray("%PATH%", 7) << -1 << untouched;
        // Text with no terminating zero still reads as "abc", and zero bytes read as an empty
        // string.
        QTest::newRow("text without its zero") << true << 1 << QByteArray("abc") << 0
                                               << QVariant(QStringLiteral("abc"));
        QTest::newRow("text of no bytes") << true << 1 << QByteArray() << 0 << QVariant(QString());
        // A type 4 value of 8 bytes is longer than a 32-bit number, so the read gives
        // ERROR_MORE_DATA and no value.
        QTest::newRow("32-bit too long") << true << 4 << QByteArray(8, '\1') << int(ERROR_MORE_DATA) << untouched;
    }
    void queryValue()
    {
        QFETCH(bool, present);
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QVariant, value);

        if (present)
            QCOMPARE(RegSetValueExA(key, "Value", 0, DWORD(type), reinterpret_cast<const BYTE *>(bytes.constData()),
                                    DWORD(bytes.size())),
                     ERROR_SUCCESS);
        QVariant read = untouched;
        QCOMPARE(modRegistry::QueryRegistryValue(key, QStringLiteral("Value"), read), status);
        QCOMPARE(read, value);
    }

    void stringAcrossOpenings()
    {
        modRegistry::SetRegistryValue(QString::fromLatin1(testKey), QStringLiteral("Greeting"),
                                      QStringLiteral("Grüß dich"), 1);
        // The store lives at tarrow/registry.sqlite under XDG_CONFIG_HOME, which init set to the
        // temporary folder.
        QCOMPARE(storeFilePath(), config->filePath(QStringLiteral("tarrow/registry.sqlite")));
        QVERIFY(QFile::exists(storeFilePath()));

        HKEY again = 0;
        // Names are matched without regard to case, as in the registry.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\tarrow\\test", 0, modRegistry::keyAccess, &again),
                 ERROR_SUCCESS);
        QVariant read;
        QCOMPARE(modRegistry::QueryRegistryValue(again, QStringLiteral("greeting"), read), ERROR_SUCCESS);
        QCOMPARE(read, QVariant(QStringLiteral("Grüß dich")));
        QCOMPARE(RegCloseKey(again), ERROR_SUCCESS);
    }

    void setOnKeyThatCannotBeOpened()
    {
        // Three rows, one per key without values, thanks to the LEFT JOIN in storedEverything.
        const QStringList before = storedEverything();
        QCOMPARE(before.size(), 3); // the test key and its parents
        // Setting a value on a key that does not exist, or on a path with an empty part between
        // two backslashes, creates neither key nor value.
        modRegistry::SetRegistryValue(QStringLiteral("Software\\Missing"), QStringLiteral("Value"),
                                      QStringLiteral("x"), 1);
        modRegistry::SetRegistryValue(QStringLiteral("Software\\\\Bad"), QStringLiteral("Value"),
                                      QStringLiteral("x"), 1);
        QCOMPARE(storedEverything(), before);
        HKEY h = 0;
        // A failed open leaves the handle at 0.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Missing", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
        QCOMPARE(h, HKEY(0));
    }

    void storeStatusCodes()
    {
        // A handle opened only to query values refuses both a value write and a subkey creation
        // with ERROR_ACCESS_DENIED.
        HKEY readOnly = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, KEY_QUERY_VALUE, &readOnly), ERROR_SUCCESS);
        const BYTE one = 1;
        QCOMPARE(RegSetValueExA(readOnly, "V", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
        HKEY sub = 0;
        QCOMPARE(RegCreateKeyExA(readOnly, "Sub", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &sub,
                                 nullptr),
                 ERROR_ACCESS_DENIED);
        // Closing the same handle twice gives ERROR_INVALID_HANDLE the second time, and a read
        // through the closed handle fails the same way without touching the variant.
        QCOMPARE(RegCloseKey(readOnly), ERROR_SUCCESS);
        QCOMPARE(RegCloseKey(readOnly), ERROR_INVALID_HANDLE);
        QVariant read = untouched;
        QCOMPARE(modRegistry::QueryRegistryValue(readOnly, QStringLiteral("V"), read), ERROR_INVALID_HANDLE);
        QCOMPARE(read, untouched);

        // 7 bytes: six letters and the zero. A buffer of 3 gives ERROR_MORE_DATA, and the size is
        // set to the 7 needed.
        QCOMPARE(RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE *>("abcdef"), 7), ERROR_SUCCESS);
        char small[3] = {};
        DWORD size = sizeof small;
        QCOMPARE(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE *>(small), &size),
                 ERROR_MORE_DATA);
        QCOMPARE(size, DWORD(7));

        DWORD how = 0;
        // Creates both levels in one call, reported as REG_CREATED_NEW_KEY. The same path in lower
        // case then finds those keys, and the second call reports REG_OPENED_EXISTING_KEY.
        QCOMPARE(RegCreateKeyExA(key, "A\\B", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &sub, &how),
                 ERROR_SUCCESS);
        QCOMPARE(how, REG_CREATED_NEW_KEY);
        QCOMPARE(RegCloseKey(sub), ERROR_SUCCESS);
        QCOMPARE(RegCreateKeyExA(key, "a\\b", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &sub, &how),
                 ERROR_SUCCESS);
        QCOMPARE(how, REG_OPENED_EXISTING_KEY);
        QCOMPARE(RegCloseKey(sub), ERROR_SUCCESS);
    }

    // A store file of earlier versions with a key of 10,000 values is carried
    // over whole: values anywhere in it read back, a change keeps all the
    // others as they were and in their order, and the file stays as it was.
    void largeKey()
    {
        // A fresh folder, so the former store file is in place before the first call, which
        // carries it over.
        useEmptyConfig();
        const QByteArray path = "HKEY_LOCAL_MACHINE\\" + QByteArray(testKey);
        // Odd indexes are 4-byte numbers of type 4 and even ones are text with its zero, of type
        // 1. For example 3 gives 03000000, and 4 gives "text 4" plus a zero byte.
        const auto stored = [](int i) {
            return i % 2 ? littleEndian(i) : QStringLiteral("text %1").arg(i).toUtf8() + '\0';
        };
        QJsonArray values;
        QStringList expected;
        for (int i = 0; i < largeCount; ++i) {
            values.append(formerValue(QStringLiteral("Value%1").arg(i), i % 2 ? 4 : 1, stored(i)));
            expected << storedValue("Value" + QByteArray::number(i), i % 2 ? 4 : 1, stored(i));
        }
        const QByteArray former = formerTestKey(values);
        // The first call after this, the read below, finds no database in the new folder, creates
        // it and carries this file over.
        writeFile(formerStoreFilePath(), former);

        // Steps of 997 give 0, 997, … 9970, eleven indexes, each also mirrored as 9999 − i.
        // Upper-case names check that lookup ignores case, for 22 reads spread over the key.
        for (int i = 0; i < largeCount; i += 997) {
            for (int last : {i, largeCount - 1 - i}) {
                QVariant read;
                QCOMPARE(modRegistry::QueryRegistryValue(key, QStringLiteral("VALUE%1").arg(last), read),
                         ERROR_SUCCESS);
                QCOMPARE(read, last % 2 ? QVariant(last) : QVariant(QStringLiteral("text %1").arg(last)));
            }
        }
        QVariant read = untouched;
        // Value10000 is one past the last one carried over.
        QCOMPARE(modRegistry::QueryRegistryValue(key, QStringLiteral("Value%1").arg(largeCount), read),
                 ERROR_FILE_NOT_FOUND);
        QCOMPARE(read, untouched);

        // Index 5000 was text of type 1; writing a type 4 number under the lower-case name keeps
        // the value's place and its first-written name.
        const int changed = largeCount / 2;
        QCOMPARE(modRegistry::WriteRegistryValue(key, QStringLiteral("value%1").arg(changed), 4, -1), ERROR_SUCCESS);
        QCOMPARE(modRegistry::WriteRegistryValue(key, QStringLiteral("Extra"), 1, QStringLiteral("x")), ERROR_SUCCESS);
        // Keeps the name as first written.
        expected[changed] = storedValue("Value" + QByteArray::number(changed), 4, littleEndian(-1));
        // A new value goes after all the carried-over ones, stored as "x" plus its zero.
        expected << storedValue("Extra", 1, QByteArray("x", 2));
        QCOMPARE(storedValues(path), expected);
        // Carrying over only reads the former file and leaves it unchanged.
        QCOMPARE(readAll(formerStoreFilePath()), former);
    }

    // Names and texts of any bytes keep them, in the database as well as
    // through the calls.
    void anyBytes()
    {
        // Bytes 1 to 255; zero is left out because names pass through C strings.
        QByteArray all;
        for (int c = 1; c < 256; ++c)
            all += char(c);
        HKEY sub = 0;
        // mid(1, 90) takes bytes 2 to 91, so the key name stops just before the backslash (92) and
        // holds no path separator.
        const QByteArray subName = "Key " + all.mid(1, 90);
        QCOMPARE(RegCreateKeyExA(key, subName.constData(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &sub, nullptr),
                 ERROR_SUCCESS);
        // 255 + 1 + 255 = 511 bytes of type 7 with a zero in the middle, which must not cut the
        // data short.
        const QByteArray withZero = all + '\0' + all;
        QCOMPARE(RegSetValueExA(sub, all.constData(), 0, 7, reinterpret_cast<const BYTE *>(withZero.constData()),
                                DWORD(withZero.size())),
                 ERROR_SUCCESS);
        // An empty name with the largest DWORD type, 4294967295, which the store keeps as it is.
        QCOMPARE(RegSetValueExA(sub, "", 0, 4294967295u, reinterpret_cast<const BYTE *>("x"), 1), ERROR_SUCCESS);
        DWORD type = 0;
        QByteArray bytes;
        // rawValue reads through key, so the subkey handle is swapped in and swapped back before
        // cleanup closes key.
        std::swap(key, sub);
        QCOMPARE(rawValue(all.constData(), &type, &bytes), ERROR_SUCCESS);
        QCOMPARE(type, DWORD(7));
        QCOMPARE(bytes, withZero);
        // A null name reads the value whose name is empty.
        QCOMPARE(rawValue(nullptr, &type, &bytes), ERROR_SUCCESS);
        QCOMPARE(type, DWORD(4294967295u));
        std::swap(key, sub);
        QCOMPARE(RegCloseKey(sub), ERROR_SUCCESS);

        // The database keeps the key path, the value names and the data as the same bytes, in the
        // order written.
        QCOMPARE(storedValues("HKEY_LOCAL_MACHINE\\" + QByteArray(testKey) + '\\' + subName),
                 QStringList({storedValue(all, 7, withZero), storedValue("", 4294967295u, "x")}));
    }

    // A store file of earlier versions, in the layout they wrote or written
    // by hand in another, is carried over; so are names of any byte.
    void carryOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("number");

        QTest::newRow("another layout")
            << QByteArray("{\"keys\":[{\"values\":[{\"type\":4.0,\"name\":\"\\u00e9t\\u00E9\",\"data\":\"BwAAAA==\","
                          "\"note\":1}],\"path\":\"HKEY_LOCAL_MACHINE\\\\Software\"},{\"path\":\"HKEY_LOCAL_MACHINE"
                          "\\\\Software\\\\Tarrow\",\"values\":[]},{\"path\":\"HKEY_LOCAL_MACHINE\\\\Software\\\\Tarrow"
                          "\\\\Test\",\"values\":[]}],\"format\":\"tarrow-registry 1\"}")
            << QByteArray("\xe9t\xe9") << 7;
        QByteArray all;
        for (int c = 1; c < 256; ++c)
            all += char(c);
        // A value whose name holds every byte from 1 to 255, carried over with the number -7.
        QTest::newRow("as it was written, any byte")
            << formerStore({{QStringLiteral("HKEY_LOCAL_MACHINE\\Software"),
                             {formerValue(QString::fromLatin1(all), 4, littleEndian(-7))}},
                            {QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarrow"), {}},
                            {QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarrow\\Test"), {}}})
            << all << -7;
    }
    void carryOver()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, name);
        QFETCH(int, number);
        // A fresh folder with only the former file in it; opening Software below is the first
        // call, which carries the file over.
        useEmptyConfig();
        writeFile(formerStoreFilePath(), content);

        HKEY h = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &h), ERROR_SUCCESS);
        qint32 stored = 0;
        DWORD size = sizeof stored;
        QCOMPARE(RegQueryValueExA(h, name.constData(), nullptr, nullptr, reinterpret_cast<BYTE *>(&stored), &size),
                 ERROR_SUCCESS);
        QCOMPARE(qFromLittleEndian(stored), number);
        QCOMPARE(RegCloseKey(h), ERROR_SUCCESS);
        // One row in reg_carried_over records that carrying over took place.
        QCOMPARE(storedRows("SELECT count(*) FROM reg_carried_over"), QStringList(QStringLiteral("1")));
        QCOMPARE(readAll(formerStoreFilePath()), content);

        // Once: what the file gains later is not taken, nor is a value
        // changed since taken back, when the store is opened again.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, modRegistry::keyAccess, &h), ERROR_SUCCESS);
        // Changed to 99 in the database, so the check below can tell whether a second carry-over
        // took the value back.
        QCOMPARE(modRegistry::WriteRegistryValue(h, QString::fromLocal8Bit(name), 4, 99), ERROR_SUCCESS);
        QCOMPARE(RegCloseKey(h), ERROR_SUCCESS);
        const QByteArray later = formerTestKey({formerValue(QStringLiteral("Later"), 4, littleEndian(1))});
        writeFile(formerStoreFilePath(), later);
        {
            // Another folder for a moment: the store is closed, and opened again on coming back.
            const QTemporaryDir elsewhere;
            // With no store in that folder, the open fails. Coming back makes the calls open the
            // first folder's store again, where the carry-over is already recorded.
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(elsewhere.path()));
            QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
        }
        QVariant read = untouched;
        // Later was added to the former file after the carry-over and is not taken, and 99 stays,
        // so carrying over happens once only.
        QCOMPARE(modRegistry::QueryRegistryValue(key, QStringLiteral("Later"), read), ERROR_FILE_NOT_FOUND);
        QCOMPARE(read, untouched);
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &h), ERROR_SUCCESS);
        QCOMPARE(modRegistry::QueryRegistryValue(h, QString::fromLocal8Bit(name), read), ERROR_SUCCESS);
        QCOMPARE(read, QVariant(99));
        QCOMPARE(RegCloseKey(h), ERROR_SUCCESS);
        QCOMPARE(storedRows("SELECT count(*) FROM reg_carried_over"), QStringList(QStringLiteral("1")));
        QCOMPARE(readAll(formerStoreFilePath()), later);
    }

    // A damaged former store file, or a store database that is damaged,
    // cannot be read or is not ours, gives error statuses, and no write
    // replaces or changes it.
    void badStoreFile_data()
    {
        // Whether the former store file or the database is the bad one, the bytes placed there,
        // and whether a folder stands at the path instead.
        QTest::addColumn<bool>("former");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("directory");
        // 11 bytes, starting with a zero and a 0xff, so they are neither JSON nor an SQLite file.
        const QByteArray garbage("\x00\xff{[garbage", 11);
        QTest::newRow("former: garbage") << true << garbage << false;
        QTest::newRow("former: cut short") << true << QByteArray("{\"format\": \"tarrow-registry 1\", \"keys\": [")
                                           << false;
        // keys as an object instead of an array.
        QTest::newRow("former: other json") << true
                                            << QByteArray("{\"format\": \"tarrow-registry 1\", \"keys\": {}}")
                                            << false;
        // A value type of -1 is refused in a former file.
        QTest::newRow("former: bad value") << true
                                           << QByteArray("{\"format\": \"tarrow-registry 1\", \"keys\": [{\"path\": "
                                                         "\"HKEY_LOCAL_MACHINE\\\\X\", \"values\": [{\"name\": \"v\", "
                                                         "\"type\": -1, \"data\": \"\"}]}]}")
                                           << false;
        // Two names in one key that differ only in case, which the folded lookup would take for
        // one name; the file is refused whole.
        QTest::newRow("former: names differing in case only")
            << true
            << QByteArray("{\"format\": \"tarrow-registry 1\", \"keys\": [{\"path\": \"HKEY_LOCAL_MACHINE\\\\X\", "
                          "\"values\": [{\"name\": \"Name\", \"type\": 4, \"data\": \"AQAAAA==\"}, "
                          "{\"name\": \"nAME\", \"type\": 4, \"data\": \"AgAAAA==\"}]}]}")
            << false;
        QTest::newRow("former: a folder instead") << true << QByteArray() << true;
        QTest::newRow("database: garbage") << false << garbage << false;
        // Text in the JSON layout of a former store at the database's path is not taken for a
        // database.
        QTest::newRow("database: a text store") << false << formerTestKey({}) << false;
        QTest::newRow("database: a folder instead") << false << QByteArray() << true;
        // Empty content here means the test builds another program's SQLite file below.
        QTest::newRow("database: another program's") << false << QByteArray() << false;
    }
    void badStoreFile()
    {
        QFETCH(bool, former);
        QFETCH(QByteArray, content);
        QFETCH(bool, directory);
        QString file = formerStoreFilePath();
        // For a former file, a fresh folder makes the first call read it. For the database, init's
        // store is removed with its log and index and something else is put at the path, while
        // this program still has it open.
        if (former) {
            useEmptyConfig();
            file = formerStoreFilePath();
        } else {
            // Replaced while this program has it open.
            file = storeFilePath();
            for (const char *end : {"", "-wal", "-shm"})
                QFile::remove(file + QLatin1String(end));
        }
        if (directory) {
            QVERIFY(QDir().mkpath(file));
        } else if (!former && content.isEmpty()) {
            // A real SQLite file with only a table of its own, taken for another program's
            // database.
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE notes (text)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            content = readAll(file);
            QVERIFY(!content.isEmpty());
        } else {
            writeFile(file, content);
        }

        QVariant read = untouched;
        // Every call fails; SetRegistryValue and CreateRegistryKey return nothing, so they are
        // checked by the file keeping its bytes and by the key still not opening.
        QVERIFY(modRegistry::QueryRegistryValue(key, QStringLiteral("Value"), read) != ERROR_SUCCESS);
        QCOMPARE(read, untouched);
        QVERIFY(modRegistry::WriteRegistryValue(key, QStringLiteral("Value"), 1, QStringLiteral("x")) != ERROR_SUCCESS);
        modRegistry::SetRegistryValue(QString::fromLatin1(testKey), QStringLiteral("Value"), 5, 4);
        modRegistry::CreateRegistryKey(QStringLiteral("Software\\Other"), HKEY_LOCAL_MACHINE);
        HKEY h = 0;
        QVERIFY(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, KEY_READ, &h) != ERROR_SUCCESS);

        if (directory)
            QVERIFY(QFileInfo(file).isDir());
        else
            QCOMPARE(readAll(file), content);
        // For a bad former file, the database exists but holds no carried-over mark and no value.
        if (former)
            QVERIFY(storedRows("SELECT count(*) FROM reg_carried_over UNION ALL SELECT count(*) FROM reg_values")
                    == QStringList({QStringLiteral("0"), QStringLiteral("0")}));
    }

    // Another program's database put in the store's place while this
    // program has the store open, moved over it or written into the same
    // file, also where the store's path is a link to the file: the calls
    // after it fail, and that file keeps its own table, with no log of ours
    // left beside it to be taken for its own.
    void replacedUnderUs_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("link");
        QTest::newRow("moved over") << true << false;
        QTest::newRow("written into") << false << false;
        QTest::newRow("moved over the file a link leads to") << true << true;
    }
    void replacedUnderUs()
    {
        QFETCH(bool, moved);
        QFETCH(bool, link);
        QString store = storeFilePath();
        // The store's path becomes a symbolic link to a file in another folder. The key is created
        // again, so the store is made through the link.
        if (link) {
            useEmptyConfig();
            store = config->filePath(QStringLiteral("elsewhere/registry.sqlite"));
            QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));
            QVERIFY(QDir().mkpath(QFileInfo(storeFilePath()).absolutePath()));
            QVERIFY(QFile::link(store, storeFilePath()));
            RegCloseKey(key);
            QCOMPARE(RegCreateKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     modRegistry::keyAccess, nullptr, &key, nullptr),
                     ERROR_SUCCESS);
        }
        QCOMPARE(modRegistry::WriteRegistryValue(key, QStringLiteral("Before"), 4, 1), ERROR_SUCCESS);
        // A write leaves the write-ahead log beside the file SQLite opened, here the link's
        // target, which shows the store runs in WAL mode.
        QVERIFY(QFile::exists(store + QLatin1String("-wal")));
        // Made in the store's configuration folder, on the same file system, so rename can move it
        // over the store.
        const QString other = config->filePath(QStringLiteral("tarrow/notes.sqlite"));
        const QByteArray foreign = makeForeign(other);
        QVERIFY(!foreign.isEmpty());
        if (moved) {
            // rename puts a new file at the path in one step; the connection keeps the old one
            // open.
            QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(store).constData()), 0);
        } else {
            // Written into instead: truncated and rewritten in place, keeping the inode, which the
            // test checks, so only the content reveals the change.
            struct stat before {}, after {};
            QCOMPARE(::stat(QFile::encodeName(store).constData(), &before), 0);
            QFile f(store);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(foreign), foreign.size());
            f.close();
            QCOMPARE(::stat(QFile::encodeName(store).constData(), &after), 0);
            QCOMPARE(after.st_ino, before.st_ino);
        }

        // Writes, sets, key creations and reads all fail once the file is not the store, so
        // nothing is written into the foreign file.
        QVERIFY(modRegistry::WriteRegistryValue(key, QStringLiteral("After"), 4, 2) != ERROR_SUCCESS);
        modRegistry::SetRegistryValue(QString::fromLatin1(testKey), QStringLiteral("After"), 3, 4);
        modRegistry::CreateRegistryKey(QStringLiteral("Software\\Other"), HKEY_LOCAL_MACHINE);
        QVariant read = untouched;
        QVERIFY(modRegistry::QueryRegistryValue(key, QStringLiteral("Before"), read) != ERROR_SUCCESS);
        QCOMPARE(read, untouched);
        // The foreign file keeps its exact bytes and has no log beside it.
        QCOMPARE(readAll(store), foreign);
        QCOMPARE(foreignContent(store), QStringList({QStringLiteral("notes"), QStringLiteral("kept")}));
    }

    // The store replaced while a write waits for another program's
    // transaction to end: once it may go on, the write finds the file at
    // the path no longer its own and is reported as failed, and no log of
    // ours is left beside the file now there.
    void replacedWhileWaiting()
    {
        QCOMPARE(modRegistry::WriteRegistryValue(key, QStringLiteral("Before"), 4, 1), ERROR_SUCCESS);
        const QString store = storeFilePath();
        const QString other = config->filePath(QStringLiteral("tarrow/notes.sqlite"));
        const QByteArray foreign = makeForeign(other);
        QVERIFY(!foreign.isEmpty());
        // A second connection holds the write lock with BEGIN IMMEDIATE, so the writer thread must
        // wait in SQLite's busy handler.
        sqlite3 *holder = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(store).constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::atomic<pid_t> tid{0};
        std::atomic<LONG> status{-1};
        std::thread writer([&] {
            // The kernel thread id, needed to find the thread under /proc; 0 until the thread has
            // started.
            tid = pid_t(::syscall(SYS_gettid));
            status = modRegistry::WriteRegistryValue(key, QStringLiteral("While"), 4, 2);
        });
        // Past its checks before the wait, into the wait itself.
        bool waiting = false;
        // Up to 60000 polls 500 µs apart, about 30 s, until the writer is seen asleep between its
        // tries for the lock.
        for (int i = 0; i < 60000 && !waiting; ++i) {
            waiting = tid != 0 && sleeping(tid);
            if (!waiting)
                QThread::usleep(500);
        }
        // Checked once the writer has ended: a check that fails returns,
        // and a thread still joinable then ends the program.
        const int renamed =
            waiting ? ::rename(QFile::encodeName(other).constData(), QFile::encodeName(store).constData()) : -1;
        // Releasing the lock lets the waiting write go on and find the file replaced.
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        writer.join();
        QVERIFY2(waiting, "the write never waited for the lock");
        QCOMPARE(renamed, 0);
        // A write that waited and then found the file replaced reports ERROR_CANTWRITE.
        QCOMPARE(status.load(), ERROR_CANTWRITE);
        QCOMPARE(readAll(store), foreign);
        QCOMPARE(foreignContent(store), QStringList({QStringLiteral("notes"), QStringLiteral("kept")}));
    }

    // A program writing without pause when another program's database is
    // moved over the store: every write it starts after the move is
    // reported as failed, and the moved file keeps its own table.
    void movedOverUnderWriter()
    {
        const QString store = storeFilePath();
        const QString other = config->filePath(QStringLiteral("tarrow/notes.sqlite"));
        const QByteArray foreign = makeForeign(other);
        QVERIFY(!foreign.isEmpty());
        // A child that writes values without pause and prints each write's start time and status.
        const std::unique_ptr<QProcess> started(startChild(QStringLiteral("movedOverWriter"), QStringLiteral("0")));
        QProcess &child = *started;
        QVERIFY(child.waitForStarted());
        QByteArray log;
        // Waits for 50 reported writes, so the child has the store open and is writing when the
        // file is replaced.
        while (log.count('\n') < 50 && child.state() == QProcess::Running) {
            child.waitForReadyRead(10000);
            log += child.readAllStandardError();
        }
        QVERIFY2(log.count('\n') >= 50, log.constData());
        // Times taken just before and just after the rename bound when the move happened.
        const qint64 moving = monotonicNs();
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(store).constData()), 0);
        const qint64 moved = monotonicNs();
        QVERIFY(child.waitForFinished(120000));
        log += child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 (log.right(300) + child.readAllStandardOutput()).constData());
        // The one write under way at the move may fail too: it went into
        // the file that was no longer at the path.
        int stored = 0, failed = 0, failedBefore = 0;
        for (const QByteArray &line : log.trimmed().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            QCOMPARE(fields.size(), 2);
            const qint64 start = fields[0].toLongLong();
            if (fields[1].toInt() == ERROR_SUCCESS) {
                // Any write that succeeded must have started before the rename finished.
                QVERIFY2(start < moved, line.constData());
                ++stored;
            } else {
                failedBefore += start < moving;
                ++failed;
            }
        }
        QVERIFY2(failedBefore <= 1, log.constData());
        QVERIFY(stored >= 50);
        // Exactly 20, because the child stops after 20 failures.
        QCOMPARE(failed, failedWrites);
        QCOMPARE(readAll(store), foreign);
        QCOMPARE(foreignContent(store), QStringList({QStringLiteral("notes"), QStringLiteral("kept")}));
    }

    // Run by movedOverUnderWriter in a process of its own; skipped otherwise.
    void movedOverWriter()
    {
        // Runs only as the child started with role "0"; the run of the test program itself skips
        // it.
        if (!qEnvironmentVariableIsSet("TARROW_REGISTRY_CHILD") || qEnvironmentVariable("TARROW_REGISTRY_WRITER") != "0")
            QSKIP("runs only as the writer under which the store is replaced");
        HKEY h = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, modRegistry::keyAccess, &h), ERROR_SUCCESS);
        int failures = 0;
        // Stops after 20 failed writes; the bound of a million writes ends the loop should the
        // failures never come.
        for (int i = 0; failures < failedWrites && i < 1000000; ++i) {
            const qint64 start = monotonicNs();
            const LONG status = modRegistry::WriteRegistryValue(h, QStringLiteral("m%1").arg(i), 4, i);
            // One line per write: start time and status, flushed at once so the parent sees each
            // line as it happens.
            fprintf(stderr, "%lld %d\n", static_cast<long long>(start), int(status));
            fflush(stderr);
            failures += status != ERROR_SUCCESS;
        }
        RegCloseKey(h);
        QCOMPARE(failures, failedWrites);
    }

    // A former store file that is not a regular file, or larger than any
    // store, is not read: the calls fail at once (no wait on a FIFO with no
    // writer, no endless read of /dev/zero), nothing is carried over, and
    // the file stays as it is. The calls run in a program of their own, so
    // that a hang ends with it.
    void formerStoreNotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << QStringLiteral("fifo");
        QTest::newRow("a link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("larger than any store") << QStringLiteral("large");
    }
    void formerStoreNotRead()
    {
        QFETCH(QString, kind);
        useEmptyConfig();
        const QString former = formerStoreFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(former).absolutePath()));
        QByteArray content;
        if (kind == QLatin1String("fifo")) {
            // A FIFO with no writer, which would block an open for reading.
            QCOMPARE(::mkfifo(QFile::encodeName(former).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            // A link to /dev/zero, which never ends when read.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), former));
        } else {
            // A store that would be carried over, but for its size.
            content = formerTestKey({formerValue(QStringLiteral("Big"), 4, littleEndian(1))})
                + QByteArray(17 << 20, ' ');
            writeFile(former, content);
        }
        // The calls run in a child, so a read that hangs is ended by killing it after 60 s.
        const std::unique_ptr<QProcess> started(startChild(QStringLiteral("formerStoreReader"),
                                                           QStringLiteral("former")));
        QProcess &child = *started;
        QVERIFY(child.waitForStarted());
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished(10000);
            QFAIL("the registry calls did not end");
        }
        const QByteArray log = child.readAllStandardOutput() + child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, log.constData());
        // The child made the database but carried nothing over and stored nothing.
        QCOMPARE(storedRows("SELECT count(*) FROM reg_carried_over UNION ALL SELECT count(*) FROM reg_values"),
                 QStringList({QStringLiteral("0"), QStringLiteral("0")}));
        struct stat st {};
        // lstat checks the link itself, not /dev/zero behind it.
        QCOMPARE(::lstat(QFile::encodeName(former).constData(), &st), 0);
        if (kind == QLatin1String("fifo"))
            QVERIFY(S_ISFIFO(st.st_mode));
        else if (kind == QLatin1String("zero"))
            QCOMPARE(QFileInfo(former).symLinkTarget(), QStringLiteral("/dev/zero"));
        else
            QCOMPARE(readAll(former), content);
    }

    // Run by formerStoreNotRead in a process of its own; skipped otherwise.
    void formerStoreReader()
    {
        // Runs only as the child of formerStoreNotRead; each call must fail at once rather than
        // hang or carry anything over.
        if (!qEnvironmentVariableIsSet("TARROW_REGISTRY_CHILD")
            || qEnvironmentVariable("TARROW_REGISTRY_WRITER") != "former")
            QSKIP("runs only as the program that meets the former store");
        HKEY h = 0;
        QVERIFY(RegCreateKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &h, nullptr)
                != ERROR_SUCCESS);
        QVERIFY(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &h) != ERROR_SUCCESS);
        modRegistry::SetRegistryValue(QString::fromLatin1(testKey), QStringLiteral("Big"), 2, 4);
    }

    // Two programs writing at once keep each other's values.
    void secondProgram()
    {
        // A child that writes childValues values named child0 to child29.
        const std::unique_ptr<QProcess> started(startChild(QStringLiteral("childWriter")));
        QProcess &child = *started;
        QVERIFY(child.waitForStarted());
        // The first output means the child has written its first value; the parent then writes
        // while the child goes on.
        QVERIFY(child.waitForReadyRead(120000)); // the child has written its first value
        for (int i = 0; i < childValues; ++i)
            QCOMPARE(modRegistry::WriteRegistryValue(key, QStringLiteral("parent%1").arg(i), 4, i), ERROR_SUCCESS);
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // Each side's values read back from the one store, so neither program's writes were lost.
        for (const QString &side : {QStringLiteral("parent"), QStringLiteral("child")}) {
            for (int i = 0; i < childValues; ++i) {
                QVariant read;
                QCOMPARE(modRegistry::QueryRegistryValue(key, side + QString::number(i), read), ERROR_SUCCESS);
                QCOMPARE(read, QVariant(i));
            }
        }
    }

    // Run by secondProgram in a process of its own; skipped otherwise.
    void childWriter()
    {
        if (!qEnvironmentVariableIsSet("TARROW_REGISTRY_CHILD"))
            QSKIP("runs only as the second program");
        HKEY h = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, modRegistry::keyAccess, &h), ERROR_SUCCESS);
        for (int i = 0; i < childValues; ++i) {
            QCOMPARE(modRegistry::WriteRegistryValue(h, QStringLiteral("child%1").arg(i), 4, i), ERROR_SUCCESS);
            if (i == 0) {
                // Printed after the first write, so the parent starts writing while this child is
                // still under way.
                fputs("ready\n", stderr); // the test log goes to standard output
                fflush(stderr);
            }
        }
        RegCloseKey(h);
    }

    // Eight programs writing at once wait their turn: no write is refused
    // and none is lost. They all start together and are seen to overlap.
    void queuedWriters()
    {
        // Eight writers, each given its number as its role.
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 0; w < writerCount; ++w) {
            writers.emplace_back(startChild(QStringLiteral("queuedWriter"), QString::number(w)));
            QVERIFY(writers.back()->waitForStarted());
        }
        // Each has the store open and waits at the starting line.
        for (auto &writer : writers)
            QVERIFY(writer->waitForReadyRead(60000) && writer->readLine() == "ready\n");
        // All are told to go in one pass, so their writes overlap.
        for (auto &writer : writers) {
            writer->write("go\n");
            QVERIFY(writer->waitForBytesWritten(10000));
        }
        qint64 lastStart = 0, firstEnd = std::numeric_limits<qint64>::max();
        for (auto &writer : writers) {
            QVERIFY(writer->waitForFinished(120000));
            const QByteArray log = writer->readAllStandardOutput() + writer->readAllStandardError();
            QVERIFY2(writer->exitStatus() == QProcess::NormalExit && writer->exitCode() == 0, log.constData());
            // Each writer ends with "times <start> <end>", parsed from the combined output.
            const QList<QByteArray> times = log.mid(log.indexOf("times ")).split(' ');
            QVERIFY2(times.size() >= 3, log.constData());
            lastStart = std::max(lastStart, times[1].toLongLong());
            firstEnd = std::min(firstEnd, times[2].trimmed().toLongLong());
        }
        // The latest start must come before the earliest end, so all eight were writing at one
        // moment; starts 10 and 12 with ends 20 and 25 pass, since 12 < 20.
        QVERIFY2(lastStart < firstEnd, "the writers ran one after the other");

        const QStringList values = storedValues("HKEY_LOCAL_MACHINE\\" + QByteArray(testKey));
        // 8 × 500 = 4000 rows.
        QCOMPARE(values.size(), writerCount * writerValues);
        QSet<QString> seen;
        for (const QString &v : values) {
            const QStringList columns = v.split(QLatin1Char('|'));
            const QByteArray data = QByteArray::fromHex(columns[2].toLatin1());
            QCOMPARE(data.size(), 4);
            // Each number must sit under its own name; for example 1234 must be named w2v234, as
            // 1234 / 500 = 2 and 1234 % 500 = 234.
            const qint32 n = qFromLittleEndian<qint32>(data.constData());
            QCOMPARE(QString::fromLatin1(QByteArray::fromHex(columns[0].toLatin1())),
                     QStringLiteral("w%1v%2").arg(n / writerValues).arg(n % writerValues));
            seen.insert(columns[0]);
        }
        // Every name appears once, so no write replaced another's value.
        QCOMPARE(seen.size(), writerCount * writerValues);
        // And through the store, a few of each writer's.
        for (int w = 0; w < writerCount; ++w) {
            // Indexes 0, 250 and 499 for each writer, looked up with upper-case W and V to check
            // case is ignored.
            for (int i : {0, writerValues / 2, writerValues - 1}) {
                QVariant read;
                QCOMPARE(modRegistry::QueryRegistryValue(key, QStringLiteral("W%1V%2").arg(w).arg(i), read),
                         ERROR_SUCCESS);
                QCOMPARE(read, QVariant(w * writerValues + i));
            }
        }
    }

    // Run by queuedWriters in a process of its own; skipped otherwise.
    void queuedWriter()
    {
        // Skips in the test program's own run, where the role variable is unset.
        const QString writer = qEnvironmentVariable("TARROW_REGISTRY_WRITER");
        if (writer.isEmpty() || !qEnvironmentVariableIsSet("TARROW_REGISTRY_CHILD"))
            QSKIP("runs only as one of the writers");
        HKEY h = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, modRegistry::keyAccess, &h), ERROR_SUCCESS);
        fputs("ready\n", stderr);
        fflush(stderr);
        QFile in;
        QVERIFY(in.open(stdin, QIODevice::ReadOnly));
        // Blocks until the parent writes "go", so all writers start together.
        in.readLine(); // the go signal
        const qint64 start = monotonicNs();
        int refused = 0;
        LONG lastStatus = ERROR_SUCCESS;
        for (int i = 0; i < writerValues; ++i) {
            // Values are unique across writers: writer 3's value 7 is 3 × 500 + 7 = 1507.
            const int value = writer.toInt() * writerValues + i;
            const LONG status =
                modRegistry::WriteRegistryValue(h, QStringLiteral("w%1v%2").arg(writer).arg(i), 4, value);
            if (status != ERROR_SUCCESS) {
                ++refused;
                lastStatus = status;
            }
        }
        const qint64 end = monotonicNs();
        RegCloseKey(h);
        // Printed on standard error, which the parent reads after the writer ends.
        fprintf(stderr, "times %lld %lld\n", static_cast<long long>(start), static_cast<long long>(end));
        // Every refused write is counted; the last status is included in the message to show why.
        QVERIFY2(refused == 0, qPrintable(QStringLiteral("writer %1: %2 of %3 writes refused, last with status %4")
                                               .arg(writer).arg(refused).arg(writerValues).arg(lastStatus)));
    }

    // Every write that was acknowledged survives its program being killed.
    void killedWriter()
    {
        const std::unique_ptr<QProcess> started(startChild(QStringLiteral("endlessWriter"), QStringLiteral("0")));
        QProcess &child = *started;
        QVERIFY(child.waitForStarted());
        QByteArray acknowledged;
        // Waits until at least 200 writes have been acknowledged, or the child has ended.
        while (acknowledged.count('\n') < 200 && child.state() == QProcess::Running) {
            child.waitForReadyRead(10000);
            acknowledged += child.readAllStandardError();
        }
        // QProcess::kill sends SIGKILL, so the child gets no chance to close the store.
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        acknowledged += child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QList<QByteArray> lines = acknowledged.trimmed().split('\n');
        // The last number printed is the last write reported as successful; every value up to it
        // must be present.
        const int last = lines.last().toInt();
        QVERIFY2(last >= 199, acknowledged.right(200).constData());
        for (int i = 0; i <= last; ++i) {
            QVariant read;
            QCOMPARE(modRegistry::QueryRegistryValue(key, QStringLiteral("k%1").arg(i), read), ERROR_SUCCESS);
            QCOMPARE(read, QVariant(i));
        }
    }

    // Run by killedWriter in a process of its own; skipped otherwise.
    void endlessWriter()
    {
        // Runs only as the killed writer; its loop runs until the parent kills it.
        if (!qEnvironmentVariableIsSet("TARROW_REGISTRY_CHILD") || qEnvironmentVariable("TARROW_REGISTRY_WRITER") != "0")
            QSKIP("runs only as the killed writer");
        HKEY h = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, modRegistry::keyAccess, &h), ERROR_SUCCESS);
        for (int i = 0; i < 1000000; ++i) {
            // Prints the index only after the write returned ERROR_SUCCESS, so each printed number
            // is a write the store acknowledged.
            QCOMPARE(modRegistry::WriteRegistryValue(h, QStringLiteral("k%1").arg(i), 4, i), ERROR_SUCCESS);
            fprintf(stderr, "%d\n", i);
            fflush(stderr);
        }
    }

    // Programs started at once on a former store file carry it over once,
    // and none of them reads the store before it is all there. The file is
    // large enough that the others start while the first carries it over.
    void carriedOverOnce()
    {
        // A fresh folder holding only a former file of 3000 values, large enough that the other
        // programs start while the first carries it over.
        useEmptyConfig();
        QJsonArray values;
        QStringList expected;
        for (int i = 0; i < carryValues; ++i) {
            values.append(formerValue(QStringLiteral("Level%1").arg(i), 4, littleEndian(i)));
            expected << storedValue("Level" + QByteArray::number(i), 4, littleEndian(i));
        }
        const QByteArray former = formerTestKey(values);
        writeFile(formerStoreFilePath(), former);
        std::vector<std::unique_ptr<QProcess>> programs;
        // Each program is started and has reported ready before the next is started. It reports
        // before any registry call, so none has opened the store yet.
        for (int p = 0; p < carryPrograms; ++p) {
            programs.emplace_back(startChild(QStringLiteral("carryingProgram"), QString::number(p)));
            QVERIFY(programs.back()->waitForStarted());
            QVERIFY(programs.back()->waitForReadyRead(60000) && programs.back()->readLine() == "ready\n");
        }
        // All are released together, so their first registry calls race over the carry-over.
        for (auto &program : programs) {
            program->write("go\n");
            QVERIFY(program->waitForBytesWritten(10000));
        }
        for (auto &program : programs) {
            QVERIFY(program->waitForFinished(60000));
            const QByteArray log = program->readAllStandardOutput() + program->readAllStandardError();
            QVERIFY2(program->exitStatus() == QProcess::NormalExit && program->exitCode() == 0, log.constData());
        }
        // One record of carrying over, however many programs found the former file.
        QCOMPARE(storedRows("SELECT count(*) FROM reg_carried_over"), QStringList(QStringLiteral("1")));
        const QStringList stored = storedValues("HKEY_LOCAL_MACHINE\\" + QByteArray(testKey));
        // The 3000 carried-over values come first, in their order, followed by one value from each
        // of the 8 programs.
        QCOMPARE(stored.size(), carryValues + carryPrograms);
        QCOMPARE(stored.mid(0, carryValues), expected);
        QCOMPARE(readAll(formerStoreFilePath()), former);
    }

    // Run by carriedOverOnce in a process of its own; skipped otherwise.
    void carryingProgram()
    {
        const QString program = qEnvironmentVariable("TARROW_REGISTRY_WRITER");
        if (program.isEmpty() || !qEnvironmentVariableIsSet("TARROW_REGISTRY_CHILD"))
            QSKIP("runs only as one of the programs");
        fputs("ready\n", stderr);
        fflush(stderr);
        QFile in;
        QVERIFY(in.open(stdin, QIODevice::ReadOnly));
        in.readLine(); // the go signal
        HKEY h = 0;
        // The first registry call in this program; it either carries the former file over or must
        // find it all carried over.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, modRegistry::keyAccess, &h), ERROR_SUCCESS);
        // Reads the first and the last carried-over value, so a program that saw only part of the
        // carry-over would fail.
        for (int i : {0, carryValues - 1}) {
            QVariant read;
            QCOMPARE(modRegistry::QueryRegistryValue(h, QStringLiteral("Level%1").arg(i), read), ERROR_SUCCESS);
            QCOMPARE(read, QVariant(i));
        }
        QCOMPARE(modRegistry::WriteRegistryValue(h, QStringLiteral("program%1").arg(program), 4, 1), ERROR_SUCCESS);
        RegCloseKey(h);
    }
};

// Without an argument, every slot runs in order, and the child-only slots skip. With a function
// name, as startChild passes, only that slot runs.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
