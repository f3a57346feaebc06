// The registry module over the file-backed store, each test in a fresh
// XDG configuration folder.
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

#include <cstdio>
#include <memory>
#include <vector>

using namespace tarrow;
using namespace tarrow::reg;

namespace {
const char *const testKey = "Software\\Tarrow\\Test";
const int childValues = 30;
const int writerCount = 8;
const int writerValues = 500;
const int largeCount = 10000;
// The caller's value before a read that must not touch it.
const QVariant untouched = QStringLiteral("caller's own");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray littleEndian(qint32 n)
{
    const qint32 v = qToLittleEndian(n);
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

// The store file's values of one key, by stored path, in their order.
QJsonArray storedValues(const QString &file, const QString &path)
{
    for (const QJsonValue &k : QJsonDocument::fromJson(readAll(file)).object().value(QLatin1String("keys")).toArray())
        if (k.toObject().value(QLatin1String("path")).toString() == path)
            return k.toObject().value(QLatin1String("values")).toArray();
    return {};
}

QProcess *startChild(const QString &function, const QString &writer = QString())
{
    auto *child = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARROW_REGISTRY_CHILD"), QStringLiteral("1"));
    if (!writer.isEmpty())
        env.insert(QStringLiteral("TARROW_REGISTRY_WRITER"), writer);
    child->setProcessEnvironment(env);
    child->setReadChannel(QProcess::StandardError);
    child->start(QCoreApplication::applicationFilePath(), {function});
    return child;
}
} // namespace

class TestRegistry : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config;
    HKEY key = 0;

    // What the store holds under the test key: status, type and bytes.
    LONG rawValue(const char *name, DWORD *type, QByteArray *bytes)
    {
        DWORD size = 0;
        LONG status = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            return status;
        bytes->resize(size);
        return RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(bytes->data()), &size);
    }

