/*
 * Keeps one process-wide record of the device, the mute flag and the current music, and drives
 * SDL_mixer from it. The record is updated even while the device is closed, so the music name and
 * mute can still be asked for in a silent run. Mixer calls for playback and volume wait until Open
 * has succeeded.
 */
#include "engine/audio/Audio.h"

#include "engine/core/Console.h"
#include "engine/resource/Resources.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace Engine {
namespace {

struct State {
    bool open = false;
    bool mute = false;
    Mix_Music* music = nullptr;
    std::string musicName;
};

State& TheState() {
    static State state;
    return state;
}

// Does nothing while closed; Open calls it again, which is how a mute set earlier takes effect.
// Channel -1 stands for all sound channels.
void ApplyVolume() {
    State& state = TheState();
    if (!state.open) return;
    Mix_VolumeMusic(state.mute ? 0 : MIX_MAX_VOLUME);
    Mix_Volume(-1, state.mute ? 0 : MIX_MAX_VOLUME);
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    auto file = Resources::Find(path, {".ogg", ".wav", ".mp3"});
    if (!file) return nullptr;
    // The clip's name is the file name without its extension: "title.ogg" becomes "title".
    return std::make_shared<AudioClip>(file->stem().string(), *file);
}

// Finding nothing gives an empty list here, not nullopt.
std::optional<std::vector<std::shared_ptr<AudioClip>>> AudioClip::LoadAll(std::string_view path) {
    std::vector<std::shared_ptr<AudioClip>> all;
    if (auto one = Load(path)) all.push_back(std::move(one));
    return all;
}

bool Audio::Open() {
    State& state = TheState();
    if (state.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        Console::Report(LogLevel::Warning, "audio", std::string("no audio device, running silent: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    state.open = true;
    ApplyVolume();
    return true;
}

void Audio::Close() {
    State& state = TheState();
    if (!state.open) return;
    // The music has to be freed while the mixer is still open, so this comes before
    // Mix_CloseAudio.
    StopMusic();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.open = false;
}

bool Audio::available() { return TheState().open; }

void Audio::PlayMusic(const AudioClip& clip, bool loop) {
    State& state = TheState();
    StopMusic();
    // Set after StopMusic, which clears the name, and before the device check, so that a silent
    // run also knows its music.
    state.musicName = clip.name();
    if (!state.open) return;
    state.music = Mix_LoadMUS(clip.file().c_str());
    if (!state.music) {
        Console::Report(LogLevel::Error, "audio", clip.file().string() + ": " + Mix_GetError());
        return;
    }
    // A count of -1 repeats without end, and 1 plays the music once.
    if (Mix_PlayMusic(state.music, loop ? -1 : 1) != 0)
        Console::Report(LogLevel::Error, "audio", clip.file().string() + ": " + Mix_GetError());
}

void Audio::StopMusic() {
    State& state = TheState();
    state.musicName.clear();
    if (!state.music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(state.music);
    state.music = nullptr;
}

bool Audio::musicPlaying() {
    State& state = TheState();
    // Without a device the name stands in for playback: music counts as playing from PlayMusic
    // until StopMusic.
    return state.open ? Mix_PlayingMusic() != 0 : !state.musicName.empty();
}

const std::string& Audio::currentMusic() { return TheState().musicName; }

bool Audio::mute() { return TheState().mute; }

void Audio::SetMute(bool muted) {
    TheState().mute = muted;
    ApplyVolume();
}

} // namespace Engine
