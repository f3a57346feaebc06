// The recording maker: the wave files it writes, what it speaks again on a
// second run, and the manifest lines it refuses.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// The tool is looked up in the folder named by TARROW_BIN_DIR; initTestCase stops the whole test
// early when nothing is found there, printing the path it tried.
QString speakPath() { return QDir(qEnvironmentVariable("TARROW_BIN_DIR")).filePath(QStringLiteral("speak")); }

// Outcome of one run of the tool; the defaults (CrashExit, code -1) are what a run that never
// finished leaves behind, so a timed-out run also fails the status and code checks.
struct Run {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString output;
    QString errors;
};

// Waits up to 120000 ms, two minutes, for the tool to end, then reads both streams as UTF-8;
// nothing is read while it runs, so all output is collected at the end.
Run runSpeak(const QStringList &arguments)
{
    QProcess process;
    process.start(speakPath(), arguments);
    Run run;
    run.finished = process.waitForFinished(120000);
    run.status = process.exitStatus();
    run.code = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte went in; an existing file is truncated first,
    // so shorter content never leaves old bytes behind.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, which waveProblem reports as shorter
    // than a header.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `dir`, relative to it, sorted.
QStringList filesBelow(const QString &dir)
{
    QStringList files;
    // Hidden and system files are listed too, so a stray dot-file or half-written temporary file
    // left by the tool makes a comparison with an expected list fail.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Empty when `bytes` is what the games' wave reader takes: RIFF/WAVE, integer
// PCM, mono, 16-bit at 22050 Hz, sizes that agree with the file, samples.
QString waveProblem(const QByteArray &bytes)
{
    // 44 bytes is the plain header: 12 for the RIFF chunk, 24 for the fmt chunk, 8 for the data
    // chunk's header.
    if (bytes.size() < 44)
        return QStringLiteral("shorter than a header");
    const char *d = bytes.constData();
    const auto le16 = [d](int at) { return qFromLittleEndian<quint16>(d + at); };
    const auto le32 = [d](int at) { return qFromLittleEndian<quint32>(d + at); };
    // The fmt chunk must sit at 12 and the data chunk at 36, with no other chunk between them.
    if (bytes.left(4) != "RIFF" || bytes.mid(8, 8) != "WAVEfmt " || bytes.mid(36, 4) != "data")
        return QStringLiteral("not a plain RIFF/WAVE file");
    // The RIFF size counts everything after its first 8 bytes: a 1044-byte file must declare 1036.
    if (le32(4) != quint32(bytes.size() - 8))
        return QStringLiteral("RIFF size %1 for a file of %2 bytes").arg(le32(4)).arg(bytes.size());
    // A fmt chunk of 16 bytes and format tag 1, integer PCM.
    if (le32(16) != 16 || le16(20) != 1)
        return QStringLiteral("not integer PCM");
    if (le16(22) != 1 || le16(34) != 16 || le32(24) != 22050)
        return QStringLiteral("%1 channels, %2 bits, %3 Hz").arg(le16(22)).arg(le16(34)).arg(le32(24));
    // Byte rate is 22050 samples × 1 channel × 2 bytes = 44100, and each block is 1 channel × 2
    // bytes.
    if (le32(28) != 44100 || le16(32) != 2)
        return QStringLiteral("byte rate or block size wrong");
    // The data size must equal the bytes after the header and not be zero, so an empty recording
    // is refused.
    if (le32(40) != quint32(bytes.size() - 44) || le32(40) == 0)
        return QStringLiteral("data size %1 for %2 bytes of samples").arg(le32(40)).arg(bytes.size() - 44);
    // Compared against all-zero samples of the same length, so any non-zero byte counts as sound.
    const QByteArray silence(bytes.size() - 44, '\0');
    if (bytes.mid(44) == silence)
        return QStringLiteral("only silence");
    return QString();
}

// Three lines of path, voice and text separated by tabs; paths have no ".wav", and they cover a
// subfolder, an upper-case folder and a non-ASCII name.
const QByteArray kManifest = "home/c/1\ten\tcat\n"
                             "FR/c/1\tfr\tchien\n"
                             "letters/ñ\tes\tñ\n";
// Kept in sorted order so it compares with filesBelow: "FR" sorts before "home" because upper-case
// letters come first.
const QStringList kFiles{QStringLiteral("FR/c/1.wav"), QStringLiteral("home/c/1.wav"),
                         QStringLiteral("letters/ñ.wav")};

} // namespace

class TestSpeak : public QObject {
    Q_OBJECT

private:
    // One work folder serves every test; init clears the output and done file before each one.
    QTemporaryDir m_work;
    QString m_out, m_manifest, m_done;

    // The done file is what lets a later run skip lines already spoken.
    Run speakAll() { return runSpeak({QStringLiteral("--done"), m_done, m_manifest, m_out}); }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(speakPath()), qPrintable(speakPath()));
        QVERIFY(m_work.isValid());
    }

    void init()
    {
        m_out = m_work.filePath(QStringLiteral("out"));
        m_manifest = m_work.filePath(QStringLiteral("recordings.tsv"));
        m_done = m_work.filePath(QStringLiteral("recordings.done"));
        // Without this, a test would start from the previous test's recordings and done file and
        // speak nothing.
        QDir(m_out).removeRecursively();
        QFile::remove(m_done);
        QVERIFY(QDir().mkpath(m_out));
        QVERIFY(writeFile(m_manifest, kManifest));
    }

    void speaksEachLine()
    {
        const Run run = speakAll();
        QVERIFY(run.finished);
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.code == 0, qPrintable(run.errors));
        QVERIFY2(run.output.contains(QLatin1String("3 of 3 recordings spoken")), qPrintable(run.output));
        QCOMPARE(filesBelow(m_out), kFiles); // and no half-written ones
        for (const QString &file : kFiles) {
            const QString problem = waveProblem(readFile(QDir(m_out).filePath(file)));
            QVERIFY2(problem.isEmpty(), qPrintable(file + QStringLiteral(": ") + problem));
        }
        // Each recording is its own text: "cat" and "chien" differ.
        QVERIFY(readFile(QDir(m_out).filePath(kFiles.at(0))) != readFile(QDir(m_out).filePath(kFiles.at(1))));
        // After a full run the done file holds the manifest byte for byte.
        QCOMPARE(readFile(m_done), kManifest);
    }

    // Spoken again: a line whose text changed and a line whose file is gone;
    // the recordings of the other lines are left as they are.
    void secondRunSpeaksOnlyWhatChanged()
    {
        QCOMPARE(speakAll().code, 0);
        // Overwriting every recording with "kept" shows whether a later run rewrites it; the tool
        // is expected not to look inside the files.
        for (const QString &file : kFiles)
            QVERIFY(writeFile(QDir(m_out).filePath(file), "kept"));

        Run run = speakAll();
        QVERIFY2(run.code == 0, qPrintable(run.errors));
        QVERIFY2(run.output.contains(QLatin1String("nothing to speak")), qPrintable(run.output));
        for (const QString &file : kFiles)
            QCOMPARE(readFile(QDir(m_out).filePath(file)), QByteArray("kept"));

        QByteArray changed = kManifest;
        // The FR line's text changes and the ñ recording is deleted, so exactly two lines need
        // speaking and the count reports 2 of 2.
        changed.replace("chien", "chat");
        QVERIFY(writeFile(m_manifest, changed));
        QVERIFY(QFile::remove(QDir(m_out).filePath(QStringLiteral("letters/ñ.wav"))));
        run = speakAll();
        QVERIFY2(run.code == 0, qPrintable(run.errors));
        QVERIFY2(run.output.contains(QLatin1String("2 of 2 recordings spoken")), qPrintable(run.output));
        QCOMPARE(readFile(QDir(m_out).filePath(QStringLiteral("home/c/1.wav"))), QByteArray("kept"));
        for (const char *file : {"FR/c/1.wav", "letters/ñ.wav"}) {
            const QString problem = waveProblem(readFile(QDir(m_out).filePath(QString::fromUtf8(file))));
            QVERIFY2(problem.isEmpty(), qPrintable(QString::fromUtf8(file) + QStringLiteral(": ") + problem));
        }
        // The done file now records the changed manifest, so a third run would speak nothing.
        QCOMPARE(readFile(m_done), changed);
    }

    // A bad line is named and skipped; the good line is still spoken, and
    // nothing is written outside the output folder.
    void badLineIsRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        // Each row is written as the manifest's second line, after a good line.
        QTest::newRow("parent") << QByteArray("../x\ten\tcat") << QStringLiteral("bad path \"../x\"");
        QTest::newRow("parent inside") << QByteArray("a/../../x\ten\tcat") << QStringLiteral("bad path");
        // After replacement "@/x" is an absolute path to a file in "deep", beside the output
        // folder.
        QTest::newRow("absolute") << QByteArray("@/x\ten\tcat") << QStringLiteral("bad path");
        QTest::newRow("current folder") << QByteArray("./x\ten\tcat") << QStringLiteral("bad path");
        QTest::newRow("empty part") << QByteArray("a//x\ten\tcat") << QStringLiteral("bad path");
        QTest::newRow("empty path") << QByteArray("\ten\tcat") << QStringLiteral("bad path");
        QTest::newRow("voice as a path") << QByteArray("x\t../../x\tcat") << QStringLiteral("bad voice");
        QTest::newRow("voice with a space") << QByteArray("x\ten -w\tcat") << QStringLiteral("bad voice");
        QTest::newRow("no voice") << QByteArray("x\t\tcat") << QStringLiteral("bad voice");
        QTest::newRow("no text") << QByteArray("x\ten\t") << QStringLiteral("no text");
        QTest::newRow("two fields") << QByteArray("x\ten") << QStringLiteral("separated by tabs");
        QTest::newRow("four fields") << QByteArray("x\ten\tcat\tdog") << QStringLiteral("separated by tabs");
        // "good" is already the first line's path; the repeat is refused even with another voice
        // and text.
        QTest::newRow("path twice") << QByteArray("good\tfr\tchat") << QStringLiteral("listed twice");
    }
    void badLineIsRefused()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        QTemporaryDir work;
        const QString out = work.filePath(QStringLiteral("deep/out"));
        QVERIFY(QDir().mkpath(out));
        // "@" stands for the folder beside the output folder, reached by an absolute path.
        line.replace("@", work.filePath(QStringLiteral("deep")).toUtf8());
        const QString manifest = work.filePath(QStringLiteral("recordings.tsv"));
        QVERIFY(writeFile(manifest, "good\ten\tdog\n" + line + '\n'));

        const Run run = runSpeak({manifest, out});
        QVERIFY(run.finished);
        QCOMPARE(run.status, QProcess::NormalExit);
        // A refused line gives exit code 1 even though the good line was still spoken.
        QCOMPARE(run.code, 1);
        QVERIFY2(run.errors.contains(manifest + QStringLiteral(":2: ")), qPrintable(run.errors));
        QVERIFY2(run.errors.contains(expected), qPrintable(run.errors));
        QVERIFY2(run.output.contains(QLatin1String("1 of 1 recordings spoken")), qPrintable(run.output));
        // Only the good recording and the manifest may exist in the whole temporary folder; no
        // --done is passed, so no done file is expected either.
        QCOMPARE(filesBelow(work.path()),
                 (QStringList{QStringLiteral("deep/out/good.wav"), QStringLiteral("recordings.tsv")}));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        // Usage errors exit with 2; a manifest or output folder that does not exist exits with 1.
        QTest::newRow("none") << QStringList() << 2;
        QTest::newRow("no folder") << QStringList{QStringLiteral("@recordings.tsv")} << 2;
        QTest::newRow("no jobs") << QStringList{QStringLiteral("--jobs"), QStringLiteral("0"),
                                                QStringLiteral("@recordings.tsv"), QStringLiteral("@out")}
                                 << 2;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--fast"), QStringLiteral("@recordings.tsv"),
                                                       QStringLiteral("@out")}
                                        << 2;
        QTest::newRow("missing manifest") << QStringList{QStringLiteral("@missing.tsv"), QStringLiteral("@out")} << 1;
        QTest::newRow("missing folder") << QStringList{QStringLiteral("@recordings.tsv"), QStringLiteral("@gone")} << 1;
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        // "@name" becomes a path inside the work folder; "missing.tsv" and "gone" are never
        // created there.
        for (QString &a : arguments) {
            if (a.startsWith(u'@'))
                a = m_work.filePath(a.mid(1));
        }
        const Run run = runSpeak(arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, code);
        QVERIFY(!run.errors.isEmpty());
        // m_out exists from init and must still be empty after any refused run.
        QVERIFY(filesBelow(m_out).isEmpty());
    }

    // The first recording of a worker is exactly what a lone espeak-ng writes.
    void sameAsEspeakNg()
    {
        // Skipped rather than failed when espeak-ng is not on the PATH.
        const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
        if (espeak.isEmpty())
            QSKIP("espeak-ng is not installed");
        QVERIFY(writeFile(m_manifest, "one\tfr\tchien\n"));
        // One job means one worker, whose first recording is this line's.
        QCOMPARE(runSpeak({QStringLiteral("--jobs"), QStringLiteral("1"), m_manifest, m_out}).code, 0);
        const QString theirs = m_work.filePath(QStringLiteral("espeak.wav"));
        QCOMPARE(QProcess::execute(espeak, {QStringLiteral("-v"), QStringLiteral("fr"), QStringLiteral("-w"), theirs,
                                            QStringLiteral("chien")}),
                 0);
        const QByteArray mine = readFile(QDir(m_out).filePath(QStringLiteral("one.wav")));
        QVERIFY(!mine.isEmpty());
        // The two files must match byte for byte, header included.
        QCOMPARE(mine, readFile(theirs));
        QFile::remove(theirs);
    }
};

// Runs the tests with QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSpeak)
#include "tst_speak.moc"
