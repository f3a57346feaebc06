// The real wave player, in a module of its own: Qt Multimedia and the sound
// server's libraries are loaded with it on the first sound, not when a game
// starts (see wavePlayer()).
#include "sound/wavefile.h"
#include "sound/waveplayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>
#include <climits>

namespace tarrow {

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
        QAudioFormat format;
        format.setSampleRate(wave.sampleRate);
        format.setChannelCount(wave.channels);
        format.setSampleFormat(wave.bitsPerSample == 8    ? QAudioFormat::UInt8
                               : wave.bitsPerSample == 16 ? QAudioFormat::Int16
                                                          : QAudioFormat::Int32);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(format))
            return;

        const qint64 soundMs = format.durationForBytes(qint32(qMin<qsizetype>(wave.samples.size(), INT_MAX))) / 1000;
        // A little silence behind the sound, so that stopping the sink once the
        // sound's own time is up never cuts its last part.
        const qsizetype tail = format.bytesForDuration(kTailMs * 1000);
        if (format.sampleFormat() == QAudioFormat::UInt8)
            wave.samples.append(tail, char(0x80));
        else
            wave.samples.append(tail, '\0');

        m_playing = true;
        m_sink = new QAudioSink(device, format);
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

} // namespace

} // namespace tarrow

extern "C" Q_DECL_EXPORT tarrow::WavePlayer *tarrowCreateSinkPlayer() { return new tarrow::SinkPlayer; }
