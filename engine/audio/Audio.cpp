// Sound: what the game asked for (the music, the mute) is kept here; the device and the
// decoding are the sound module's. On the desktop the module is loaded when a window first
// opens sound, so a headless run never loads SDL_mixer; the page links it in.
#include "engine/audio/Audio.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Console.h"
#include "engine/resource/Resources.h"

#ifndef __EMSCRIPTEN__
#include "engine/core/Module.h"
#else
extern "C" Engine::AudioMixer* MimbletonAudioMixer(int version);
#endif

namespace Engine {
namespace {

// While open is true, mixer is not null: Open sets the flag only after Mixer has returned one, and
// nothing resets the mixer later.
struct State {
    bool open = false;
    bool mute = false;
    std::string musicName;
    std::unique_ptr<AudioMixer> mixer;
    bool mixerSought = false;
};

State& TheState() {
    static State state;
    return state;
}

// The sound module's mixer, loaded the first time; none (after one report) without it.
AudioMixer* Mixer() {
    State& state = TheState();
    if (state.mixerSought) return state.mixer.get();
    // Set before the attempt, so a failed load is neither repeated nor reported again.
    state.mixerSought = true;
#ifdef __EMSCRIPTEN__
    state.mixer.reset(MimbletonAudioMixer(kAudioMixerVersion));
#else
    constexpr const char* kAudioModule = "mimbleton-audio.so";
    const Module::Entry entry = Module::Load(kAudioModule, kAudioMixerEntry);
    std::string why = entry.error;
    if (entry.address != nullptr) {
        state.mixer.reset(reinterpret_cast<AudioMixerEntry>(entry.address)(kAudioMixerVersion));
        // The entry was found but returned no mixer, which is how it refuses a version; otherwise
        // the text is the loader's own error.
        if (!state.mixer) why = std::string(kAudioModule) + " was built for another version of the game";
    }
    if (!state.mixer) Console::Report(LogLevel::Error, "audio", "the sound module can't be loaded, running silent: " + why);
#endif
    return state.mixer.get();
}

void ApplyVolume() {
    State& state = TheState();
    // Does nothing while closed; Open calls it again, so a mute chosen earlier reaches the device
    // then.
    if (state.open) state.mixer->SetVolume(state.mute);
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    auto file = Resources::Find(path, {".ogg", ".wav", ".mp3"});
    if (!file) return nullptr;
    return std::make_shared<AudioClip>(file->stem().string(), *file);
}

// A path without a sound file gives an empty list, not nullopt.
std::optional<std::vector<std::shared_ptr<AudioClip>>> AudioClip::LoadAll(std::string_view path) {
    std::vector<std::shared_ptr<AudioClip>> all;
    if (auto one = Load(path)) all.push_back(std::move(one));
    return all;
}

bool Audio::Open() {
    State& state = TheState();
    if (state.open) return true;
    AudioMixer* mixer = Mixer();
    if (mixer == nullptr) return false;
    // Unlike a missing module, a missing device is tried again at the next call, since open stays
    // false.
    if (std::optional<std::string> why = mixer->Open()) {
        Console::Report(LogLevel::Warning, "audio", "no audio device, running silent: " + *why);
        return false;
    }
    state.open = true;
    ApplyVolume();
    return true;
}

void Audio::Close() {
    State& state = TheState();
    if (!state.open) return;
    // Must come before open is cleared, because StopMusic reaches the mixer only while it is set.
    StopMusic();
    state.mixer->Close();
    state.open = false;
}

bool Audio::available() { return TheState().open; }

void Audio::PlayMusic(const AudioClip& clip, bool loop) {
    State& state = TheState();
    // Comes before the name is stored, since StopMusic clears it. The name is kept even without a
    // device, where musicPlaying relies on it.
    StopMusic();
    state.musicName = clip.name();
    if (!state.open) return;
    if (std::optional<std::string> why = state.mixer->PlayMusic(clip.file().string(), loop))
        Console::Report(LogLevel::Error, "audio", clip.file().string() + ": " + *why);
}

void Audio::StopMusic() {
    State& state = TheState();
    state.musicName.clear();
    if (state.open) state.mixer->StopMusic();
}

bool Audio::musicPlaying() {
    State& state = TheState();
    // Without a device the name stands in for playback: music counts as playing from PlayMusic
    // until StopMusic, even for a clip that doesn't loop.
    return state.open ? state.mixer->musicPlaying() : !state.musicName.empty();
}

const std::string& Audio::currentMusic() { return TheState().musicName; }

bool Audio::mute() { return TheState().mute; }

void Audio::SetMute(bool muted) {
    // Stored first, because ApplyVolume reads it from the state.
    TheState().mute = muted;
    ApplyVolume();
}

} // namespace Engine
