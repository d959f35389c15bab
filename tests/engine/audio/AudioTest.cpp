// Audio without a device: clips are found, music requests are remembered, mute holds; and
// with SDL's silent device, through the sound module that opening loads.
#include "engine/audio/Audio.h"

#include "engine/resource/Resources.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Engine;

class AudioTest : public Testing::EngineTest {
protected:
    AudioTest() {
        std::filesystem::create_directories(dir / "Sounds");
        // Plain text is enough, since these tests only look the file up by its path and never
        // decode it.
        std::ofstream(dir / "Sounds" / "Field.ogg") << "not really audio";
        Resources::SetRoot(dir.path());
    }
    // The music request and the mute are static and would carry over into the next test. The
    // folder member is removed only after this body has run.
    ~AudioTest() override {
        Audio::StopMusic();
        Audio::SetMute(false);
    }
    Testing::TempDir dir;
};

TEST_F(AudioTest, ClipsAreFoundByPathAndMusicRunsSilentWithoutADevice) {
    auto clip = AudioClip::Load("Sounds/Field");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Field");
    EXPECT_EQ(AudioClip::Load("Sounds/None"), nullptr);
    ASSERT_FALSE(Audio::available());  // only the device test opens one, and closes it
    Audio::PlayMusic(*clip);
    EXPECT_EQ(Audio::currentMusic(), "Field");
    // Playing here means requested and not stopped; no sound comes out without a device.
    EXPECT_TRUE(Audio::musicPlaying());
    Audio::StopMusic();
    EXPECT_FALSE(Audio::musicPlaying());
}

TEST_F(AudioTest, MuteIsRememberedWhileTheDeviceIsClosed) {
    Audio::SetMute(true);
    EXPECT_TRUE(Audio::mute());
    Audio::SetMute(false);
    EXPECT_FALSE(Audio::mute());
}

// Leaves the resource root alone, unlike AudioTest, because it needs the game's real music file.
class AudioDeviceTest : public Testing::EngineTest {};

TEST_F(AudioDeviceTest, OpeningSoundLoadsTheModuleThatPlaysTheMusic) {
    // Has to come before Open(), as SDL reads the variable when it starts its audio. The 1
    // overwrites a value already set.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto file = Resources::Find("Audio/BGM", {".ogg"});
    ASSERT_TRUE(file);
    ASSERT_TRUE(Audio::Open());
    EXPECT_TRUE(Testing::LibraryLoaded("mimbleton-audio.so"));
    Audio::PlayMusic(AudioClip("BGM", *file));
    EXPECT_TRUE(Audio::musicPlaying());
    Audio::SetMute(true);
    // Closing ends the music but must keep the mute that was set while the device was open.
    Audio::Close();
    EXPECT_FALSE(Audio::available());
    EXPECT_FALSE(Audio::musicPlaying());
    EXPECT_TRUE(Audio::mute());
    // Undone by hand, since this fixture has no destructor that does it.
    Audio::SetMute(false);
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
}

} // namespace
