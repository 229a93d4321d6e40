// The audio back end the sound player loads when the first sound plays, so
// the game starts without the sound server's client library. The module
// (masu_audio) holds the one implementation and hands it out through
// kAudioOutputFactory.
#pragma once

#include <QByteArray>

namespace masu::audio {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Hands 8-bit unsigned mono samples at 11025 Hz to the output and returns
    // at once. The output starts them soon, cutting off the sound still
    // playing, or drops them when the sound server cannot take them in time.
    virtual void Play(const QByteArray& samples) = 0;
};

// Called from the output's own thread with a line for the player, such as
// "the sound server went away, playing without sound until it is back".
using AudioReport = void (*)(const char* line);

// The module's one exported function: a new output, owned by the caller.
using AudioOutputFactory = AudioOutput* (*)(AudioReport report);
inline constexpr char kAudioOutputFactory[] = "masu_create_audio_output";

}  // namespace masu::audio
