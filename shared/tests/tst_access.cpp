// Dictionaries in Access format: told by their bytes, converted once into the
// SQLite the games play, the teacher's file kept byte for byte. The Access
// files are the public test files in ../shared/fixtures/jet beside the source
// tree; nothing here writes an Access file of its own.
#include "authoring/authoring.h"
#include "data/access.h"
#include "data/accessconvert.h"
#include "data/datacontrol.h"
#include "data/dictionary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using tarrow::DatabaseFormat;
using tarrow::DataControl;
using tarrow::DataError;

namespace {

QString fixturesDir()
{
    return QDir(qEnvironmentVariable("TARROW_SOURCE_DIR")).absoluteFilePath(QStringLiteral("../shared/fixtures/jet"));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The file names of a folder, hidden ones too, sorted.
QStringList listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Rows of one query on an SQLite file, each row its values joined by "|",
// Null written as "<null>".
QStringList rowsOf(const QString &path, const QString &sql)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open")};
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList values;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                    values << QStringLiteral("<null>");
                else
                    values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
            }
            rows << values.join(QLatin1Char('|'));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The inode and change time of a file: a file converted again gets new ones.
QString identity(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1/%2.%3").arg(info.st_ino).arg(info.st_mtim.tv_sec).arg(info.st_mtim.tv_nsec);
}

// Access files that hold a dictionary: no tool here writes one, so a stand-in
// converter runs the real conversion and adds the tables of kind to the copy,
// as a teacher's Access dictionary would hold them. It counts its runs.
struct StandIn {
    int runs = 0;
    void install(tarrow::DictionaryKind kind)
    {
        tarrow::setAccessConverter([this, kind](const QString &source, const QString &temp) {
            ++runs;
            tarrow::boundedAccessConversion(source, temp);
            sqlite3 *db = nullptr;
            const char *tables = kind == tarrow::DictionaryKind::User
                                     ? "CREATE TABLE UserWords (HomeWord TEXT);"
                                     : "CREATE TABLE Words (WordID INTEGER PRIMARY KEY, HomeWord TEXT, HomeType TEXT,"
                                       " HomeDesc TEXT, HomeSize INTEGER, TargetWord TEXT, TargetType TEXT,"
                                       " TargetDesc TEXT, TargetSize INTEGER, Category TEXT);"
                                       "CREATE TABLE Categories (Category TEXT);"
                                       "CREATE TABLE HomeLetters (ID INTEGER, Word TEXT);"
                                       "CREATE TABLE TargetLetters (ID INTEGER, Word TEXT);"
                                       "CREATE TABLE \"Default\" (Word TEXT, ID INTEGER);";
            const bool ok = sqlite3_open_v2(QFile::encodeName(temp).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
                                == SQLITE_OK
                            && sqlite3_exec(db, tables, nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
            if (!ok)
                throw DataError(source + QLatin1String(": the stand-in cannot add its tables"));
        });
    }
    // Counts the runs of the real converter, which adds nothing.
    void installCounter()
    {
        tarrow::setAccessConverter([this](const QString &source, const QString &temp) {
            ++runs;
            tarrow::boundedAccessConversion(source, temp);
        });
    }
};

// Each file of a folder, hidden ones too, with its bytes and modification time.
QStringList snapshot(const QString &dir)
{
    QStringList files;
    for (const QString &name : listing(dir)) {
        const QString path = QDir(dir).filePath(name);
        struct stat info{};
        ::stat(QFile::encodeName(path).constData(), &info);
        files << QStringLiteral("%1 %2.%3 %4")
                     .arg(name)
                     .arg(info.st_mtim.tv_sec)
                     .arg(info.st_mtim.tv_nsec)
                     .arg(QString::fromLatin1(QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex()));
    }
    return files;
}

// Root writes anywhere; a folder that cannot be written is tried as nobody.
class AsOtherUser {
public:
    AsOtherUser()
    {
        if (::geteuid() == 0)
            m_active = ::seteuid(65534) == 0;
    }
    ~AsOtherUser()
    {
        if (m_active && ::seteuid(0) != 0)
            qFatal("cannot become root again");
    }

    // False when root cannot act as another user here.
    bool works() const { return ::geteuid() != 0; }

private:
    bool m_active = false;
};

// The processes whose parent is pid, and the state of each ('Z' a zombie).
QList<QPair<pid_t, char>> childrenOf(pid_t parent)
{
    QList<QPair<pid_t, char>> children;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(name.toInt(&number));
        if (!number)
            continue;
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == parent)
            children.append({pid, fields.at(0).isEmpty() ? '?' : fields.at(0).at(0)});
    }
    return children;
}

// True while pid runs: gone, or dead and not yet reaped, it runs no more.
bool running(pid_t pid)
{
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return false;
    const QByteArray state = stat.mid(stat.lastIndexOf(')') + 2, 1);
    return state != "Z" && state != "X";
}

QString programOf(pid_t pid) { return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)); }

// The soft value of a limit of a running process, as /proc shows it.
QString limitOf(pid_t pid, const QString &name)
{
    const QStringList lines = QString::fromLatin1(readAll(QStringLiteral("/proc/%1/limits").arg(pid))).split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(name))
            return line.mid(name.size()).simplified().section(u' ', 0, 0);
    }
    return QString();
}

