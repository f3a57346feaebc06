#include "sound/wavefile.h"

#include "io/regularfile.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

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
    // What the file holds and one byte more, to tell one past the bound:
    // not a buffer of the bound's size for every letter sound.
    const QByteArray bytes = file.read(qMin(file.size(), kMaxWaveBytes) + 1);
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
            if (bits != 8 && bits != 16 && bits != 32)
                return false;
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
                return false;
            wave.sampleRate = int(rate);
            wave.channels = channels;
            wave.bitsPerSample = bits;
            const int frame = wave.bytesPerFrame();
            wave.samples = bytes.mid(body, qsizetype(size) - qsizetype(size) % frame);
            return !wave.samples.isEmpty();
        }
        pos = body + qsizetype(size) + (size & 1);
    }
    return false;
}

} // namespace tarrow
