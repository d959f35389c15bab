// The sound module: the audio device and the music through SDL_mixer. Only this module links
// SDL_mixer and its codecs, so a headless run, which opens no sound, does not load them.
#include "engine/audio/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

class SdlMixer final : public Engine::AudioMixer {
public:
    std::optional<std::string> Open() override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            std::string why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return why;
        }
        return std::nullopt;
    }

    void Close() override {
        StopMusic();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void SetVolume(bool mute) override {
        Mix_VolumeMusic(mute ? 0 : MIX_MAX_VOLUME);
        Mix_Volume(-1, mute ? 0 : MIX_MAX_VOLUME);
    }

    std::optional<std::string> PlayMusic(const std::string& file, bool loop) override {
        StopMusic();
        music_ = Mix_LoadMUS(file.c_str());
        if (!music_) return std::string(Mix_GetError());
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) return std::string(Mix_GetError());
        return std::nullopt;
    }

    void StopMusic() override {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }

    bool musicPlaying() override { return Mix_PlayingMusic() != 0; }

private:
    Mix_Music* music_ = nullptr;
};

} // namespace

extern "C" [[gnu::visibility("default")]] Engine::AudioMixer* MimbletonAudioMixer(int version) {
    if (version != Engine::kAudioMixerVersion) return nullptr;
    return new SdlMixer();
}
