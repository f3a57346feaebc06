#pragma once
// Reading recordings: RIFF/WAVE files of integer PCM samples.
#include <QAudioFormat>
#include <QByteArray>
#include <QString>

namespace tarrow {

struct WaveData {
    QAudioFormat format;
    QByteArray samples; // whole frames only
};

// Parses the bytes of a wave file with 8, 16 or 32-bit integer samples.
// Anything else, or a file shorter than its own header says, is refused.
bool parseWave(const QByteArray &bytes, WaveData &wave);

// Reads and parses a recording; only a regular file of sane size is read.
bool readWaveFile(const QString &path, WaveData &wave);

} // namespace tarrow
