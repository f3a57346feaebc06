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
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>

namespace tarrow {

namespace {

// Quiet unless asked for (QT_LOGGING_RULES="tarrow.sound.sink.debug=true"):
// a machine without sound is no fault.
Q_LOGGING_CATEGORY(lcSink, "tarrow.sound.sink", QtWarningMsg)

// What the server holds ahead of the sound: small, so that the sink keeps a
// short latency and a stop takes effect soon.
constexpr int kBufferMs = 150;
// How much longer than its sound a play may take before the window goes on
// without it: a server that stops answering must not hold the game.
constexpr int kGuardMs = 1000;
// How often the server is asked where the stream stands, and how long it may
// take to reply before it counts as no longer answering.
constexpr int kAskEveryMs = 100;
constexpr int kAnswerMs = 500;

using Clock = std::chrono::steady_clock;

// One sound on its way to the server. Everything runs on the stream's own
// event loop thread; the window's thread takes that loop's lock to look or to
// end the stream. The server's replies are never waited for, so nothing here
// blocks on a server that stopped answering.
struct Playback {
    pa_sample_spec format{};
    pa_channel_map map{};
    QByteArray samples;
    QByteArray clientName;
    QByteArray streamName;

    pa_threaded_mainloop *mainloop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    pa_time_event *ask = nullptr;

    // The rest is guarded by the loop's lock.
    size_t written = 0;
    bool draining = false;
    bool asking = false;            // a question about the stream awaits its reply
    Clock::time_point lastAnswer;   // when the server last replied (or the play began)
    bool stop = false;              // given up on: let go at the server's next reply
    bool finished = false;          // played, failed or let go: the connection is closed
    const char *failure = nullptr;  // why the server did not play it
    QEventLoop *waiting = nullptr;  // the play() loop to wake, while it runs

