#include "authoring/password.h"

#include <QtTest>

using namespace tarrow;

class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void pbkdf2_data();
    void pbkdf2();
    void hashTextMatchesPython();
    void defaultPassword_data();
    void defaultPassword();
    void configuredHash_data();
    void configuredHash();
    void malformedHashLetsNobodyIn_data();
    void malformedHashLetsNobodyIn();
};

void TestPassword::pbkdf2_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("one round") << QByteArray("password") << QByteArray("salt") << 1 << 32
                               << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    QTest::newRow("4096 rounds") << QByteArray("password") << QByteArray("salt") << 4096 << 32
                                 << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // A key longer than a block is hashed first; two output blocks.
    QTest::newRow("long key, 40 bytes")
        << QByteArray(100, 'x') << QByteArray("NaCl") << 3 << 40
        << QByteArray("4c30796e6689521cd28c4f9b63504cb12c46446be99119ec073508a526c7814c95a464686b8dee88");
}

void TestPassword::pbkdf2()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(int, length);
    QFETCH(QByteArray, expected);
    QCOMPARE(pbkdf2Sha256(password, salt, iterations, length).toHex(), expected);
}

// The same text as the one-line python3 command of the README makes.
void TestPassword::hashTextMatchesPython()
{
    const QString hash = makePasswordHash(QStringLiteral("PLUME É"), QByteArray("0123456789abcdef"), 1000);
    QCOMPARE(hash, QStringLiteral("pbkdf2-sha256$1000$30313233343536373839616263646566$"
                                  "60297ae5782071bab0c17b15939bbfce3b866f00ad53195af06388d70823a46d"));
    QVERIFY(isValidPasswordHash(hash));
    QVERIFY(passwordMatches(QStringLiteral("plume é"), hash));
}

void TestPassword::defaultPassword_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("opens");
    QTest::newRow("quill") << "quill" << true;
    QTest::newRow("blank before") << " quill" << false;
    QTest::newRow("blank after") << "quill " << false;
    QTest::newRow("capitals are the gate's to lower") << "QUILL" << false;
    QTest::newRow("prefix") << "quil" << false;
    QTest::newRow("longer") << "quills" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPassword::defaultPassword()
{
    QFETCH(QString, reply);
    QFETCH(bool, opens);
    QCOMPARE(passwordMatches(reply, QString()), opens);
}

void TestPassword::configuredHash_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the new password") << "inkwell" << true;
    QTest::newRow("the default no longer") << "quill" << false;
    QTest::newRow("blank after") << "inkwell " << false;
    QTest::newRow("empty") << "" << false;
}

void TestPassword::configuredHash()
{
    QFETCH(QString, reply);
    QFETCH(bool, opens);
    // The settings hold the password lower-cased, whatever the teacher typed.
    const QString hash = makePasswordHash(QStringLiteral("InkWell"), QByteArray::fromHex("a1b2c3d4e5f60718"), 500);
    QVERIFY(!hash.contains(QLatin1String("inkwell"), Qt::CaseInsensitive));
    QCOMPARE(passwordMatches(reply, hash), opens);
}

void TestPassword::malformedHashLetsNobodyIn_data()
{
    QTest::addColumn<QString>("hash");
    QTest::newRow("plain text") << "quill";
    QTest::newRow("other method") << "sha1$1000$00ff$00112233445566778899aabbccddeeff";
    QTest::newRow("no rounds") << "pbkdf2-sha256$0$00ff$00112233445566778899aabbccddeeff";
    QTest::newRow("not hex") << "pbkdf2-sha256$10$zz$00112233445566778899aabbccddeeff";
    QTest::newRow("short hash") << "pbkdf2-sha256$10$00ff$0011";
    QTest::newRow("too many rounds") << "pbkdf2-sha256$2000000000$00ff$00112233445566778899aabbccddeeff";
}

void TestPassword::malformedHashLetsNobodyIn()
{
    QFETCH(QString, hash);
    QVERIFY(!isValidPasswordHash(hash));
    QVERIFY(!passwordMatches(QStringLiteral("quill"), hash));
    QVERIFY(!passwordMatches(hash, hash));
}

QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
