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

// A mono 16-bit sine wave; formatTag 3 makes a float file the player must refuse.
inline QByteArray makeWave(double seconds, quint16 formatTag = 1, quint16 bits = 16, int rate = 8000)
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

} // namespace wavetest
