// The audio back end the sound player loads when the first sound plays, so
// the game starts without Qt Multimedia and the libraries it brings along.
// The module (masu_audio) holds the one implementation and hands it out
// through kAudioOutputFactory.
#pragma once

#include <QByteArray>

namespace masu {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts 8-bit unsigned mono samples at 11025 Hz without waiting, cutting
    // off the sound still playing. Returns why nothing can be played here
    // (for the player to read), or nullptr when the sound started.
    virtual const char* Play(const QByteArray& samples) = 0;
};

// The module's one exported function: a new output, owned by the caller.
using AudioOutputFactory = AudioOutput* (*)();
inline constexpr char kAudioOutputFactory[] = "masu_create_audio_output";

}  // namespace masu
