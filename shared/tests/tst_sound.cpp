#include "frame.h"
#include "settings/settings.h"
#include "sound/sound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include "sound/wavefile.h"
#include "namedpipe.h"
#include "soundserver.h"
#include "stallingserver.h"
#include "testbed.h"
#include "wavefile.h"
#include <cmath>
#include <memory>
#include <sys/stat.h>

using wavetest::makeWave;

namespace {

// The real server's socket file, to put a stalling one in front of it.
QByteArray realServerSocket()
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    if (server.startsWith("unix:"))
        return server.mid(5);
    if (server.isEmpty() && qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return qgetenv("XDG_RUNTIME_DIR") + "/pulse/native";
    return {};
}

// Points the player at another server (PULSE_SERVER) or sink (PULSE_SINK) while it lives.
class EnvOverride {
public:
    EnvOverride(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// The second null sink of the test server (tools/test-env.sh). Nothing plays
// to it all along, so it renders seconds ahead and a stream on it takes
// seconds to drain, as on some machines' outputs.
constexpr const char *kSlowSink = "tarrow_slow";

qint64 msToPlay(const QString &sound)
{
    QElapsedTimer clock;
    clock.start();
    tarrow::playsound(sound);
    return clock.elapsed();
}

} // namespace

class TestSound : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A wave file in the test's folder; the path without ".wav", as playsound takes it.
    QString sound(const QString &name, const QByteArray &wave)
    {
        const QString base = m_dir.filePath(name);
        QFile f(base + ".wav");
        if (!f.open(QIODevice::WriteOnly) || f.write(wave) != wave.size())
            return QString();
        return base;
    }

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
    // hold the game for ever, a device never ends. Both are skipped at once,
    // and so is a file past 64 MiB, far longer than any recording.
    void onlyRegularFilesArePlayed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe without a writer") << "pipe";
        QTest::newRow("pipe with a wave in it") << "piped wave";
        QTest::newRow("folder") << "folder";
        QTest::newRow("endless device") << "device";
        QTest::newRow("file past the size bound") << "huge";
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
            // A playable wave at its head, and a hole up to one byte past the bound.
            if (kind == "huge")
                QVERIFY(f.resize(64 * 1024 * 1024 + 1));
        }
        tarrow::WaveData wave;
        QCOMPARE(tarrow::readWaveFile(file, wave), kind == "file");
        QCOMPARE(wave.samples.isEmpty(), kind != "file");
        // The real player comes back too (after the sound, for the regular file).
        tarrow::playsound(base);
    }

    // Through the real sound server (test.sh starts one with a null sink);
    // without one the player must still come back.
    void realPlaybackWaitsForTheEnd()
    {
        const QString base = sound("tone", makeWave(0.3));
        QVERIFY(!base.isEmpty());
        // Other events still run while a sound plays: the window repaints.
        bool timerRan = false;
        QObject scope; // without a server the test ends first: the timer must go with it
        QTimer::singleShot(20, &scope, [&] { timerRan = true; });

        QElapsedTimer clock;
        clock.start();
        tarrow::playsound(base);
        tarrow::playsound(base);
        const qint64 ms = clock.elapsed();

        SOUNDTEST_REQUIRE_SERVER();
        // Two sounds one after the other, never overlapping.
        QVERIFY2(ms >= 600, qPrintable(QString::number(ms)));
        QVERIFY(timerRan);
    }

    // Each sample size and channel count plays for the sound's own length: a
    // wrong sample format or channel count would halve or double it.
    void eachFormatPlaysForItsLength_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("8-bit mono, 8000 Hz") << 8 << 8000 << 1;
        QTest::newRow("16-bit stereo, 22050 Hz") << 16 << 22050 << 2;
        QTest::newRow("32-bit mono, 48000 Hz") << 32 << 48000 << 1;
        QTest::newRow("16-bit, seven channels, 44100 Hz") << 16 << 44100 << 7;
    }

    void eachFormatPlaysForItsLength()
    {
        QFETCH(int, bits);
        QFETCH(int, rate);
        QFETCH(int, channels);
        SOUNDTEST_REQUIRE_SERVER();
        const QString base = sound("format", makeWave(0.5, 1, quint16(bits), rate, quint16(channels)));
        QVERIFY(!base.isEmpty());
        const qint64 ms = msToPlay(base);
        QVERIFY2(ms >= 500 && ms < 1000, qPrintable(QString::number(ms)));
    }

    // A sound asked for while one plays (here from a timer) is skipped, so
    // sounds never overlap; the one that plays goes on to its end.
    void soundAskedForWhileOnePlaysIsSkipped()
    {
        SOUNDTEST_REQUIRE_SERVER();
        const QString first = sound("first", makeWave(0.6));
        const QString second = sound("second", makeWave(0.6));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QElapsedTimer clock;
        qint64 askedAt = -1;
        qint64 secondMs = -1;
        QObject scope; // should the first sound end early, the timer goes with the test
        QTimer::singleShot(100, &scope, [&] {
            askedAt = clock.elapsed();
            secondMs = msToPlay(second);
        });
        clock.start();
        tarrow::playsound(first);
        const qint64 ms = clock.elapsed();

        QVERIFY2(askedAt >= 0 && askedAt < ms, qPrintable(QString::number(askedAt)));
        QVERIFY2(secondMs < 300, qPrintable(QString::number(secondMs)));
        QVERIFY2(ms >= 600 && ms < 1200, qPrintable(QString::number(ms)));
    }

    // close() stops the sound that plays; the next sound plays in full.
    void closeStopsTheSoundThatPlays()
    {
        SOUNDTEST_REQUIRE_SERVER();
        const QString longSound = sound("long", makeWave(3.0));
        const QString next = sound("next", makeWave(0.3));
        QVERIFY(!longSound.isEmpty() && !next.isEmpty());
        QObject scope; // a close left over must not stop the next test's sound
        QTimer::singleShot(200, &scope, [] { tarrow::wavePlayer().close(); });
        const qint64 ms = msToPlay(longSound);
        QVERIFY2(ms >= 200 && ms < 1500, qPrintable(QString::number(ms)));
        const qint64 nextMs = msToPlay(next);
        QVERIFY2(nextMs >= 300, qPrintable(QString::number(nextMs)));
    }

    // A server that is slow over a stream, but answers, must not cost the
    // sounds that follow it (hangman's "right" and the word, anagram's
    // "right", the word and "start"): a stream still not played out past its
    // guard is ended, and the next sound reaches the server.
    void soundsInARowPlayWhileTheServerDrainsSlowly_data()
    {
        QTest::addColumn<int>("sounds");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }

    void soundsInARowPlayWhileTheServerDrainsSlowly()
    {
        QFETCH(int, sounds);
        SOUNDTEST_REQUIRE_SERVER();
        if (!soundtest::serverTakesAStream(kSlowSink)) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("the test server has no slow sink, though CI is set: tools/test-env.sh loads one");
            QSKIP("no slow sink on this sound server (test.sh's has one)");
        }
        const QByteArray upstream = realServerSocket();
        QVERIFY2(!upstream.isEmpty(), "the sound server is not on a local socket");
        // Many bytes a second, so that a piece of the sound outweighs a connection's greeting.
        const QString base = sound("slow", makeWave(0.3, 1, 16, 48000, 2));
        QVERIFY(!base.isEmpty());
        const qint64 piece = 48000 * 2 * 2 / 20; // 50 ms of samples
        {
            // Passes every byte on and never stalls; it sees what reaches the server.
            soundtest::StallingServer server(m_dir.filePath("passing"), upstream, 3600 * 1000, 0);
            QVERIFY(server.isListening());
            EnvOverride use("PULSE_SERVER", server.serverName());
            EnvOverride sink("PULSE_SINK", kSlowSink);
            // What a connection carries that opens a stream and sends nothing.
            QVERIFY(soundtest::serverTakesAStream());
            QTRY_COMPARE(server.openConnections(), 0);
            const qint64 greeting = server.bytesFrom(0);

            for (int i = 0; i < sounds; ++i)
                tarrow::playsound(base);

            QCOMPARE(server.clients(), 1 + sounds);
            // Each stream was let go before the next began: the sounds never overlap.
            QCOMPARE(server.mostOpen(), 1);
            // Once all are closed, all they sent is counted: samples, not only a greeting.
            QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 10000);
            for (int i = 1; i <= sounds; ++i)
                QVERIFY2(server.bytesFrom(i) >= greeting + piece,
                         qPrintable(QString("sound %1: %2 bytes, greeting %3")
                                        .arg(i)
                                        .arg(server.bytesFrom(i))
                                        .arg(greeting)));
        }
    }

    // A server that stops answering holds the game no longer than the
    // sound's length and about a second. While it holds the stream, later
    // sounds are skipped at once; once it answers again, they play.
    void serverThatStopsAnsweringDoesNotHoldTheGame_data()
    {
        QTest::addColumn<bool>("realServerBehind");
        QTest::newRow("never answers") << false;
        QTest::newRow("stops answering mid-sound") << true;
    }

    void serverThatStopsAnsweringDoesNotHoldTheGame()
    {
        QFETCH(bool, realServerBehind);
        QByteArray upstream;
        if (realServerBehind) {
            SOUNDTEST_REQUIRE_SERVER();
            upstream = realServerSocket();
            QVERIFY2(!upstream.isEmpty(), "the sound server is not on a local socket");
        }
        const QString tone = sound("held", makeWave(0.5));
        const QString blip = sound("blip", makeWave(0.2));
        QVERIFY(!tone.isEmpty() && !blip.isEmpty());
        {
            // Answers for 200 ms (when there is a server behind it), then not for 4 s.
            soundtest::StallingServer server(m_dir.filePath("stalling"), upstream, realServerBehind ? 200 : 0, 4000);
            QVERIFY(server.isListening());
            EnvOverride use("PULSE_SERVER", server.serverName());

            const qint64 ms = msToPlay(tone);
            QCOMPARE(server.clients(), 1);
            // The sound's length and a second, with a second to spare on a busy machine.
            QVERIFY2(ms < 500 + 1000 + 1000, qPrintable(QString::number(ms)));
            if (realServerBehind)
                QVERIFY2(ms >= 200, qPrintable(QString::number(ms))); // it played until the stall

            const qint64 skippedMs = msToPlay(blip);
            QVERIFY2(skippedMs < 300, qPrintable(QString::number(skippedMs)));
            QCOMPARE(server.clients(), 1);

            if (realServerBehind)
                QTRY_VERIFY_WITH_TIMEOUT(msToPlay(blip) >= 200, 8000);
        }
        // The held stream is let go at last; the real server plays again.
        if (soundtest::serverTakesAStream())
            QTRY_VERIFY_WITH_TIMEOUT(msToPlay(blip) >= 200, 8000);
    }
};

QTEST_MAIN(TestSound)
#include "tst_sound.moc"