    ~Playback()
    {
        if (!mainloop)
            return;
        // Joins the loop's thread; it never waits for the server.
        pa_threaded_mainloop_stop(mainloop);
        if (stream) {
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        pa_threaded_mainloop_free(mainloop);
    }
};

class LoopLock {
public:
    explicit LoopLock(Playback &p) : m_loop(p.mainloop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

// With the loop's lock held, from here on.

bool answering(const Playback &p) { return Clock::now() - p.lastAnswer < std::chrono::milliseconds(kAnswerMs); }

// Closing the connection ends the stream on the server at once, played or not.
void finish(Playback &p, const char *failure)
{
    if (p.finished)
        return;
    p.finished = true;
    p.failure = failure;
    if (p.ask) {
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(p.mainloop);
        api->time_free(p.ask);
        p.ask = nullptr;
    }
    pa_context_disconnect(p.context);
    // Qt is called only while play() waits.
    if (p.waiting)
        QMetaObject::invokeMethod(p.waiting, &QEventLoop::quit, Qt::QueuedConnection);
}

// Every reply of the server: it still answers. A stream given up on while the
// server did not answer is let go now.
bool heard(Playback &p)
{
    p.lastAnswer = Clock::now();
    if (p.stop)
        finish(p, nullptr);
    return !p.finished;
}

// Given up on (past its guard, or closed): a server that answers lets the
// stream go at once; one that stopped answering keeps it until it replies.
void letGo(Playback &p)
{
    p.stop = true;
    if (answering(p))
        finish(p, nullptr);
}

const char *contextError(const Playback &p) { return pa_strerror(pa_context_errno(p.context)); }

void drained(pa_stream *, int success, void *userdata)
{
    auto &p = *static_cast<Playback *>(userdata);
    if (heard(p))
        finish(p, success ? nullptr : contextError(p));
}

// The server asks for more: it gets what is left, and once it has all of
// it, a drain, which ends when the server has played the last sample.
void writeSome(pa_stream *s, size_t bytes, void *userdata)
{
    auto &p = *static_cast<Playback *>(userdata);
    if (!heard(p) || p.draining)
        return;
    const size_t size = size_t(p.samples.size());
    const size_t n = std::min(bytes, size - p.written);
    if (n > 0 && pa_stream_write(s, p.samples.constData() + p.written, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        finish(p, contextError(p));
        return;
    }
    p.written += n;
    if (p.written < size)
        return;
    p.draining = true;
    if (pa_operation *op = pa_stream_drain(s, drained, &p))
        pa_operation_unref(op);
    else
        finish(p, contextError(p));
}

void answered(pa_stream *, int, void *userdata)
{
    auto &p = *static_cast<Playback *>(userdata);
    p.asking = false;
    heard(p);
}

// Asks the server where the stream stands, now and then, so that a slow
// server is told from one that stopped answering.
void askNow(pa_mainloop_api *, pa_time_event *e, const struct timeval *, void *userdata)
{
    auto &p = *static_cast<Playback *>(userdata);
    if (!p.asking && p.stream && pa_stream_get_state(p.stream) == PA_STREAM_READY) {
        if (pa_operation *op = pa_stream_update_timing_info(p.stream, answered, &p)) {
            p.asking = true;
            pa_operation_unref(op);
        }
    }
    pa_context_rttime_restart(p.context, e, pa_rtclock_now() + pa_usec_t(kAskEveryMs) * 1000);
}

void streamChanged(pa_stream *s, void *userdata)
{
    auto &p = *static_cast<Playback *>(userdata);
    switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        // A sound without samples: nothing to ask for.
        if (heard(p) && p.samples.isEmpty())
            finish(p, nullptr);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        finish(p, contextError(p));
        break;
    default:
        break;
    }
}

void contextChanged(pa_context *c, void *userdata)
{
    auto &p = *static_cast<Playback *>(userdata);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_SETTING_NAME: // the server let it in
        heard(p);
        break;
    case PA_CONTEXT_READY: {
        if (!heard(p))
            break;
        p.stream = pa_stream_new(c, p.streamName.constData(), &p.format, &p.map);
        if (!p.stream) {
            finish(p, contextError(p));
            break;
        }
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(kBufferMs) * 1000, &p.format));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        pa_stream_set_state_callback(p.stream, streamChanged, &p);
        pa_stream_set_write_callback(p.stream, writeSome, &p);
        // The default sink (PULSE_SINK, or the server's own choice).
        if (pa_stream_connect_playback(p.stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
            finish(p, contextError(p));
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        finish(p, contextError(p));
        break;
    default:
        break;
    }
}

// Connects and starts the loop; false when that fails at once (no loop, no
// server socket).
bool start(Playback &p)
{
    p.mainloop = pa_threaded_mainloop_new();
    if (!p.mainloop)
        return false;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(p.mainloop);
    p.context = pa_context_new(api, p.clientName.constData());
    if (!p.context)
        return false;
    p.lastAnswer = Clock::now();
    pa_context_set_state_callback(p.context, contextChanged, &p);
    // The server of PULSE_SERVER or the client configuration.
    if (pa_context_connect(p.context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return false;
    p.ask = pa_context_rttime_new(p.context, pa_rtclock_now() + pa_usec_t(kAskEveryMs) * 1000, askNow, &p);
    return p.ask && pa_threaded_mainloop_start(p.mainloop) >= 0;
}

// Plays on the sound server's default output, one sound at a time.
class SinkPlayer : public WavePlayer {
public:
    void play(const QString &file) override
    {
        // A sound asked for while one plays (from a timer, say) is skipped: sounds never overlap.
        if (m_loop)
            return;
        if (!makeWay())
            return;

        WaveData wave;
        if (!readWaveFile(file, wave))
            return;
        auto p = std::make_unique<Playback>();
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
        p->clientName = QCoreApplication::applicationName().toUtf8();
        p->streamName = QFileInfo(file).fileName().toUtf8();

        // The window repaints and timers run meanwhile; clicks and keys wait in the queue.
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(int(std::min<qint64>(soundMs + kGuardMs, INT_MAX)));
        p->waiting = &loop;
        if (!start(*p)) {
            qCDebug(lcSink, "%s: %s", p->streamName.constData(),
                    p->context ? pa_strerror(pa_context_errno(p->context)) : "no event loop");
            return;
        }
        m_current = std::move(p);
        m_loop = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_loop = nullptr;
        bool held = false;
        {
            Playback &played = *m_current;
            LoopLock lock(played);
            played.waiting = nullptr;
            if (played.failure)
                qCDebug(lcSink, "%s: %s", played.streamName.constData(), played.failure);
            // Past the guard or closed.
            if (!played.finished)
                letGo(played);
            held = !played.finished;
        }
        if (!held)
            m_current.reset();
    }

    void close() override
    {
        if (!m_current)
            return;
        {
            LoopLock lock(*m_current);
            // Nothing plays, or the stream is already held by a server that stopped answering.
            if (m_current->finished || m_current->stop)
                return;
            letGo(*m_current);
        }
        if (m_loop)
            m_loop->quit();
    }

private:
    // Before a sound: whether the stream of the one before is out of its way.
    bool makeWay()
    {
        if (!m_current)
            return true;
        {
            LoopLock lock(*m_current);
            // Held by a server that stopped answering: sounds are skipped
            // until it replies, which lets the stream go. (One that still
            // answers had it ended when play() gave up on it.)
            if (!m_current->finished && !answering(*m_current))
                return false;
            finish(*m_current, nullptr);
        }
        m_current.reset();
        return true;
    }

    // The sound that plays, or one held by a server that stopped answering;
    // its loop's thread ends with it.
    std::unique_ptr<Playback> m_current;
    QEventLoop *m_loop = nullptr; // while play() waits for its sound
};

} // namespace

} // namespace tarrow

extern "C" Q_DECL_EXPORT tarrow::WavePlayer *tarrowCreateSinkPlayer() { return new tarrow::SinkPlayer; }
