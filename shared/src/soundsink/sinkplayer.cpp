// The real wave player, in a module of its own: PulseAudio's client libraries
// are loaded with it on the first sound, not when a game starts (see
// wavePlayer()).
#include "sound/wavefile.h"
#include "sound/waveplayer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>
#include <pulse/channelmap.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tarrow {

namespace {

// Quiet unless asked for (QT_LOGGING_RULES="tarrow.sound.sink.debug=true"):
// a machine without sound is no fault.
Q_LOGGING_CATEGORY(lcSink, "tarrow.sound.sink", QtWarningMsg)

// What the server holds ahead of the sound: small, so that a stop takes
// effect soon; written in pieces, so that the worker sees a stop between them.
constexpr int kBufferMs = 150;
constexpr int kPieceMs = 50;
// How much longer than its sound a play may take before the window goes on
// without it: a server that stops answering must not hold the game.
constexpr int kGuardMs = 1000;
// How long close() waits for the stream to be let go.
constexpr int kStopWaitMs = 2 * kBufferMs + 100;

// One sound on its way to the server. Only its worker thread touches the
// stream; the window's thread and the worker share this by shared_ptr, so a
// worker that outlives its play() (a server that stopped answering) finds
// everything it uses still there.
struct Playback {
    pa_sample_spec format{};
    pa_channel_map map{};
    QByteArray samples;
    QByteArray client;
    QByteArray stream;
    std::atomic<bool> stop{false};

    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;         // guarded by mutex
    const char *failure = nullptr; // guarded by mutex: why the server did not play it
    QEventLoop *waiting = nullptr; // guarded by mutex: the play() loop to wake, while it runs

    bool isFinished()
    {
        std::lock_guard lock(mutex);
        return finished;
    }
};

// Runs on the worker thread: the whole life of one stream, from connecting to
// the drained end (or a stop), then wakes play().
void playOnServer(const std::shared_ptr<Playback> &p)
{
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(kBufferMs) * 1000, &p->format));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int error = 0;
    // Fails at once without a server or when the server refuses the format.
    pa_simple *s = pa_simple_new(nullptr, p->client.constData(), PA_STREAM_PLAYBACK, nullptr, p->stream.constData(),
                                 &p->format, &p->map, &attr, &error);
    bool ok = s != nullptr;
    if (s) {
        const char *data = p->samples.constData();
        const size_t size = size_t(p->samples.size());
        // Whole frames: pa_usec_to_bytes rounds down to one.
        const size_t piece =
            std::max(pa_usec_to_bytes(pa_usec_t(kPieceMs) * 1000, &p->format), pa_frame_size(&p->format));
        for (size_t at = 0; ok && at < size && !p->stop; at += piece)
            ok = pa_simple_write(s, data + at, std::min(piece, size - at), &error) == 0;
        // The drain ends once the server has played the last sample, so no
        // silence need follow the sound for its end to be heard.
        if (ok && p->stop)
            pa_simple_flush(s, &error);
        else if (ok)
            ok = pa_simple_drain(s, &error) == 0;
        pa_simple_free(s);
    }
    // Qt is called only while play() waits: a worker it gave up on may still
    // run while the program ends.
    std::lock_guard lock(p->mutex);
    p->finished = true;
    if (!ok)
        p->failure = pa_strerror(error);
    if (p->waiting)
        QMetaObject::invokeMethod(p->waiting, &QEventLoop::quit, Qt::QueuedConnection);
    p->ended.notify_all();
}

// Plays on the sound server's default output, one sound at a time.
class SinkPlayer : public WavePlayer {
public:
    ~SinkPlayer() override
    {
        if (m_current)
            m_current->stop = true;
    }

    void play(const QString &file) override
    {
        // A sound asked for while one plays (from a timer, say) is skipped: sounds never overlap.
        if (m_loop)
            return;
        // So is one while an earlier stream is still held by a server that
        // stopped answering; once its worker is through, sounds play again.
        if (m_current && !m_current->isFinished())
            return;
        m_current.reset();

        WaveData wave;
        if (!readWaveFile(file, wave))
            return;
        auto p = std::make_shared<Playback>();
        p->format.format = wave.bitsPerSample == 8    ? PA_SAMPLE_U8
                         : wave.bitsPerSample == 16 ? PA_SAMPLE_S16LE
                                                    : PA_SAMPLE_S32LE;
        p->format.rate = uint32_t(wave.sampleRate);
        p->format.channels = uint8_t(wave.channels);
        if (!pa_sample_spec_valid(&p->format))
            return;
        // A wave file's channels come in this order.
        pa_channel_map_init_extend(&p->map, p->format.channels, PA_CHANNEL_MAP_WAVEEX);
        const qint64 soundMs = qint64(pa_bytes_to_usec(uint64_t(wave.samples.size()), &p->format) / 1000);
        p->samples = std::move(wave.samples);
        p->client = QCoreApplication::applicationName().toUtf8();
        p->stream = QFileInfo(file).fileName().toUtf8();

        // The window repaints and timers run meanwhile; clicks and keys wait in the queue.
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(int(std::min<qint64>(soundMs + kGuardMs, INT_MAX)));
        p->waiting = &loop;
        try {
            std::thread(playOnServer, p).detach();
        } catch (const std::system_error &) {
            return; // no thread to be had: no sound
        }
        m_current = p;
        m_loop = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_loop = nullptr;
        std::lock_guard lock(p->mutex);
        p->waiting = nullptr;
        if (p->failure)
            qCDebug(lcSink, "%s: %s", p->stream.constData(), p->failure);
        // Past the guard or closed: the worker lets go of the stream when it can.
        if (!p->finished)
            p->stop = true;
    }

    void close() override
    {
        // Nothing plays, or the stream is already held by a server that stopped answering.
        if (!m_current || m_current->stop.exchange(true))
            return;
        if (m_loop)
            m_loop->quit();
        // Briefly, so that the stream is gone when a sound follows or the program ends.
        std::unique_lock lock(m_current->mutex);
        m_current->ended.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return m_current->finished; });
    }

private:
    std::shared_ptr<Playback> m_current; // the latest sound's playback, until the next one
    QEventLoop *m_loop = nullptr;        // while play() waits for its sound
};

} // namespace

} // namespace tarrow

extern "C" Q_DECL_EXPORT tarrow::WavePlayer *tarrowCreateSinkPlayer() { return new tarrow::SinkPlayer; }
