#include "frame.h"
#include "settings.h"
#include "sound.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>
#include <cmath>

namespace {

class RecordingPlayer : public tarrow::WavePlayer {
public:
    QStringList calls;
    void play(const QString &file) override { calls << file; }
    void close() override { calls << "close"; }
};

template <typename T> void put(QByteArray &out, T value)
{
    char buf[sizeof(T)];
    qToLittleEndian(value, buf);
    out.append(buf, sizeof(T));
}

// A mono 16-bit sine wave; formatTag 3 makes a float file the player must refuse.
QByteArray makeWave(double seconds, quint16 formatTag = 1, quint16 bits = 16, int rate = 8000)
{
    const int frames = int(seconds * rate);
    QByteArray samples;
    for (int i = 0; i < frames; ++i) {
        const double s = 0.3 * std::sin(2 * M_PI * 440.0 * i / rate);
        if (bits == 16)
            put<qint16>(samples, qint16(s * 32767));
        else
            put<quint32>(samples, 0);
    }
    QByteArray w("RIFF");
    put<quint32>(w, 36 + samples.size());
    w += "WAVEfmt ";
    put<quint32>(w, 16);
    put<quint16>(w, formatTag);
    put<quint16>(w, 1);
    put<quint32>(w, rate);
    put<quint32>(w, rate * bits / 8);
    put<quint16>(w, bits / 8);
    put<quint16>(w, bits);
    w += "data";
    put<quint32>(w, samples.size());
    return w + samples;
}

} // namespace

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
        RecordingPlayer rec;
        tarrow::setWavePlayer(&rec);
        tarrow::playsound(sound);
        QCOMPARE(rec.calls, QStringList{file});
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
