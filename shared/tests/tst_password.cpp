/*
 * Tests the password check of the authoring window. PBKDF2-SHA256 is checked against fixed
 * vectors. makePasswordHash must build "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" text
 * that passwordHashProblem accepts and passwordMatches opens with. An empty or blank setting
 * stands for the default password, which matches only "quill" exactly. A setting of the wrong
 * form, or with more than 500000 rounds, is refused with a warning, and no reply opens it.
 * foldCase is checked as full case folding, and hashes made outside the program are checked by
 * folding the reply before passwordMatches is called.
 */
#include "authoring/casefold.h"
#include "authoring/password.h"

#include <QtTest>

using namespace tarrow;

// Qt Test suite; each slot with a _data twin runs once per row of that table.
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
    void hashProblem_data();
    void hashProblem();
    void roundCap_data();
    void roundCap();
    void foldCase_data();
    void foldCase();
    void readmeHash_data();
    void readmeHash();
};

// Columns: password and salt bytes, round count, output length in bytes, and the expected key as
// lower-case hex. A 40-byte key takes a full 32-byte block and then 8 bytes of a second one.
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
    // toHex gives lower-case hex, so the expected strings must be lower case too.
    QCOMPARE(pbkdf2Sha256(password, salt, iterations, length).toHex(), expected);
}

// The same text as the one-line python3 command of the README makes.
void TestPassword::hashTextMatchesPython()
{
    // The salt appears hex-encoded as the third field. The password is given in capitals, yet the
    // lower-case reply opens it, so makePasswordHash folds the password before deriving the key.
    const QString hash = makePasswordHash(QStringLiteral("PLUME É"), QByteArray("0123456789abcdef"), 1000);
    QCOMPARE(hash, QStringLiteral("pbkdf2-sha256$1000$30313233343536373839616263646566$"
                                  "60297ae5782071bab0c17b15939bbfce3b866f00ad53195af06388d70823a46d"));
    // The enum is compared as an int so that QCOMPARE can print both values on a mismatch.
    QCOMPARE(int(passwordHashProblem(hash)), int(PasswordHashProblem::None));
    QVERIFY(passwordMatches(QStringLiteral("plume é"), hash));
}

// An empty setting means the default password. The match is exact, with no trimming and no case
// folding inside passwordMatches.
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
    const QString hash = makePasswordHash(QStringLiteral("InkWell"), QByteArray::fromHex("a148faa8d76b100a"), 500);
    // The folded password must not appear anywhere in the setting text.
    QVERIFY(!hash.contains(QLatin1String("inkwell"), Qt::CaseInsensitive));
    QCOMPARE(passwordMatches(reply, hash), opens);
}

// Every row is either of the wrong form or over the round cap, so every row must be refused.
void TestPassword::malformedHashLetsNobodyIn_data()
{
    QTest::addColumn<QString>("hash");
    QTest::newRow("plain text") << "quill";
    QTest::newRow("other method") << "sha1$1000$00ff$00112233445566778899aabbccddeeff";
    QTest::newRow("no rounds") << "pbkdf2-sha256$0$00ff$00112233445566778899aabbccddeeff";
    QTest::newRow("not hex") << "pbkdf2-sha256$10$zz$00112233445566778899aabbccddeeff";
    QTest::newRow("short hash") << "pbkdf2-sha256$10$00ff$0011";
    QTest::newRow("too many rounds") << "pbkdf2-sha256$2000000000$00ff$00112233445566778899aabbccddeeff";
    QTest::newRow("one round over the cap") << "pbkdf2-sha256$500001$00ff$00112233445566778899aabbccddeeff";
}

void TestPassword::malformedHashLetsNobodyIn()
{
    QFETCH(QString, hash);
    QVERIFY(passwordHashProblem(hash) != PasswordHashProblem::None);
    // Each refused check names the setting once, and nothing of the reply.
    const QRegularExpression named(QStringLiteral("^The \"Password hash\" setting is not of the form [^$]*\\$"
                                                  "<iterations>\\$<salt hex>\\$<hash hex> with at most 500000 "
                                                  "iterations; the authoring window stays closed\\.$"));
    // One expected warning per passwordMatches call below. QtTest fails the test if an expected
    // message never comes, so each call must warn exactly once.
    QTest::ignoreMessage(QtWarningMsg, named);
    QTest::ignoreMessage(QtWarningMsg, named);
    QVERIFY(!passwordMatches(QStringLiteral("quill"), hash));
    // Giving the setting text itself as the reply must not open the gate either.
    QVERIFY(!passwordMatches(hash, hash));
}

