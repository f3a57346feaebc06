#include "frame.h"
#include "settings/settings.h"
#include "sound/sound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include "sound/wavefile.h"
#include "namedpipe.h"
#include "testbed.h"
#include "wavefile.h"
#include <cmath>
#include <memory>
#include <sys/stat.h>

using wavetest::makeWave;

class TestSound : public QObject {
    Q_OBJECT

private slots:
    void init() { tarrow::globals() = tarrow::Globals(); }
    void cleanup() { tarrow::setWavePlayer(nullptr); }

    void wordSoundPath_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expected");

        QTest::newRow("home side") << "home" << "FR" << "cat" << "/cd/home/c/17";
        QTest::newRow("target side") << "target" << "FR" << "chat" << "/cd/FR/c/17";
        QTest::newRow("target side, empty code") << "target" << "" << "chat" << "/cd//c/17";
        QTest::newRow("capital letter") << "home" << "FR" << "Zebra" << "/cd/home/z/17";
        QTest::newRow("a and z are plain") << "home" << "" << "apple" << "/cd/home/a/17";
        QTest::newRow("accented letter") << "target" << "FR" << "été" << "/cd/FR/special/17";
        QTest::newRow("accented capital") << "target" << "FR" << "Éclair" << "/cd/FR/special/17";
        QTest::newRow("digit") << "home" << "FR" << "4x4" << "/cd/home/special/17";
        QTest::newRow("blank") << "home" << "FR" << " cat" << "/cd/home/special/17";
        QTest::newRow("empty word") << "target" << "SP" << "" << "/cd/SP/special/17";
        QTest::newRow("after z") << "home" << "FR" << "{x}" << "/cd/home/special/17";
    }

    void wordSoundPath()
    {
        QFETCH(QString, side);
        QFETCH(QString, code);
        QFETCH(QString, word);
        QFETCH(QString, expected);
        QCOMPARE(tarrow::wordSoundPath("/cd/", side, code, word, "17"), expected);

        // The short form reads the program-wide state.
        tarrow::globals().cdDirectory = "/cd/";
        tarrow::globals().languageSide = side;
        tarrow::globals().targetLanguageCode = code;
        QCOMPARE(tarrow::wordSoundPath(word, "17"), expected);
    }

    void pathsJoinWithoutSeparator()
    {
        tarrow::globals().cdDirectory = "/media/cd";
        QCOMPARE(tarrow::letterSoundPath("é"), QString("/media/cdletters/é"));
        QCOMPARE(tarrow::wordSoundPath("cat", "3"), QString("/media/cdhome/c/3"));
        tarrow::globals().cdDirectory = "";
        QCOMPARE(tarrow::letterSoundPath("a"), QString("letters/a"));
    }

    void playsoundAddsExtension_data()
    {
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("file");
        QTest::newRow("effect") << "right" << "right.wav";
        QTest::newRow("full path") << "/cd/home/c/3" << "/cd/home/c/3.wav";
        QTest::newRow("backslashes") << "cd\\letters\\a" << "cd/letters/a.wav";
        QTest::newRow("name with .wav") << "laser.wav" << "laser.wav.wav";
    }

    void playsoundAddsExtension()
    {
        QFETCH(QString, sound);
        QFETCH(QString, file);
        testbed::RecordingPlayer rec;
        tarrow::setWavePlayer(&rec);
        tarrow::playsound(sound);
        QCOMPARE(rec.played, QStringList{file});
        QCOMPARE(rec.closes, 0);
    }

    // The real player on files it cannot play: back at once, silently.
    void unplayableFilesReturnAtOnce_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all

        const QByteArray good = makeWave(0.3);
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("truncated data") << good.left(good.size() - 1000);
        QTest::newRow("truncated header") << good.left(30);
        QTest::newRow("not a wave") << QByteArray("This is plain text, not a recording.\n");
        QTest::newRow("float samples") << makeWave(0.3, 3, 32);
        QTest::newRow("no samples") << makeWave(0.0);
    }

    void unplayableFilesReturnAtOnce()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString base = dir.filePath("sound");
        if (!content.isEmpty()) {
            QFile f(base + ".wav");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QElapsedTimer clock;
        clock.start();
        tarrow::playsound(base);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    // A recording must be a regular file: a named pipe with no writer would
    // hold the game for ever, a device never ends. Both are skipped at once.
    void onlyRegularFilesArePlayed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe without a writer") << "pipe";
        QTest::newRow("pipe with a wave in it") << "piped wave";
        QTest::newRow("folder") << "folder";
        QTest::newRow("endless device") << "device";
        QTest::newRow("regular file") << "file";
    }

    void onlyRegularFilesArePlayed()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString base = dir.filePath("sound");
        const QString file = base + ".wav";
        std::unique_ptr<testbed::NamedPipe> pipe;
        if (kind == "pipe")
            QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0644), 0);
        else if (kind == "piped wave")
            pipe = std::make_unique<testbed::NamedPipe>(file, makeWave(0.2));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(file));
        else if (kind == "device")
            QVERIFY(QFile::link("/dev/zero", file));
        else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(makeWave(0.2));
        }
        tarrow::WaveData wave;
        QCOMPARE(tarrow::readWaveFile(file, wave), kind == "file");
        QCOMPARE(wave.samples.isEmpty(), kind != "file");
        // The real player comes back too (after the sound, for the regular file).
        tarrow::playsound(base);
    }

    // Through the real audio output when there is one (test.sh starts a
    // sound server with a null sink); without one it must still come back.
    void realPlaybackWaitsForTheEnd()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath("tone");
        {
            QFile f(base + ".wav");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(makeWave(0.3));
        }
        // Other events still run while a sound plays: the window repaints.
        bool timerRan = false;
        QTimer::singleShot(20, this, [&] { timerRan = true; });

        QElapsedTimer clock;
        clock.start();
        tarrow::playsound(base);
        tarrow::playsound(base);
        const qint64 ms = clock.elapsed();

        if (QMediaDevices::defaultAudioOutput().isNull())
            QSKIP("no audio output here: the player came back without playing");
        // Two sounds one after the other, never overlapping.
        QVERIFY2(ms >= 600, qPrintable(QString::number(ms)));
        QVERIFY(timerRan);
    }
};

QTEST_MAIN(TestSound)
#include "tst_sound.moc"