// The files a running process holds open.
QStringList openFilesOf(pid_t pid)
{
    QStringList files;
    const QString dir = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(dir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        files << QFile::symLinkTarget(dir + u'/' + fd);
    return files;
}

// Processes a test started that may outlive it when a protection fails: they
// are killed, by their ids, when the test ends.
struct Leftovers {
    QList<pid_t> pids;
    ~Leftovers()
    {
        for (pid_t pid : std::as_const(pids)) {
            if (running(pid))
                ::kill(pid, SIGKILL);
        }
    }
};

// The message of the DataError that call throws ("" when it throws none),
// with the given conversion limits in force for that call alone.
template <typename Call>
QString messageUnderLimits(const tarrow::ConversionLimits &limits, Call call)
{
    const tarrow::ConversionLimits before = tarrow::conversionLimits();
    tarrow::setConversionLimits(limits);
    const auto restore = qScopeGuard([&before] { tarrow::setConversionLimits(before); });
    try {
        call();
    } catch (const DataError &error) {
        return error.message();
    }
    return {};
}

// Stops whatever this process started once a conversion has run far past the
// limits under test, so a limit that does not hold fails the test instead of
// keeping it waiting.
class Watchdog {
public:
    explicit Watchdog(int milliseconds)
        : m_thread([this, milliseconds]() {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_done.wait_for(lock, std::chrono::milliseconds(milliseconds), [this]() { return m_stop; }))
                  return;
              m_fired = true;
              for (const auto &child : childrenOf(::getpid()))
                  ::kill(child.first, SIGKILL);
          })
    {
    }
    ~Watchdog() { stop(); }
    // True when it had to stop the conversion.
    bool stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    bool m_fired = false;
    std::thread m_thread;
};

// The first 107 pages of ASample.accdb, on which the library reads for ever.
QByteArray endlessAccessFile(const QString &fixture) { return readAll(fixture).left(107 * 4096); }

// The variable that makes this program a game converting the file it names.
constexpr const char *kConvertingGame = "TARROW_TEST_CONVERTING_GAME";

} // namespace

class TestAccess : public QObject {
    Q_OBJECT

private:
    QString fixture(const QString &name)
    {
        const QString path = QDir(fixturesDir()).filePath(name);
        if (!QFileInfo::exists(path))
            return QString();
        return path;
    }
// CI always lays ../shared beside the checkout: there a missing fixture fails.
#define NEED_FIXTURE_PATH(var)                                                                                         \
    if (var.isEmpty()) {                                                                                               \
        const QString missing = QStringLiteral("the Access test files are not in %1").arg(fixturesDir());             \
        if (qEnvironmentVariableIsSet("CI"))                                                                           \
            QFAIL(qPrintable(missing));                                                                                \
        QSKIP(qPrintable(missing));                                                                                    \
    }
#define NEED_FIXTURE(var, name)                                                                                        \
    const QString var = fixture(QStringLiteral(name));                                                                 \
    NEED_FIXTURE_PATH(var)

    // A copy of a fixture in a folder of its own, under the name given.
    QString copyTo(const QString &fixturePath, const QString &dir, const QString &name)
    {
        const QString path = QDir(dir).filePath(name);
        QFile::remove(path);
        if (!QFile::copy(fixturePath, path))
            return QString();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return path;
    }

    // mkdict as built beside the games.
    QString mkdictTool()
    {
        const QString tool = QDir(qEnvironmentVariable("TARROW_BIN_DIR")).filePath(QStringLiteral("mkdict"));
        return QFileInfo(tool).isExecutable() ? tool : QString();
    }
#define NEED_MKDICT(var)                                                                                               \
    const QString var = mkdictTool();                                                                                  \
    if (var.isEmpty()) {                                                                                               \
        if (qEnvironmentVariableIsSet("CI"))                                                                           \
            QFAIL("mkdict is not built beside the games (TARROW_BIN_DIR)");                                           \
        QSKIP("mkdict is not built");                                                                                  \
    }

    QTemporaryDir m_dir;
    StandIn m_standIn;

private slots:
    void initTestCase()
    {
        // A damaged file is given up on sooner than in a game: the tests stay short.
        tarrow::setConversionLimits({3000, qint64(512) << 20});
    }

