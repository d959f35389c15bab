// What the engine's sound asks of the sound module (mimbleton-audio.so, over SDL_mixer): the
// device and the music. The engine keeps what the game asked for (the music's name, the
// mute) and reports the module's failures.
#pragma once

#include <optional>
#include <string>

namespace Engine {

class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    // Opens the audio device; why, when there is none.
    virtual std::optional<std::string> Open() = 0;
    virtual void Close() = 0;
    virtual void SetVolume(bool mute) = 0;
    // Plays the file as music, replacing what was playing; why, when it can't.
    virtual std::optional<std::string> PlayMusic(const std::string& file, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual bool musicPlaying() = 0;
};

// The module's entry: `AudioMixer* MimbletonAudioMixer(int version)`, a new mixer that the
// caller owns, or none when the version is not the one the module was built for.
inline constexpr const char* kAudioMixerEntry = "MimbletonAudioMixer";
inline constexpr int kAudioMixerVersion = 1;
using AudioMixerEntry = AudioMixer* (*)(int version);

} // namespace Engine
