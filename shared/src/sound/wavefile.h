#pragma once
// Reading recordings: RIFF/WAVE files of integer PCM samples.
#include <QByteArray>
#include <QString>

namespace tarrow {

struct WaveData {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0; // 8 (unsigned), 16 or 32 (signed)
    QByteArray samples;    // whole frames only
    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
};

// Parses the bytes of a wave file with 8, 16 or 32-bit integer samples.
// Anything else, or a file shorter than its own header says, is refused.
bool parseWave(const QByteArray &bytes, WaveData &wave);

// Reads and parses a recording; only a regular file of sane size is read.
bool readWaveFile(const QString &path, WaveData &wave);

} // namespace tarrow
