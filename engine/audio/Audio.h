// Sound: audio clips as resources, and music playback through SDL_mixer. Without an
// audio device the game runs silent, after one line saying so.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A sound file of the assets; it is decoded when played.
class AudioClip {
public:
    AudioClip(std::string name, std::filesystem::path file) : name_(std::move(name)), file_(std::move(file)) {}
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    static std::optional<std::vector<std::shared_ptr<AudioClip>>> LoadAll(std::string_view path);

    const std::string& name() const { return name_; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::string name_;
    std::filesystem::path file_;
};

class Audio {
public:
    // Opens the audio device; false (and one report) when there is none.
    static bool Open();
    static void Close();
    static bool available();

    // Plays the clip as music, looping; replaces what was playing. Silent without a device.
    static void PlayMusic(const AudioClip& clip, bool loop = true);
    static void StopMusic();
    static bool musicPlaying();
    static const std::string& currentMusic();

    // Mute silences everything and is remembered while the device is closed.
    static bool mute();
    static void SetMute(bool mute);
};

} // namespace Engine
