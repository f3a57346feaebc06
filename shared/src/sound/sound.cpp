#include "sound/sound.h"

#include "sound/waveplayer.h"
#include "io/regularfile.h"
#include "settings/settings.h"
#include "sound/wavefile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>
#include <climits>
#include <cstring>
#include <memory>

namespace tarrow {

namespace {

quint16 le16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 le32(const char *p) { return qFromLittleEndian<quint32>(p); }

// Far longer than any recording of a letter or a word.
constexpr qint64 kMaxWaveBytes = 64 * 1024 * 1024;

} // namespace

bool readWaveFile(const QString &path, WaveData &wave)
{
    QFile file;
    if (!openRegularFile(file, path))
        return false;
    const QByteArray bytes = file.read(kMaxWaveBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxWaveBytes)
        return false;
    return parseWave(bytes, wave);
}

bool parseWave(const QByteArray &bytes, WaveData &wave)
{
    if (bytes.size() < 12)
        return false;
    const char *d = bytes.constData();
    if (std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return false;

    bool haveFormat = false;
    quint16 channels = 0, bits = 0;
    quint32 rate = 0;
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const quint32 size = le32(d + pos + 4);
        const qsizetype body = pos + 8;
        if (qint64(size) > bytes.size() - body)
            return false; // cut short
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            if (size < 16)
                return false;
            quint16 tag = le16(d + body);
            channels = le16(d + body + 2);
            rate = le32(d + body + 4);
            bits = le16(d + body + 14);
            // WAVE_FORMAT_EXTENSIBLE: the real tag opens the sub-format GUID.
            if (tag == 0xFFFE && size >= 40)
                tag = le16(d + body + 24);
            if (tag != 1)
                return false;
            haveFormat = true;
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            QAudioFormat::SampleFormat sample;
            switch (bits) {
            case 8: sample = QAudioFormat::UInt8; break;
            case 16: sample = QAudioFormat::Int16; break;
            case 32: sample = QAudioFormat::Int32; break;
            default: return false;
            }
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
                return false;
            wave.format.setSampleRate(int(rate));
            wave.format.setChannelCount(channels);
            wave.format.setSampleFormat(sample);
            const int frame = wave.format.bytesPerFrame();
            wave.samples = bytes.mid(body, qsizetype(size) - qsizetype(size) % frame);
            return !wave.samples.isEmpty();
        }
        pos = body + qsizetype(size) + (size & 1);
    }
    return false;
}

namespace {

// Plays on the default output through QAudioSink, one sound at a time.
class SinkPlayer : public WavePlayer {
public:
    void play(const QString &file) override
    {
        // A sound asked for while one plays (from a timer, say) is skipped: sounds never overlap.
        if (m_playing)
            return;
        close();
        WaveData wave;
        if (!readWaveFile(file, wave))
            return;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(wave.format))
            return;

        const qint64 soundMs = wave.format.durationForBytes(qint32(qMin<qsizetype>(wave.samples.size(), INT_MAX))) / 1000;
        // A little silence behind the sound, so that stopping the sink once the
        // sound's own time is up never cuts its last part.
        const qsizetype tail = wave.format.bytesForDuration(kTailMs * 1000);
        if (wave.format.sampleFormat() == QAudioFormat::UInt8)
            wave.samples.append(tail, char(0x80));
        else
            wave.samples.append(tail, '\0');

        m_playing = true;
        m_sink = new QAudioSink(device, wave.format);
        // The buffer goes with the sink.
        m_buffer = new QBuffer(m_sink);
        m_buffer->setData(wave.samples);
        m_buffer->open(QIODevice::ReadOnly);

        // Clicks and keys wait in the queue while the window still repaints.
        QEventLoop loop;
        QElapsedTimer clock;
        bool drained = false;
        auto check = [&] {
            if (drained && clock.elapsed() >= soundMs + kTailMs / 2)
                loop.quit();
        };
        QObject::connect(m_sink, &QAudioSink::stateChanged, &loop, [&](QAudio::State state) {
            if (state == QAudio::StoppedState || (state == QAudio::IdleState && m_buffer->atEnd())) {
                drained = true;
                if (state == QAudio::StoppedState)
                    loop.quit();
                check();
            }
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, check);
        poll.start(10);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(int(qMin<qint64>(soundMs + kTailMs + kGuardMs, INT_MAX)));

        clock.start();
        m_sink->start(m_buffer);
        if (m_sink->error() == QAudio::NoError && m_sink->state() != QAudio::StoppedState)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        close();
    }

    void close() override
    {
        if (m_sink) {
            m_sink->stop();
            // Destroying a sink handles pending events, clicks and keys among
            // them: that must not happen inside playsound, so the sink goes
            // once control is back in the event loop that called us.
            m_sink->disconnect();
            m_sink->deleteLater();
            m_sink = nullptr;
            m_buffer = nullptr;
        }
        m_playing = false;
    }

private:
    static constexpr int kTailMs = 150;
    static constexpr int kGuardMs = 1000;
    QAudioSink *m_sink = nullptr;
    QBuffer *m_buffer = nullptr;
    bool m_playing = false;
};

WavePlayer *g_player = nullptr;

QString lowerFirst(const QString &word)
{
    return word.isEmpty() ? QString() : QString(word.front().toLower());
}

} // namespace

WavePlayer &wavePlayer()
{
    static SinkPlayer real;
    return g_player ? *g_player : real;
}

void setWavePlayer(WavePlayer *player) { g_player = player; }

void playsound(const QString &sound)
{
    QString file = sound + QLatin1String(".wav");
    file.replace(u'\\', u'/');
    wavePlayer().play(file);
}

QString letterSoundPath(const QString &letter)
{
    return globals().cdDirectory + QLatin1String("letters/") + letter;
}

QString wordSoundPath(const QString &cdDirectory, const QString &languageSide, const QString &targetLanguageCode,
                      const QString &word, const QString &id)
{
    const QString folder = languageSide == QLatin1String("home") ? QStringLiteral("home") : targetLanguageCode;
    const QString first = lowerFirst(word);
    const bool plain = !first.isEmpty() && first[0] >= u'a' && first[0] <= u'z';
    return cdDirectory + folder + (plain ? u'/' + first + u'/' : QStringLiteral("/special/")) + id;
}

QString wordSoundPath(const QString &word, const QString &id)
{
    const Globals &g = globals();
    return wordSoundPath(g.cdDirectory, g.languageSide, g.targetLanguageCode, word, id);
}

} // namespace tarrow
