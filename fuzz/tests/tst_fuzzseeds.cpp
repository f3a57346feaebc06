// Replays every seed of the fuzz corpora through the bodies of the fuzz
// targets, so that an input once found harmless cannot start crashing, hanging
// or tripping the sanitizers unnoticed. Deterministic: no mutation.
#include "bodies.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

using Body = void (*)(const std::uint8_t *, std::size_t);

QString corpusFolder(const QString &target)
{
    const QByteArray source = qgetenv("TARROW_SOURCE_DIR");
    const QString root = source.isEmpty() ? QStringLiteral(TARROW_FUZZ_DIR) : QFile::decodeName(source) + QLatin1String("/fuzz");
    return root + QLatin1String("/corpus/") + target;
}

} // namespace

class TestFuzzSeeds : public QObject {
    Q_OBJECT

private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<quintptr>("body");
        QTest::newRow("wave") << "wave" << quintptr(&fuzzbody::wave);
        QTest::newRow("settings") << "settings" << quintptr(&fuzzbody::settings);
        QTest::newRow("registry") << "registry" << quintptr(&fuzzbody::registryStore);
        QTest::newRow("dictionary") << "dictionary" << quintptr(&fuzzbody::dictionary);
    }

    void replay()
    {
        QFETCH(QString, target);
        QFETCH(quintptr, body);
        const QDir folder(corpusFolder(target));
        const QStringList seeds = folder.entryList(QDir::Files, QDir::Name);
        QVERIFY2(seeds.size() >= 3, qPrintable(folder.path() + QLatin1String(": too few seeds")));
        for (const QString &seed : seeds) {
            QFile file(folder.filePath(seed));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            reinterpret_cast<Body>(body)(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
        }
        // The empty input too.
        reinterpret_cast<Body>(body)(nullptr, 0);
    }
};

QTEST_GUILESS_MAIN(TestFuzzSeeds)
#include "tst_fuzzseeds.moc"
