#pragma once
// Wave files for the sound tests, made here so no recording is needed.
#include <QByteArray>
#include <QtEndian>
#include <cmath>

namespace wavetest {

template <typename T> inline void put(QByteArray &out, T value)
{
    char buf[sizeof(T)];
    qToLittleEndian(value, buf);
    out.append(buf, sizeof(T));
}

// A sine wave of 8 (unsigned), 16 or 32-bit samples on every channel;
// formatTag 3 makes a float file the player must refuse.
inline QByteArray makeWave(double seconds, quint16 formatTag = 1, quint16 bits = 16, int rate = 8000,
                           quint16 channels = 1)
{
    const int frames = int(seconds * rate);
    QByteArray samples;
    for (int i = 0; i < frames; ++i) {
        const double s = 0.3 * std::sin(2 * M_PI * 440.0 * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8)
                put<quint8>(samples, quint8(128 + s * 127));
            else if (bits == 16)
                put<qint16>(samples, qint16(s * 32767));
            else
                put<qint32>(samples, qint32(s * 2147483647.0));
        }
    }
    QByteArray w("RIFF");
    put<quint32>(w, 36 + samples.size());
    w += "WAVEfmt ";
    put<quint32>(w, 16);
    put<quint16>(w, formatTag);
    put<quint16>(w, channels);
    put<quint32>(w, rate);
    put<quint32>(w, rate * channels * bits / 8);
    put<quint16>(w, channels * bits / 8);
    put<quint16>(w, bits);
    w += "data";
    put<quint32>(w, samples.size());
    return w + samples;
}

} // namespace wavetest