// Why a setting cannot be used, as the gate tells the teacher.
void TestPassword::hashProblem_data()
{
    QTest::addColumn<QString>("hash");
    QTest::addColumn<int>("problem");
    // Problems are compared as ints, so a mismatch prints both numbers.
    const int none = int(PasswordHashProblem::None);
    const int malformed = int(PasswordHashProblem::Malformed);
    const int tooMany = int(PasswordHashProblem::TooManyRounds);
    const QString tail = QStringLiteral("$00ff$00112233445566778899aabbccddeeff");
    // An empty or blank setting is no problem: the default password is used.
    QTest::newRow("none: the default password") << "" << none;
    QTest::newRow("blanks only") << "  " << none;
    QTest::newRow("usable") << "pbkdf2-sha256$1000" + tail << none;
    QTest::newRow("at the cap") << "pbkdf2-sha256$500000" + tail << none;
    QTest::newRow("plain text") << "quill" << malformed;
    QTest::newRow("other method") << "sha1$1000" + tail << malformed;
    QTest::newRow("no rounds") << "pbkdf2-sha256$0" + tail << malformed;
    QTest::newRow("rounds not a number") << "pbkdf2-sha256$many" + tail << malformed;
    QTest::newRow("negative rounds") << "pbkdf2-sha256$-5" + tail << malformed;
    QTest::newRow("not hex") << "pbkdf2-sha256$10$zz$00112233445566778899aabbccddeeff" << malformed;
    QTest::newRow("short hash") << "pbkdf2-sha256$10$00ff$0011" << malformed;
    // When a setting has both faults, the form is judged first, so it is Malformed, not
    // TooManyRounds.
    QTest::newRow("too many rounds and not hex") << "pbkdf2-sha256$900000$zz$0011" << malformed;
    QTest::newRow("one round over the cap") << "pbkdf2-sha256$500001" + tail << tooMany;
    QTest::newRow("two thousand million") << "pbkdf2-sha256$2000000000" + tail << tooMany;
    // A round count too large for any integer counts as too many rounds, not as a malformed
    // number.
    QTest::newRow("beyond any number") << "pbkdf2-sha256$99999999999999999999999" + tail << tooMany;
}

void TestPassword::hashProblem()
{
    QFETCH(QString, hash);
    QFETCH(int, problem);
    QCOMPARE(int(passwordHashProblem(hash)), problem);
}

// The cap keeps one check to about a second; the README's count lies well below it.
void TestPassword::roundCap_data()
{
    // Rounds are checked against kMaxPasswordIterations, and the limit itself is allowed.
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("valid");
    QTest::newRow("the README's count") << 200000 << true;
    QTest::newRow("the cap") << kMaxPasswordIterations << true;
    QTest::newRow("above the cap") << kMaxPasswordIterations + 1 << false;
}

void TestPassword::roundCap()
{
    QFETCH(int, rounds);
    QFETCH(bool, valid);
    // The salt and hash fields are well formed, so only the round count decides the result.
    const QString hash = QStringLiteral("pbkdf2-sha256$%1$00ff$00112233445566778899aabbccddeeff").arg(rounds);
    QCOMPARE(passwordHashProblem(hash) == PasswordHashProblem::None, valid);
}