    void init()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        m_standIn = StandIn();
    }

    void cleanup() { tarrow::setAccessConverter({}); }

    void formatIsToldByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        const QByteArray jet = QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(100, '\0');
        const QByteArray ace = QByteArray("\0\1\0\0Standard ACE DB\0", 20) + QByteArray(100, '\0');
        QTest::newRow("SQLite named .txt") << "words.txt" << QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0')
                                           << int(DatabaseFormat::SQLite);
        QTest::newRow("Jet named .sqlite") << "French.sqlite" << jet << int(DatabaseFormat::Access);
        QTest::newRow("ACE named .mdb") << "French.mdb" << ace << int(DatabaseFormat::Access);
        QTest::newRow("text named .mdb") << "French.mdb" << QByteArray("Standard Jet DB, but only words\n")
                                         << int(DatabaseFormat::Other);
        QTest::newRow("empty") << "Empty.mdb" << QByteArray() << int(DatabaseFormat::Other);
        QTest::newRow("header cut short") << "Cut.mdb" << jet.left(12) << int(DatabaseFormat::Other);
    }
    void formatIsToldByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        const QString path = m_dir.filePath(name);
        QVERIFY(writeAll(path, bytes));
        QCOMPARE(int(tarrow::databaseFormat(path)), format);
        QCOMPARE(int(tarrow::databaseFormat(m_dir.filePath(QStringLiteral("missing.mdb")))), int(DatabaseFormat::Other));
    }

    // Jet 4: whole numbers, dates before 1900 and up to 9999, long and short
    // texts with line breaks; the table's fields keep their kinds.
    void convertsJet4File()
    {
        NEED_FIXTURE(source, "DateTest.mdb");
        const QByteArray before = readAll(source);
        const QString out = m_dir.filePath(QStringLiteral("DateTest.sqlite"));
        tarrow::convertAccessFile(source, out);
        QCOMPARE(readAll(source), before);
        QCOMPARE(int(tarrow::databaseFormat(out)), int(DatabaseFormat::SQLite));
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")),
                 QStringList{QStringLiteral("DateTest")});
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT name, type FROM pragma_table_info('DateTest')")),
                 (QStringList{"IDCol|INTEGER", "DateTimeCol|DATETIME", "DateCol|DATETIME", "TimeCol|DATETIME",
                              "LongTextCol|TEXT", "ShortTextCol|TEXT"}));
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT IDCol, typeof(IDCol), DateTimeCol, DateCol, TimeCol FROM DateTest")),
                 (QStringList{"1|integer|2021-12-02 00:00:00|2021-12-02 00:00:00|2021-12-02 00:00:00",
                              "2|integer|9999-01-01 00:00:00|9999-01-01 00:00:00|9999-01-01 00:00:00",
                              "3|integer|1898-01-01 00:00:00|1899-01-01 00:00:00|1900-01-01 00:00:00",
                              "4|integer|0632-01-01 00:00:00|0633-01-01 00:00:00|0634-01-01 00:00:00",
                              "5|integer|2021-12-02 00:00:00|2021-12-02 00:00:00|2021-12-02 00:00:00",
                              "6|integer|2021-12-02 00:00:00|2021-12-02 00:00:00|2021-12-02 00:00:00"}));
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT LongTextCol, ShortTextCol FROM DateTest WHERE IDCol IN (1, 6)")),
                 (QStringList{"Hello|Hello", "New line\r\nin field|No new line"}));
        // Text compares without regard to case, as in our own dictionaries.
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT IDCol FROM DateTest WHERE ShortTextCol = 'HELLO'")),
                 QStringList{QStringLiteral("1")});
    }

    // Access 2007: a table whose name holds blanks, money, Null memo fields.
    void convertsAccdbFile()
    {
        NEED_FIXTURE(source, "ASample.accdb");
        const QString out = m_dir.filePath(QStringLiteral("ASample.sqlite"));
        try {
            tarrow::convertAccessFile(source, out);
        } catch (const DataError &error) {
            // Where the library cannot read it, the refusal says which file and why.
            QVERIFY2(error.message().startsWith(source + QLatin1String(": ")), qPrintable(error.message()));
            QVERIFY(!QFileInfo::exists(out));
            QSKIP(qPrintable(QStringLiteral("this mdbtools library does not read Access 2007 files: ") + error.message()));
        }
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")),
                 QStringList{QStringLiteral("Asset Items")});
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT name, type FROM pragma_table_info('Asset Items')")),
                 (QStringList{"Asset No|TEXT", "Asset Category|TEXT", "Make|TEXT", "Model|TEXT", "Description|TEXT",
                              "Owner|TEXT", "Serial No|TEXT", "Acquired|DATETIME", "Cost|CURRENCY", "Warranty|INTEGER",
                              "Tax Scale|TEXT", "Supplier No|TEXT", "Comments|TEXT"}));
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT count(*), count(Comments), count(\"Asset No\") FROM \"Asset Items\"")),
                 QStringList{QStringLiteral("65|0|65")});
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT * FROM \"Asset Items\" LIMIT 2")),
                 (QStringList{"30050|Computer Hardware|GEO Rocket|220ZX|Computer|Sales|344-667|1997-09-02 00:00:00|"
                              "1995.5|12|A|44577|<null>",
                              "30051|Computer Hardware|GEO Blast|Surger 350|Computer|Sales|345-556|1997-09-02 00:00:00|"
                              "2450|12|A|44577|<null>"}));
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT typeof(Cost), typeof(Warranty) FROM \"Asset Items\" LIMIT 1")),
                 QStringList{QStringLiteral("real|integer")});
    }

    // Accented letters, in a short text and in a long one.
    void keepsNonAsciiText()
    {
        NEED_FIXTURE(source, "DateTest.mdb");
        QByteArray bytes = readAll(source);
        // The file keeps "Hello" as compressed Unicode: one byte a letter.
        const QByteArray hello("\xff\xfeHello", 7);
        QCOMPARE(bytes.count(hello), 2);
        bytes.replace(hello, QByteArray("\xff\xfeH\xe9llo", 7));
        const QString path = m_dir.filePath(QStringLiteral("Accents.mdb"));
        QVERIFY(writeAll(path, bytes));
        const QString out = m_dir.filePath(QStringLiteral("Accents.sqlite"));
        tarrow::convertAccessFile(path, out);
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT LongTextCol, ShortTextCol FROM DateTest WHERE IDCol = 1")),
                 QStringList{QStringLiteral("Héllo|Héllo")});
    }

    // Opened by a game, the file is converted where it lies; its bytes stay
    // beside it, and the next open converts nothing.
    void dataControlConvertsOnceAndKeepsTheOriginal()
    {
        NEED_FIXTURE(source, "DateTest.mdb");
        m_standIn.install(tarrow::DictionaryKind::Dictionary);
        const QString dir = m_dir.filePath(QStringLiteral("sample"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = copyTo(source, dir, QStringLiteral("French.mdb"));
        QVERIFY(!path.isEmpty());

        {
            // The games also name it "french.mdb".
            DataControl control(QStringLiteral("dbWords"), QDir(dir).filePath(QStringLiteral("french.mdb")),
                                QStringLiteral("DateTest"), 2);
            tarrow::BoundLabel *text = control.bindLabel(QStringLiteral("ShortTextCol"));
            control.refresh();
            QCOMPARE(control.recordCount(), 6);
            QCOMPARE(text->text(), QStringLiteral("Hello"));
            control.moveLast();
            QCOMPARE(text->text(), QStringLiteral("No new line"));
        }
        QCOMPARE(listing(dir), (QStringList{"French.mdb", "French.mdb.access"}));
        QCOMPARE(readAll(QDir(dir).filePath(QStringLiteral("French.mdb.access"))), readAll(source));
        QCOMPARE(int(tarrow::databaseFormat(path)), int(DatabaseFormat::SQLite));
        const QString converted = identity(path);

        // A later start: the converted file is simply opened.
        DataControl again(QStringLiteral("dbData"), path, QStringLiteral("SELECT IDCol FROM DateTest WHERE ShortTextCol = ?"), 1);
        again.setRecordSource(again.recordSource(), {QStringLiteral("no new line")});
        tarrow::BoundLabel *id = again.bindLabel(QStringLiteral("IDCol"));
        again.refresh();
        QCOMPARE(id->text(), QStringLiteral("6"));
        QCOMPARE(identity(path), converted);
        QCOMPARE(m_standIn.runs, 1);
        QCOMPARE(listing(dir), (QStringList{"French.mdb", "French.mdb.access"}));
        QVERIFY(!QFileInfo::exists(tarrow::accessCacheFolder()));

        // Rows added to the converted file are numbered and kept.
        DataControl table(QStringLiteral("dbData"), path, QStringLiteral("DateTest"), 1);
        table.refresh();
        table.addNew();
        table.setField(QStringLiteral("ShortTextCol"), QStringLiteral("added"));
        table.update();
        QCOMPARE(rowsOf(path, QStringLiteral("SELECT count(*) FROM DateTest WHERE ShortTextCol = 'added'")),
                 QStringList{QStringLiteral("1")});
    }

    // A teacher copies another Access file over the converted one: both
    // originals stay, under names of their own.
    void anotherAccessFileOverTheConversion()
    {
        NEED_FIXTURE(first, "DateTest.mdb");
        NEED_FIXTURE(second, "ASample.accdb");
        m_standIn.install(tarrow::DictionaryKind::Dictionary);
        const QString dir = m_dir.filePath(QStringLiteral("again"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = copyTo(first, dir, QStringLiteral("French.mdb"));
        QCOMPARE(tarrow::playableDictionaryFile(path), path);
        QVERIFY(!copyTo(second, dir, QStringLiteral("French.mdb")).isEmpty());
        QCOMPARE(tarrow::playableDictionaryFile(path), path);
        QCOMPARE(listing(dir), (QStringList{"French.mdb", "French.mdb.2.access", "French.mdb.access"}));
        QCOMPARE(readAll(QDir(dir).filePath(QStringLiteral("French.mdb.access"))), readAll(first));
        QCOMPARE(readAll(QDir(dir).filePath(QStringLiteral("French.mdb.2.access"))), readAll(second));
        QCOMPARE(rowsOf(path, QStringLiteral("SELECT count(*) FROM \"Asset Items\"")), QStringList{QStringLiteral("65")});
    }

    // A game that died mid-conversion, after keeping the original: the next
    // start converts again, keeps no second copy and leaves no remains.
    void conversionCutShortByACrash()
    {
        NEED_FIXTURE(source, "DateTest.mdb");
        m_standIn.install(tarrow::DictionaryKind::Dictionary);
        const QString dir = m_dir.filePath(QStringLiteral("crash"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = copyTo(source, dir, QStringLiteral("French.mdb"));
        QVERIFY(QFile::copy(source, path + QLatin1String(".access")));
        QVERIFY(writeAll(QDir(dir).filePath(QStringLiteral(".French.mdb.Ab12Cd.converting")), "SQLite format 3"));
        QVERIFY(writeAll(QDir(dir).filePath(QStringLiteral(".French.mdb.Ab12Cd.converting-journal")), "x"));
        QCOMPARE(tarrow::playableDictionaryFile(path), path);
        QCOMPARE(listing(dir), (QStringList{"French.mdb", "French.mdb.access"}));
        QCOMPARE(readAll(path + QLatin1String(".access")), readAll(source));
        QCOMPARE(rowsOf(path, QStringLiteral("SELECT count(*) FROM DateTest")), QStringList{QStringLiteral("6")});
    }

    // The disk fills while the conversion is written: the file stays the
    // Access file it was, and nothing is left beside it.
    void fullDiskLeavesTheOriginal()
    {
        NEED_FIXTURE(source, "DateTest.mdb");
        m_standIn.install(tarrow::DictionaryKind::Dictionary);
        const QString dir = m_dir.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = copyTo(source, dir, QStringLiteral("French.mdb"));
        QString message;
        {
            // Files may grow to one page only, as on a full disk.
            struct rlimit old{};
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
            const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small = old;
            small.rlim_cur = 4096;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
            try {
                DataControl control(QStringLiteral("dbLetters"), path, QStringLiteral("DateTest"), 2);
                control.refresh();
            } catch (const DataError &error) {
                message = error.message();
            }
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldSignal);
        }
        QVERIFY2(message.startsWith(path + QLatin1String(": the converted copy cannot be written")), qPrintable(message));
        QCOMPARE(readAll(path), readAll(source));
        QCOMPARE(listing(dir), QStringList{QStringLiteral("French.mdb")});
        // With room again, it converts.
        QCOMPARE(tarrow::playableDictionaryFile(path), path);
        QCOMPARE(listing(dir), (QStringList{"French.mdb", "French.mdb.access"}));
    }

    // A file on a CD: nothing is written beside it; the conversion goes to the
    // cache, is found there again, and refuses changes with a clear message.
    void readOnlyFolderPlaysFromTheCache()
    {
        NEED_FIXTURE(source, "DateTest.mdb");
        m_standIn.install(tarrow::DictionaryKind::Dictionary);
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString cd = m_dir.filePath(QStringLiteral("cd"));
        const QString cache = m_dir.filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(cd));
        QVERIFY(QDir().mkpath(cache));
        QFile::setPermissions(cache, QFile::Permissions(0x7777));
        const QString path = copyTo(source, cd, QStringLiteral("French.mdb"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(cd, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::ExeOther);

        QString copy, firstIdentity, secondCopy, secondIdentity, refusal;
        int rows = 0;
        {
            AsOtherUser user;
            if (!user.works())
                QSKIP("root writes in any folder, and cannot act as another user here");
            copy = tarrow::playableDictionaryFile(path);
            firstIdentity = identity(copy);
            secondCopy = tarrow::playableDictionaryFile(path);
            secondIdentity = identity(secondCopy);
            DataControl control(QStringLiteral("dbData"), path, QStringLiteral("DateTest"), 1);
            control.refresh();
            rows = control.recordCount();
            control.addNew();
            control.setField(QStringLiteral("ShortTextCol"), QStringLiteral("lost"));
            try {
                control.update();
            } catch (const DataError &error) {
                refusal = error.message();
            }
        }
        QFile::setPermissions(cd, QFile::Permissions(0x7755));
        QCOMPARE(listing(cd), QStringList{QStringLiteral("French.mdb")});
        QCOMPARE(readAll(path), readAll(source));
        QVERIFY2(copy.startsWith(tarrow::accessCacheFolder() + QLatin1Char('/')), qPrintable(copy));
        QVERIFY(copy.startsWith(cache));
        QCOMPARE(secondCopy, copy);
        QCOMPARE(secondIdentity, firstIdentity);
        QCOMPARE(rows, 6);
        QVERIFY2(refusal.contains(tarrow::cacheCopyChangeMessage()), qPrintable(refusal));
        QVERIFY2(refusal.startsWith(path), qPrintable(refusal));
        QCOMPARE(rowsOf(copy, QStringLiteral("SELECT count(*) FROM DateTest")), QStringList{QStringLiteral("6")});
    }

    // Bytes that are no database, and damaged Access files: a message naming
    // the file and the problem; the file stays as it was and nothing is left
    // beside it.
    void refusesWhatCannotBeRead_data()
    {
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<int>("keep"); // bytes kept of the fixture; -1 for plain text
        QTest::addColumn<QString>("problem");
        QTest::newRow("plain text") << "DateTest.mdb" << -1 << "the file is not a dictionary database";
        QTest::newRow("cut mid-page") << "DateTest.mdb" << 100000 << "cut short or damaged";
        QTest::newRow("header page only") << "DateTest.mdb" << 4096 << "damaged";
        QTest::newRow("cut at a page") << "DateTest.mdb" << 65536 << "damaged";
        QTest::newRow("accdb cut at a page") << "ASample.accdb" << 131072 << "damaged";
        // An interrupted copy on which the library loops for ever.
        QTest::newRow("accdb cut after 107 pages") << "ASample.accdb" << 107 * 4096 << "the Access file is damaged";
    }
    void refusesWhatCannotBeRead()
    {
        QFETCH(QString, fixtureName);
        QFETCH(int, keep);
        QFETCH(QString, problem);
        const QString source = fixture(fixtureName);
        NEED_FIXTURE_PATH(source)
        const QString dir = m_dir.filePath(QStringLiteral("broken ") + QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(QStringLiteral("French.mdb"));
        const QByteArray bytes = keep < 0 ? QByteArray("HomeWord,TargetWord\nchat,cat\n") : readAll(source).left(keep);
        QVERIFY(writeAll(path, bytes));

        QString message;
        try {
            DataControl control(QStringLiteral("dbLetters"), path, QStringLiteral("HomeLetters"), 1);
            control.refresh();
        } catch (const DataError &error) {
            message = error.message();
        }
        QVERIFY2(message.startsWith(path + QLatin1String(": ")), qPrintable(message));
        QVERIFY2(message.contains(problem), qPrintable(message));
        QCOMPARE(readAll(path), bytes);
        QCOMPARE(listing(dir), QStringList{QStringLiteral("French.mdb")});
        // The authoring window's check gives the same answer.
        QCOMPARE(tarrow::dictionaryFileProblem(path), message);
        QCOMPARE(listing(dir), QStringList{QStringLiteral("French.mdb")});
    }

    // The library loops on a cut file: whichever limit it passes first ends
    // the conversion, with a message that the file is damaged.
    void damagedFileIsGivenUpOn_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<QString>("problem");
        // The cut file grows by some 30 MB a second: 64 MB are reached within
        // seconds, long before the time limit.
        QTest::newRow("time") << 1500 << 4096 << "the Access file is damaged: reading it did not end within 1.5 seconds";
        QTest::newRow("memory") << 600000 << 64 << "the Access file is damaged: reading it took more than 64 MB of memory";
    }
    void damagedFileIsGivenUpOn()
    {
        QFETCH(int, milliseconds);
        QFETCH(int, megabytes);
        QFETCH(QString, problem);
        NEED_FIXTURE(source, "ASample.accdb");
        const QString dir = m_dir.filePath(QStringLiteral("given up ") + QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(QStringLiteral("French.mdb"));
        const QByteArray bytes = readAll(source).left(107 * 4096);
        QVERIFY(writeAll(path, bytes));
        // A limit that does not hold (one a thousand times too long) is found
        // here, not by the test run's time-out: the conversion is stopped once
        // it has run far past the limit under test.
        Watchdog watchdog(15000);
        const QString message = messageUnderLimits({milliseconds, qint64(megabytes) << 20},
                                                   [&path] { tarrow::playableDictionaryFile(path); });
        const bool stopped = watchdog.stop();
        QVERIFY2(!stopped, "the conversion went on for 15 seconds: its limit did not end it");
        QCOMPARE(message, path + QLatin1String(": ") + problem);
        QCOMPARE(readAll(path), bytes);
        QCOMPARE(listing(dir), QStringList{QStringLiteral("French.mdb")});
    }

    // The checks of the dictionary choice run on the converted file: an Access
    // file without the games' tables gets the message an SQLite one gets.
    void dictionaryChecksRunOnTheConversion()
    {
        NEED_FIXTURE(source, "DateTest.mdb");
        const QString accessDir = m_dir.filePath(QStringLiteral("access"));
        const QString sqliteDir = m_dir.filePath(QStringLiteral("sqlite"));
        QVERIFY(QDir().mkpath(accessDir));
        QVERIFY(QDir().mkpath(sqliteDir));
        const QString accessPath = copyTo(source, accessDir, QStringLiteral("FrenchDict.mdb"));
        const QString sqlitePath = QDir(sqliteDir).filePath(QStringLiteral("FrenchDict.mdb"));
        tarrow::convertAccessFile(source, sqlitePath);

        QString fromAccess = tarrow::dictionaryFileProblem(accessPath);
        QString fromSqlite = tarrow::dictionaryFileProblem(sqlitePath);
        QVERIFY(!fromSqlite.isEmpty());
        QVERIFY2(fromSqlite.contains(QLatin1String("Words")), qPrintable(fromSqlite));
        QCOMPARE(fromAccess.replace(accessDir, QStringLiteral("DIR")), fromSqlite.replace(sqliteDir, QStringLiteral("DIR")));
        QCOMPARE(readAll(accessPath), readAll(source));
        QCOMPARE(listing(accessDir), QStringList{QStringLiteral("FrenchDict.mdb")});

        // A real dictionary beside it still passes.
        const QString good = QDir(sqliteDir).filePath(QStringLiteral("SpanishDict.mdb"));
        tarrow::createDictionaryFile(good);
        QCOMPARE(tarrow::dictionaryFileProblem(good), QString());
    }

    // A teacher's Access file that is something else (an address book) is
    // refused wherever the suite opens it, and stays exactly as it was: no
    // conversion under its name, no copy beside it, nothing in the cache.
    void nonDictionaryStaysUntouched_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("lacks");
        QTest::newRow("chosen in the authoring window") << "FrenchDict.mdb" << "" << int(tarrow::DictionaryKind::Dictionary) << "Words";
        QTest::newRow("French.mdb at start-up") << "French.mdb" << "HomeLetters" << int(tarrow::DictionaryKind::Dictionary) << "Words";
        QTest::newRow("User.mdb") << "User.mdb" << "UserWords" << int(tarrow::DictionaryKind::User) << "UserWords";
    }
    void nonDictionaryStaysUntouched()
    {
        QFETCH(QString, name);
        QFETCH(QString, source);
        QFETCH(int, kind);
        QFETCH(QString, lacks);
        NEED_FIXTURE(fixturePath, "DateTest.mdb");
        const QString dir = m_dir.filePath(QStringLiteral("school ") + QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(dir));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir + QLatin1String(" cache")));
        const QString path = copyTo(fixturePath, dir, name);
        QVERIFY(writeAll(QDir(dir).filePath(QStringLiteral("notes.txt")), "Monday: spelling\n"));
        // Times in the past, so that a file written again would show it.
        for (const QString &file : listing(dir)) {
            QFile f(QDir(dir).filePath(file));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
        }
        const QStringList before = snapshot(dir);
        m_standIn.installCounter();

        auto open = [&]() {
            QString message;
            if (source.isEmpty()) {
                message = tarrow::dictionaryFileProblem(path);
            } else {
                try {
                    DataControl control(QStringLiteral("dbOpen"), path, source, 1);
                    control.setDictionaryKind(tarrow::DictionaryKind(kind));
                    control.refresh();
                } catch (const DataError &error) {
                    message = error.message();
                }
            }
            return message;
        };
        const QString message = open();
        QVERIFY2(message.startsWith(path + QLatin1String(": ")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("no such table: ") + lacks), qPrintable(message));
        QCOMPARE(snapshot(dir), before);
        QVERIFY(!QFileInfo::exists(dir + QLatin1String(" cache")));

        // Checked afresh at the next open: the teacher may have mended it.
        QCOMPARE(open(), message);
        QCOMPARE(m_standIn.runs, 2);
        QCOMPARE(snapshot(dir), before);
        m_standIn.install(tarrow::DictionaryKind(kind));
        QCOMPARE(open(), QString());
        QCOMPARE(readAll(path + QLatin1String(".access")), readAll(fixturePath));
        QCOMPARE(int(tarrow::databaseFormat(path)), int(DatabaseFormat::SQLite));
        QCOMPARE(m_standIn.runs, 3);
        // Converted once, never again.
        QCOMPARE(open(), QString());
        QCOMPARE(m_standIn.runs, 3);
    }

    // On a CD: an Access file that is no dictionary leaves no conversion in the cache.
    void nonDictionaryOnACdLeavesNoCacheCopy()
    {
        NEED_FIXTURE(fixturePath, "DateTest.mdb");
        QFile::setPermissions(m_dir.path(), QFile::Permissions(0x7755));
        const QString cd = m_dir.filePath(QStringLiteral("cd without tables"));
        const QString cache = m_dir.filePath(QStringLiteral("cache without tables"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        QVERIFY(QDir().mkpath(cd));
        QVERIFY(QDir().mkpath(cache));
        QFile::setPermissions(cache, QFile::Permissions(0x7777));
        const QString path = copyTo(fixturePath, cd, QStringLiteral("French.mdb"));
        QFile::setPermissions(cd, QFile::Permissions(0x5555));
        QString message;
        {
            AsOtherUser user;
            if (!user.works()) {
                QFile::setPermissions(cd, QFile::Permissions(0x7755));
                QSKIP("root writes in any folder, and cannot act as another user here");
            }
            try {
                DataControl control(QStringLiteral("dbLetters"), path, QStringLiteral("HomeLetters"), 2);
                control.refresh();
            } catch (const DataError &error) {
                message = error.message();
            }
        }
        QFile::setPermissions(cd, QFile::Permissions(0x7755));
        QVERIFY2(message.startsWith(path + QLatin1String(": no such table: Words")), qPrintable(message));
        QCOMPARE(listing(cd), QStringList{QStringLiteral("French.mdb")});
        QCOMPARE(readAll(path), readAll(fixturePath));
        QDirIterator left(cache, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
    }

    // Wordweave's User.mdb in Access format with the user dictionary's table
    // converts, and takes new words.
    void userDictionaryConverts()
    {
        NEED_FIXTURE(fixturePath, "DateTest.mdb");
        m_standIn.install(tarrow::DictionaryKind::User);
        const QString dir = m_dir.filePath(QStringLiteral("user"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = copyTo(fixturePath, dir, QStringLiteral("User.mdb"));
        DataControl user(QStringLiteral("dbUser"), path, QStringLiteral("UserWords"), 1);
        user.setDictionaryKind(tarrow::DictionaryKind::User);
        user.refresh();
        user.addNew();
        user.setField(QStringLiteral("HomeWord"), QStringLiteral("glace"));
        user.update();
        QCOMPARE(listing(dir), (QStringList{"User.mdb", "User.mdb.access"}));
        QCOMPARE(rowsOf(path, QStringLiteral("SELECT HomeWord FROM UserWords")), QStringList{QStringLiteral("glace")});
        // The same file is no dictionary for the authoring window.
        QVERIFY(tarrow::dictionaryFileProblem(path).contains(QLatin1String("no such table: Words")));
    }

    // mkdict converts ahead of time, and says when the result is no dictionary.
    void mkdictConvertsAnAccessFile()
    {
        NEED_FIXTURE(source, "DateTest.mdb");
        NEED_MKDICT(tool);
        const QString out = m_dir.filePath(QStringLiteral("Converted.mdb"));
        QProcess run;
        run.start(tool, {QStringLiteral("--from-access"), source, out});
        QVERIFY(run.waitForFinished(60000));
        const QString errors = QString::fromUtf8(run.readAllStandardError());
        QCOMPARE(run.exitCode(), 0);
        QVERIFY2(errors.contains(QLatin1String("Words")), qPrintable(errors));
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT count(*) FROM DateTest")), QStringList{QStringLiteral("6")});

        // Not an Access file: refused, nothing written.
        const QString text = m_dir.filePath(QStringLiteral("words.txt"));
        QVERIFY(writeAll(text, "chat,cat\n"));
        const QString none = m_dir.filePath(QStringLiteral("None.mdb"));
        run.start(tool, {QStringLiteral("--from-access"), text, none});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 1);
        QVERIFY(!QFileInfo::exists(none));
    }

    // The game's memory is not the converter's: a game that holds more than
    // the limit converts a good file.
    void gameHoldingMoreThanTheLimitConverts()
    {
        NEED_FIXTURE(source, "DateTest.mdb");
        std::vector<char> held(std::size_t(100) << 20);
        std::memset(held.data(), 0x5a, held.size());
        const QString out = m_dir.filePath(QStringLiteral("Held.sqlite"));
        const QString message = messageUnderLimits({tarrow::conversionLimits().milliseconds, qint64(64) << 20},
                                                   [&] { tarrow::convertAccessFile(source, out); });
        QCOMPARE(message, QString());
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT count(*) FROM DateTest")), QStringList{QStringLiteral("6")});
        QCOMPARE(held.back(), char(0x5a));
    }

    // A game killed while it converts a file that never ends: the converter
    // ends with it, bounded by limits of its own meanwhile, and holds no lock,
    // so the next game converts at once and finds nothing left over.
    void killedGameEndsItsConversion_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("kill -9") << int(SIGKILL);
        QTest::newRow("kill") << int(SIGTERM);
    }
    void killedGameEndsItsConversion()
    {
        QFETCH(int, signal);
        NEED_FIXTURE(source, "ASample.accdb");
        const QString dir = m_dir.filePath(QStringLiteral("killed ") + QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(QStringLiteral("French.mdb"));
        const QByteArray bytes = endlessAccessFile(source);
        QVERIFY(writeAll(path, bytes));
        const QString lockPath = QDir(dir).filePath(QStringLiteral(".French.mdb.lock"));

        Leftovers leftovers;
        QProcess game;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kConvertingGame), path);
        game.setProcessEnvironment(environment);
        game.setProcessChannelMode(QProcess::ForwardedChannels);
        game.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(game.waitForStarted());
        const pid_t gamePid = pid_t(game.processId());
        leftovers.pids << gamePid;

        pid_t converter = 0;
        QVERIFY2(QTest::qWaitFor(
                     [&]() {
                         const auto children = childrenOf(gamePid);
                         converter = children.isEmpty() ? 0 : children.first().first;
                         return converter != 0;
                     },
                     60000),
                 "the game started no conversion");
        leftovers.pids << converter;
        // Once it runs the converter program: what it holds, and its own limits.
        const bool converterRuns =
            QTest::qWaitFor([&]() { return programOf(converter) == tarrow::accessConverterProgram(); }, 20000);
        const QStringList held = openFilesOf(converter);
        const QString cpuSeconds = limitOf(converter, QStringLiteral("Max cpu time"));
        const QString addressSpace = limitOf(converter, QStringLiteral("Max address space"));

        QVERIFY(::kill(gamePid, signal) == 0);
        QVERIFY(game.waitForFinished(30000));
        // The lock is free as soon as the game is gone, whatever the child does.
        {
            QLockFile lock(lockPath);
            lock.setStaleLockTime(0);
            QVERIFY2(lock.tryLock(0), "the killed game's lock is still held");
        }
        QVERIFY2(QTest::qWaitFor([&]() { return !running(converter); }, 10000),
                 "the conversion goes on without its game");

        QVERIFY2(converterRuns, qPrintable(programOf(converter)));
        QVERIFY2(!held.contains(lockPath), qPrintable(held.join(QLatin1String(", "))));
        // The stand-in game converts with a limit of 60 s and 512 MB.
        QVERIFY2(cpuSeconds != QLatin1String("unlimited") && cpuSeconds.toInt() > 0 && cpuSeconds.toInt() <= 62,
                 qPrintable(cpuSeconds));
        if (!TARROW_SANITIZED) {
            QVERIFY2(addressSpace != QLatin1String("unlimited") && addressSpace.toLongLong() <= (qint64(768) << 20),
                     qPrintable(addressSpace));
        }

        // The next game removes what the killed one left, and gives up on the file.
        const QString message = messageUnderLimits({1000, tarrow::conversionLimits().memoryBytes},
                                                   [&path] { tarrow::playableDictionaryFile(path); });
        QVERIFY2(message.startsWith(path + QLatin1String(": the Access file is damaged")), qPrintable(message));
        QCOMPARE(readAll(path), bytes);
        QCOMPARE(listing(dir), QStringList{QStringLiteral("French.mdb")});
    }

    // A game without the converter program beside it refuses an Access file
    // with a message that says so, and converts nothing in its own process.
    void withoutTheConverterNothingConverts()
    {
        NEED_FIXTURE(source, "DateTest.mdb");
        const QString bin = m_dir.filePath(QStringLiteral("game alone"));
        const QString dir = m_dir.filePath(QStringLiteral("game alone data"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(dir));
        const QString program = QDir(bin).filePath(QStringLiteral("game"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        const QString path = copyTo(source, dir, QStringLiteral("French.mdb"));

        QProcess game;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kConvertingGame), path);
        game.setProcessEnvironment(environment);
        game.start(program, {});
        QVERIFY(game.waitForFinished(60000));
        QCOMPARE(game.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(game.readAllStandardOutput()),
                 path + QStringLiteral(": the Access file cannot be converted: the converter program %1 is missing")
                            .arg(QDir(bin).filePath(QStringLiteral("accessconvert"))));
        QCOMPARE(readAll(path), readAll(source));
        QCOMPARE(listing(dir), QStringList{QStringLiteral("French.mdb")});
    }

    // mkdict killed while it converts: its converter ends with it, and the
    // next run leaves nothing of it beside the result.
    void killedMkdictLeavesNothingForGood()
    {
        NEED_FIXTURE(cutSource, "ASample.accdb");
        NEED_FIXTURE(source, "DateTest.mdb");
        NEED_MKDICT(tool);
        const QString dir = m_dir.filePath(QStringLiteral("mkdict killed"));
        QVERIFY(QDir().mkpath(dir));
        const QString endless = QDir(dir).filePath(QStringLiteral("Cut.accdb"));
        QVERIFY(writeAll(endless, endlessAccessFile(cutSource)));
        const QString out = QDir(dir).filePath(QStringLiteral("Converted.mdb"));

        Leftovers leftovers;
        QProcess run;
        run.start(tool, {QStringLiteral("--from-access"), endless, out});
        QVERIFY(run.waitForStarted());
        const pid_t runPid = pid_t(run.processId());
        leftovers.pids << runPid;
        pid_t converter = 0;
        QVERIFY2(QTest::qWaitFor(
                     [&]() {
                         for (const auto &child : childrenOf(runPid)) {
                             if (QFileInfo(programOf(child.first)).fileName() == QLatin1String("accessconvert"))
                                 converter = child.first;
                         }
                         return converter != 0;
                     },
                     60000),
                 "mkdict started no converter");
        leftovers.pids << converter;
        QVERIFY(listing(dir).filter(QLatin1String(".converting")).size() == 1);
        QVERIFY(::kill(runPid, SIGKILL) == 0);
        QVERIFY(run.waitForFinished(30000));
        QVERIFY2(QTest::qWaitFor([&]() { return !running(converter); }, 10000),
                 "the conversion goes on without mkdict");

        run.start(tool, {QStringLiteral("--from-access"), source, out});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(listing(dir), (QStringList{"Converted.mdb", "Cut.accdb"}));
        QCOMPARE(rowsOf(out, QStringLiteral("SELECT count(*) FROM DateTest")), QStringList{QStringLiteral("6")});
    }
};

int main(int argc, char **argv)
{
    // The stand-in game of the tests below: it opens the file named, and says
    // why it cannot.
    const QString converting = qEnvironmentVariable(kConvertingGame);
    if (!converting.isEmpty()) {
        QCoreApplication app(argc, argv);
        tarrow::setConversionLimits({60000, qint64(512) << 20});
        try {
            tarrow::playableDictionaryFile(converting);
        } catch (const DataError &error) {
            std::fputs(error.message().toUtf8().constData(), stdout);
            return 1;
        }
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestAccess test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_access.moc"
