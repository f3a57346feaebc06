#pragma once
// Whether a sound server takes a playback stream here, asked by opening one
// on the default sink (or the one named), as the player does. test.sh starts one with a null sink (tools/test-env.sh),
// so in CI a missing server is a fault of the set-up, not a reason to skip.
#include <QtGlobal>
#include <QtTest>
#include <pulse/simple.h>

namespace soundtest {

inline bool serverTakesAStream(const char *sink = nullptr)
{
    pa_sample_spec format{};
    format.format = PA_SAMPLE_S16LE;
    format.rate = 8000;
    format.channels = 1;
    pa_simple *s = pa_simple_new(nullptr, "tarrow-test", PA_STREAM_PLAYBACK, sink, "probe", &format, nullptr,
                                 nullptr, nullptr);
    if (!s)
        return false;
    pa_simple_free(s);
    return true;
}

} // namespace soundtest

// Skips the test without a sound server; fails it when CI is set.
#define SOUNDTEST_REQUIRE_SERVER()                                                                                   \
    do {                                                                                                               \
        if (!soundtest::serverTakesAStream()) {                                                                        \
            if (qEnvironmentVariableIsSet("CI"))                                                                       \
                QFAIL("no sound server takes a stream, though CI is set: test.sh starts one (tools/test-env.sh)");     \
            QSKIP("no sound server here: the player comes back without playing");                                    \
        }                                                                                                              \
    } while (false)