// The same folding as Python's str.casefold(), which the README's command uses.
void TestPassword::foldCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("ascii as lower case") << "QuILL 42!" << "quill 42!";
    QTest::newRow("capital sigma at the end") << "PASSWORDΣ" << "passwordσ";
    QTest::newRow("final sigma") << "passwordς" << "passwordσ";
    QTest::newRow("sharp s gives two letters") << "Straße" << "strasse";
    QTest::newRow("capital sharp s") << "STRAẞE" << "strasse";
    QTest::newRow("dotted capital I keeps its dot") << "İ" << QString::fromUtf8("i\u0307");
    QTest::newRow("dotless i stays") << "ı" << "ı";
    QTest::newRow("accented capitals") << "ÉLÈVE" << "élève";
    QTest::newRow("ligature") << "ﬁn" << "fin";
    QTest::newRow("greek with two marks") << "ΰ" << QString::fromUtf8("\u03c5\u0308\u0301");
    QTest::newRow("title-case digraph") << "ǅ" << "ǆ";
    QTest::newRow("cherokee small folds to capital") << "ꭰ" << "Ꭰ";
    QTest::newRow("outside the basic plane") << "𐐀" << "𐐨";
    QTest::newRow("empty") << "" << "";
}

void TestPassword::foldCase()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    // Folding the result again must change nothing, so a reply folded twice still matches.
    QCOMPARE(tarrow::foldCase(text), folded);
    // Folding twice changes nothing more.
    QCOMPARE(tarrow::foldCase(folded), folded);
}

// Hashes made by the README's command (200000 rounds, a random salt): the
// older one lower-cased an ASCII password, the newer ones case-fold. The
// gate folds the reply before it asks.
void TestPassword::readmeHash_data()
{
    // Each setting is a 200000-round hash from the README's command. It is tried with the typed
    // spelling, with other spellings that fold to the same text, and with a near miss that must
    // not open it.
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("opens");
    const QString inkwell = QStringLiteral("pbkdf2-sha256$200000$6f0fc29211450d36607175b8dbbb91f0$"
                                           "1939154833adc210a9974abfc4e1258b0129adade99eb246abf4a57d9d2e2376");
    const QString sigma = QStringLiteral("pbkdf2-sha256$200000$e1826b14c16f4136e2fdb7c5af429e8a$"
                                         "262108ebf2881d52e61ff68f03728365ce7bcbf655eb03bb4edda9b7e391b391");
    const QString strasse = QStringLiteral("pbkdf2-sha256$200000$58b57a715cfc4d5d8baecc42356a42b7$"
                                           "b936ac89494c3f644222b18091e2f3a403eb3e7594961e04b0e6d67e72d7e352");
    const QString istanbul = QStringLiteral("pbkdf2-sha256$200000$224e6d4be6372f2d4a741ba1f20358c0$"
                                            "e0b6bac26d7a2d42e4f9829786bc5be2d5b005d2c647fdf03b56bd794e4ebeac");
    QTest::newRow("lower-cased ASCII, as typed") << inkwell << "InkWell" << true;
    QTest::newRow("lower-cased ASCII, in capitals") << inkwell << "INKWELL" << true;
    QTest::newRow("lower-cased ASCII, wrong") << inkwell << "inkwel" << false;
    QTest::newRow("sigma, as typed") << sigma << "PASSWORDΣ" << true;
    QTest::newRow("sigma, final form") << sigma << "passwordς" << true;
    QTest::newRow("sigma, small") << sigma << "passwordσ" << true;
    QTest::newRow("sigma missing") << sigma << "password" << false;
    QTest::newRow("sharp s") << strasse << "straße" << true;
    QTest::newRow("sharp s as ss in capitals") << strasse << "STRASSE" << true;
    QTest::newRow("sharp s as one s") << strasse << "strase" << false;
    QTest::newRow("dotted I") << istanbul << "İSTANBUL" << true;
    QTest::newRow("dotted I, small with its dot") << istanbul << QString::fromUtf8("i\u0307stanbul") << true;
    QTest::newRow("dotted I without the dot") << istanbul << "istanbul" << false;
}

void TestPassword::readmeHash()
{
    QFETCH(QString, hash);
    QFETCH(QString, reply);
    QFETCH(bool, opens);
    // Each setting must first pass the check, so a false result below comes from the reply and not
    // from the setting.
    QCOMPARE(int(passwordHashProblem(hash)), int(PasswordHashProblem::None));
    // The reply is folded first, as the gate does: "STRASSE" and "straße" both fold to "strasse".
    QCOMPARE(passwordMatches(tarrow::foldCase(reply), hash), opens);
}

// Builds a QCoreApplication, with no GUI, and runs every slot of TestPassword.
QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