private slots:
    void init()
    {
        if (qEnvironmentVariableIsSet("TARROW_REGISTRY_CHILD"))
            return;
        config = std::make_unique<QTemporaryDir>();
        QVERIFY(config->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
        modRegistry::CreateRegistryKey(QString::fromLatin1(testKey), HKEY_LOCAL_MACHINE);
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, modRegistry::keyAccess, &key), ERROR_SUCCESS);
    }
    void cleanup()
    {
        if (key)
            RegCloseKey(key);
        key = 0;
    }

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
        QTest::newRow("empty text") << 1 << QVariant(QString()) << 0 << true << QByteArray(1, '\0')
                                    << QVariant(QString());
        QTest::newRow("text") << 1 << QVariant(QStringLiteral("Bonjour")) << 0 << true
                              << QByteArray("Bonjour", 8) << QVariant(QStringLiteral("Bonjour"));
        QTest::newRow("accented text, size in bytes") << 1 << QVariant(QStringLiteral("été")) << 0 << true
                                                      << QByteArray("\xc3\xa9t\xc3\xa9", 6)
                                                      << QVariant(QStringLiteral("été"));
        QTest::newRow("number as text") << 1 << QVariant(42) << 0 << true << QByteArray("42", 3)
                                        << QVariant(QStringLiteral("42"));
        QTest::newRow("type 2 writes nothing") << 2 << QVariant(QStringLiteral("x")) << 0 << false << QByteArray()
                                               << untouched;
        QTest::newRow("type 3 writes nothing") << 3 << QVariant(QStringLiteral("x")) << 0 << false << QByteArray()
                                               << untouched;
        QTest::newRow("32-bit negative") << 4 << QVariant(-123456789) << 0 << true << le(-123456789)
                                         << QVariant(-123456789);
        QTest::newRow("32-bit largest") << 4 << QVariant(2147483647) << 0 << true << le(2147483647)
                                        << QVariant(2147483647);
        QTest::newRow("32-bit from text") << 4 << QVariant(QStringLiteral(" 77 ")) << 0 << true << le(77)
                                          << QVariant(77);
        QTest::newRow("32-bit half to even") << 4 << QVariant(2.5) << 0 << true << le(2) << QVariant(2);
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
        QVariant read = untouched;
        QCOMPARE(modRegistry::QueryRegistryValue(key, QStringLiteral("Value"), read),
                 stored ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        QCOMPARE(read, readBack);
    }

    // Values as another program may have left them.
    void queryValue_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("missing value") << false << 0 << QByteArray() << int(ERROR_FILE_NOT_FOUND) << untouched;
        QTest::newRow("type 3") << true << 3 << QByteArray("\x01\x02", 2) << -1 << untouched;
        QTest::newRow("type 2") << true << 2 << QByteArray("%PATH%", 7) << -1 << untouched;
        QTest::newRow("text without its zero") << true << 1 << QByteArray("abc") << 0
                                               << QVariant(QStringLiteral("abc"));
        QTest::newRow("text of no bytes") << true << 1 << QByteArray() << 0 << QVariant(QString());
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
        QVERIFY(QFile::exists(config->filePath(QStringLiteral("tarrow/registry"))));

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
        const QString file = config->filePath(QStringLiteral("tarrow/registry"));
        const QByteArray before = readAll(file);
        modRegistry::SetRegistryValue(QStringLiteral("Software\\Missing"), QStringLiteral("Value"),
                                      QStringLiteral("x"), 1);
        modRegistry::SetRegistryValue(QStringLiteral("Software\\\\Bad"), QStringLiteral("Value"),
                                      QStringLiteral("x"), 1);
        QCOMPARE(readAll(file), before);
        HKEY h = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Missing", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
        QCOMPARE(h, HKEY(0));
    }

    void storeStatusCodes()
    {
        HKEY readOnly = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, KEY_QUERY_VALUE, &readOnly), ERROR_SUCCESS);
        const BYTE one = 1;
        QCOMPARE(RegSetValueExA(readOnly, "V", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
        HKEY sub = 0;
        QCOMPARE(RegCreateKeyExA(readOnly, "Sub", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &sub,
                                 nullptr),
                 ERROR_ACCESS_DENIED);
        QCOMPARE(RegCloseKey(readOnly), ERROR_SUCCESS);
        QCOMPARE(RegCloseKey(readOnly), ERROR_INVALID_HANDLE);
        QVariant read = untouched;
        QCOMPARE(modRegistry::QueryRegistryValue(readOnly, QStringLiteral("V"), read), ERROR_INVALID_HANDLE);
        QCOMPARE(read, untouched);

        QCOMPARE(RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE *>("abcdef"), 7), ERROR_SUCCESS);
        char small[3] = {};
        DWORD size = sizeof small;
        QCOMPARE(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE *>(small), &size),
                 ERROR_MORE_DATA);
        QCOMPARE(size, DWORD(7));

        DWORD how = 0;
        QCOMPARE(RegCreateKeyExA(key, "A\\B", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &sub, &how),
                 ERROR_SUCCESS);
        QCOMPARE(how, REG_CREATED_NEW_KEY);
        QCOMPARE(RegCloseKey(sub), ERROR_SUCCESS);
        QCOMPARE(RegCreateKeyExA(key, "a\\b", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &sub, &how),
                 ERROR_SUCCESS);
        QCOMPARE(how, REG_OPENED_EXISTING_KEY);
        QCOMPARE(RegCloseKey(sub), ERROR_SUCCESS);
    }

    // A key of 10,000 values as the store file holds them: values anywhere in
    // it read back, and a change keeps all the others as they were.
    void largeKey()
    {
        const QString file = config->filePath(QStringLiteral("tarrow/registry"));
        const QString path = QStringLiteral("HKEY_LOCAL_MACHINE\\") + QLatin1String(testKey);
        const auto stored = [](int i) {
            return i % 2 ? littleEndian(i) : QStringLiteral("text %1").arg(i).toUtf8() + '\0';
        };
        QJsonArray values;
        for (int i = 0; i < largeCount; ++i)
            values.append(QJsonObject{{QLatin1String("name"), QStringLiteral("Value%1").arg(i)},
                                      {QLatin1String("type"), i % 2 ? 4 : 1},
                                      {QLatin1String("data"), QString::fromLatin1(stored(i).toBase64())}});
        QJsonObject top = QJsonDocument::fromJson(readAll(file)).object();
        QJsonArray keys = top.value(QLatin1String("keys")).toArray();
        for (qsizetype k = 0; k < keys.size(); ++k) {
            QJsonObject ko = keys[k].toObject();
            if (ko.value(QLatin1String("path")).toString() == path) {
                ko.insert(QLatin1String("values"), values);
                keys[k] = ko;
            }
        }
        top.insert(QLatin1String("keys"), keys);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QJsonDocument(top).toJson()) > 0);
        }

        for (int i = 0; i < largeCount; i += 997) {
            for (int last : {i, largeCount - 1 - i}) {
                QVariant read;
                QCOMPARE(modRegistry::QueryRegistryValue(key, QStringLiteral("VALUE%1").arg(last), read),
                         ERROR_SUCCESS);
                QCOMPARE(read, last % 2 ? QVariant(last) : QVariant(QStringLiteral("text %1").arg(last)));
            }
        }
        QVariant read = untouched;
        QCOMPARE(modRegistry::QueryRegistryValue(key, QStringLiteral("Value%1").arg(largeCount), read),
                 ERROR_FILE_NOT_FOUND);
        QCOMPARE(read, untouched);

        const int changed = largeCount / 2;
        QCOMPARE(modRegistry::WriteRegistryValue(key, QStringLiteral("value%1").arg(changed), 4, -1), ERROR_SUCCESS);
        QCOMPARE(modRegistry::WriteRegistryValue(key, QStringLiteral("Extra"), 1, QStringLiteral("x")), ERROR_SUCCESS);
        QJsonArray expected = values;
        QJsonObject replaced = expected[changed].toObject(); // keeps the name as first written
        replaced.insert(QLatin1String("type"), 4);
        replaced.insert(QLatin1String("data"), QString::fromLatin1(littleEndian(-1).toBase64()));
        expected[changed] = replaced;
        expected.append(QJsonObject{{QLatin1String("name"), QStringLiteral("Extra")},
                                    {QLatin1String("type"), 1},
                                    {QLatin1String("data"), QString::fromLatin1(QByteArray("x", 2).toBase64())}});
        QCOMPARE(storedValues(file, path), expected);
    }

    // Names and texts of any bytes keep them, and the file stays exactly what
    // an indented JSON document of it is, so every reader of the store knows it.
    void anyBytes()
    {
        QByteArray all;
        for (int c = 1; c < 256; ++c)
            all += char(c);
        HKEY sub = 0;
        QCOMPARE(RegCreateKeyExA(key, ("Key " + all.mid(1, 90)).constData(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &sub, nullptr),
                 ERROR_SUCCESS);
        const QByteArray withZero = all + '\0' + all;
        QCOMPARE(RegSetValueExA(sub, all.constData(), 0, 7, reinterpret_cast<const BYTE *>(withZero.constData()),
                                DWORD(withZero.size())),
                 ERROR_SUCCESS);
        QCOMPARE(RegSetValueExA(sub, "", 0, 4294967295u, reinterpret_cast<const BYTE *>("x"), 1), ERROR_SUCCESS);
        DWORD type = 0;
        QByteArray bytes;
        std::swap(key, sub);
        QCOMPARE(rawValue(all.constData(), &type, &bytes), ERROR_SUCCESS);
        QCOMPARE(type, DWORD(7));
        QCOMPARE(bytes, withZero);
        QCOMPARE(rawValue(nullptr, &type, &bytes), ERROR_SUCCESS);
        QCOMPARE(type, DWORD(4294967295u));
        std::swap(key, sub);
        QCOMPARE(RegCloseKey(sub), ERROR_SUCCESS);

        const QByteArray file = readAll(config->filePath(QStringLiteral("tarrow/registry")));
        QCOMPARE(file, QJsonDocument::fromJson(file).toJson(QJsonDocument::Indented));
    }

    // A store file written by hand in another layout is read all the same.
    void otherLayout()
    {
        QFile f(config->filePath(QStringLiteral("tarrow/registry")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"keys\":[{\"values\":[{\"type\":4.0,\"name\":\"\\u00e9t\\u00E9\",\"data\":\"BwAAAA==\",\"note\":1}],"
                "\"path\":\"HKEY_LOCAL_MACHINE\\\\Software\"},{\"path\":\"HKEY_LOCAL_MACHINE\\\\Software\\\\Tarrow\","
                "\"values\":[]},{\"path\":\"HKEY_LOCAL_MACHINE\\\\Software\\\\Tarrow\\\\Test\",\"values\":[]}],"
                "\"format\":\"tarrow-registry 1\"}");
        f.close();
        HKEY h = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &h), ERROR_SUCCESS);
        qint32 number = 0;
        DWORD size = sizeof number;
        QCOMPARE(RegQueryValueExA(h, "\xe9t\xe9", nullptr, nullptr, reinterpret_cast<BYTE *>(&number), &size),
                 ERROR_SUCCESS);
        QCOMPARE(qFromLittleEndian(number), 7);
        QCOMPARE(RegCloseKey(h), ERROR_SUCCESS);
    }

    // A store file that is damaged or cannot be read gives error statuses,
    // and no write replaces it.
    void badStoreFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("directory");
        QTest::newRow("garbage") << QByteArray("\x00\xff{[garbage", 11) << false;
        QTest::newRow("cut short") << QByteArray("{\"format\": \"tarrow-registry 1\", \"keys\": [") << false;
        QTest::newRow("other json") << QByteArray("{\"format\": \"tarrow-registry 1\", \"keys\": {}}") << false;
        QTest::newRow("bad value") << QByteArray("{\"format\": \"tarrow-registry 1\", \"keys\": [{\"path\": "
                                                 "\"HKEY_LOCAL_MACHINE\\\\X\", \"values\": [{\"name\": \"v\", "
                                                 "\"type\": -1, \"data\": \"\"}]}]}")
                                   << false;
        QTest::newRow("names differing in case only")
            << QByteArray("{\"format\": \"tarrow-registry 1\", \"keys\": [{\"path\": \"HKEY_LOCAL_MACHINE\\\\X\", "
                          "\"values\": [{\"name\": \"Name\", \"type\": 4, \"data\": \"AQAAAA==\"}, "
                          "{\"name\": \"nAME\", \"type\": 4, \"data\": \"AgAAAA==\"}]}]}")
            << false;
        QTest::newRow("a folder instead") << QByteArray() << true;
    }
    void badStoreFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, directory);
        const QString file = config->filePath(QStringLiteral("tarrow/registry"));
        QVERIFY(QFile::remove(file));
        if (directory) {
            QVERIFY(QDir().mkpath(file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }

        QVariant read = untouched;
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
    }

    // Two programs writing at once keep each other's values.
    void secondProgram()
    {
        const std::unique_ptr<QProcess> started(startChild(QStringLiteral("childWriter")));
        QProcess &child = *started;
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(120000)); // the child has written its first value
        for (int i = 0; i < childValues; ++i)
            QCOMPARE(modRegistry::WriteRegistryValue(key, QStringLiteral("parent%1").arg(i), 4, i), ERROR_SUCCESS);
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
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
                fputs("ready\n", stderr); // the test log goes to standard output
                fflush(stderr);
            }
        }
        RegCloseKey(h);
    }

    // Eight programs writing at once wait their turn: no write is refused
    // and none is lost.
    void queuedWriters()
    {
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 0; w < writerCount; ++w) {
            writers.emplace_back(startChild(QStringLiteral("queuedWriter"), QString::number(w)));
            QVERIFY(writers.back()->waitForStarted());
        }
        // All at the starting line before any of them writes.
        for (auto &writer : writers)
            writer->write("go\n");
        for (auto &writer : writers) {
            QVERIFY(writer->waitForFinished(240000));
            const QByteArray log = writer->readAllStandardOutput() + writer->readAllStandardError();
            QVERIFY2(writer->exitStatus() == QProcess::NormalExit && writer->exitCode() == 0, log.constData());
        }
        const QJsonArray values = storedValues(config->filePath(QStringLiteral("tarrow/registry")),
                                               QStringLiteral("HKEY_LOCAL_MACHINE\\") + QLatin1String(testKey));
        QCOMPARE(values.size(), writerCount * writerValues);
        QSet<QString> seen;
        for (const QJsonValue &v : values) {
            const QString name = v.toObject().value(QLatin1String("name")).toString();
            const QByteArray data = QByteArray::fromBase64(v.toObject().value(QLatin1String("data")).toString().toLatin1());
            QCOMPARE(data.size(), 4);
            QCOMPARE(name, QStringLiteral("w%1v%2").arg(qFromLittleEndian<qint32>(data.constData()) / writerValues)
                               .arg(qFromLittleEndian<qint32>(data.constData()) % writerValues));
            seen.insert(name);
        }
        QCOMPARE(seen.size(), writerCount * writerValues);
        // And through the store, a few of each writer's.
        for (int w = 0; w < writerCount; ++w) {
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
        const QString writer = qEnvironmentVariable("TARROW_REGISTRY_WRITER");
        if (writer.isEmpty())
            QSKIP("runs only as one of the writers");
        QFile in;
        QVERIFY(in.open(stdin, QIODevice::ReadOnly));
        in.readLine(); // the go signal
        HKEY h = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, testKey, 0, modRegistry::keyAccess, &h), ERROR_SUCCESS);
        int refused = 0;
        LONG lastStatus = ERROR_SUCCESS;
        for (int i = 0; i < writerValues; ++i) {
            const int value = writer.toInt() * writerValues + i;
            const LONG status =
                modRegistry::WriteRegistryValue(h, QStringLiteral("w%1v%2").arg(writer).arg(i), 4, value);
            if (status != ERROR_SUCCESS) {
                ++refused;
                lastStatus = status;
            }
        }
        RegCloseKey(h);
        QVERIFY2(refused == 0, qPrintable(QStringLiteral("writer %1: %2 of %3 writes refused, last with status %4")
                                               .arg(writer).arg(refused).arg(writerValues).arg(lastStatus)));
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
