// Drawing only the frames that changed, as the window does: a still scene presents nothing
// new, each kind of change draws one frame, an event draws, a GUI pass draws while shown and
// once after, and the pictures read at any moment are those of a run that draws every frame.
#include "engine/runtime/Harness.h"

#include "engine/camera/Camera.h"
#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessDisplay.h"
#include "engine/render/ScreenCover.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Engine;

// Runs the loop under a Harness and counts the frames it draws and presents, to show that drawing
// is skipped just while the picture would stay the same. The counting tests build a Stage, let it
// settle, then change something and compare the totals. The last test goes by pixels: one script
// is played under two draw policies and the pictures must match byte for byte. World, tweens, time
// and clock are shared between stages, so that script resets them before it builds its Stage.
class GuiUser : public Component {
protected:
    // Empty on purpose: the redraws counted below come from there being a GUI pass, not from
    // anything painted in it.
    void OnGUI() override {}
};

// A camera on a sprite, a canvas with a picture and a label, and a clear screen cover.
struct Stage {
    // Builds the scene but runs no frame, so the counts start at 0 and the first frame a test runs
    // is draw number 1.
    explicit Stage(DrawPolicy drawing) : harness({}, drawing) {
        World& world = harness.world();
        auto& cameraObject = world.CreateObject("Main Camera");
        cameraObject.transform().SetLocalPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
        pet = &world.CreateObject("Pet");
        // Kept in a member so that a test can repaint the surface the sprite already shows.
        paint = Texture::Solid(4, 4, {1, 0, 0, 1});
        sprite = &pet->AddComponent<SpriteRenderer>();
        sprite->SetSprite(std::make_shared<Sprite>("red", paint, Rect{0, 0, 4, 4}));
        pet->transform().SetLocalScale({0.5f, 0.5f, 1});
        auto& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        auto& panel = world.CreateObject("Panel");
        panel.SetParent(&canvas, false);
        auto& area = panel.AddComponent<RectTransform>();
        // Moved well away from the middle, so the blue panel leaves the red pet visible at the
        // centre pixel that the still-scene test reads.
        area.SetAnchoredPosition({0, -400});
        area.SetSizeDelta({300, 80});
        image = &panel.AddComponent<Image>();
        image->SetColor({0, 0, 1, 1});
        auto& labelObject = world.CreateObject("Label");
        labelObject.SetParent(&panel, false);
        labelObject.AddComponent<RectTransform>().SetSizeDelta({300, 80});
        label = &labelObject.AddComponent<Text>();
        label->SetText("12");
        label->SetFontSize(40);
        cover = &world.CreateObject("Fade").AddComponent<ScreenCover>();
    }

    long long drawn() { return harness.runtime().loop().framesDrawn(); }
    // The cast is to a reference, so a display of another kind throws std::bad_cast instead of
    // giving a wrong count.
    int presented() { return dynamic_cast<HeadlessDisplay&>(harness.runtime().display()).presentedFrames(); }
    // Copies the picture out as raw bytes, so that it can be compared after later frames have been
    // drawn.
    std::vector<unsigned char> Pixels() {
        const SurfacePtr frame = harness.runtime().DrawnDisplay().ReadPixels();
        const auto* bytes = static_cast<const unsigned char*>(frame->pixels);
        // The pitch is the length of a row in bytes, padding included, so pitch times height
        // covers the whole surface.
        return {bytes, bytes + static_cast<std::size_t>(frame->pitch) * static_cast<std::size_t>(frame->h)};
    }

    // Declared first, so it is made before the objects in its world and destroyed after the other
    // members. The raw pointers below own nothing.
    Harness harness;
    Camera* camera;
    GameObject* pet;
    std::shared_ptr<Texture> paint;
    SpriteRenderer* sprite;
    Image* image;
    Text* label;
    ScreenCover* cover;
};

class ChangedFramesTest : public Testing::EngineTest {};

TEST_F(ChangedFramesTest, AStillSceneIsDrawnOnceAndThenPresentsNothingNew) {
    Stage stage(DrawPolicy::WhenChanged);
    // Nothing has been drawn yet, so the first frame has to draw whatever the policy finds
    // changed.
    stage.harness.RunFrames(1);
    EXPECT_EQ(stage.drawn(), 1);
    EXPECT_EQ(stage.presented(), 1);
    stage.harness.RunFrames(30);
    EXPECT_EQ(stage.drawn(), 1);
    EXPECT_EQ(stage.presented(), 1);
    // The picture shown is the frame's: a read draws nothing more.
    EXPECT_TRUE(stage.harness.runtime().loop().frameDrawn());
    // This read comes before the last count on purpose: had it drawn a frame, the count would be
    // 2.
    EXPECT_GT(stage.harness.Pixel(320, 568).r, 0.9f);
    EXPECT_EQ(stage.drawn(), 1);
}

struct ChangeCase {
    const char* name;
    // Called between two frames, once the stage has settled.
    std::function<void(Stage&)> change;
};
// Found by gtest through argument-dependent lookup, so a failing case is reported by its name
// rather than as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ChangeTest : public Testing::EngineTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTest, DrawsTheFrameOfTheChangeAndSettlesAgain) {
    Stage stage(DrawPolicy::WhenChanged);
    stage.harness.RunFrames(3);
    // An assertion that ends the test, because the 2 expected below means one new draw only if the
    // count stands at 1 here.
    ASSERT_EQ(stage.drawn(), 1);
    GetParam().change(stage);
    stage.harness.RunFrames(1);
    EXPECT_EQ(stage.drawn(), 2);
    EXPECT_EQ(stage.presented(), 2);
    // Five more frames show that the change is taken up once and does not keep the loop drawing: 1
    // + 1 + 0 = 2.
    stage.harness.RunFrames(5);
    EXPECT_EQ(stage.drawn(), 2) << "nothing changed since";
}

// Some cases go through setters, while the fade and the backdrop assign a field directly. The last
// two alter nothing in the scene and must still draw. The names become part of the gtest names, so
// they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeTest,
    ::testing::Values(
        ChangeCase{"Moved", [](Stage& s) { s.pet->transform().SetLocalPosition({0.01f, 0, 0}); }},
        ChangeCase{"Tinted", [](Stage& s) { s.sprite->SetColor({1, 1, 1, 0.5f}); }},
        ChangeCase{"Mirrored", [](Stage& s) { s.sprite->SetFlipX(true); }},
        ChangeCase{"Repainted",
                   [](Stage& s) {
                       // New pixels in the same texture, at the same size.
                       SDL_FillRect(s.paint->surface(), nullptr, SDL_MapRGBA(s.paint->surface()->format, 0, 255, 0, 255));
                       // The fill writes straight to the SDL surface; this call is what tells the
                       // texture about it.
                       s.paint->MarkModified();
                   }},
        ChangeCase{"Relabelled", [](Stage& s) { s.label->SetText("13"); }},
        ChangeCase{"Hidden", [](Stage& s) { s.image->gameObject().SetActive(false); }},
        ChangeCase{"Faded", [](Stage& s) { s.cover->color = {0, 0, 0, 0.5f}; }},
        ChangeCase{"Backdrop", [](Stage& s) { s.camera->backgroundColor = {0, 0, 0.5f, 1}; }},
        ChangeCase{"Added",
                   [](Stage& s) {
                       auto& more = s.harness.world().CreateObject("More");
                       // Shares the existing sprite, so the new renderer is the one difference.
                       more.AddComponent<SpriteRenderer>().SetSprite(s.sprite->sprite());
                       more.transform().SetLocalPosition({1, 1, 0});
                   }},
        ChangeCase{"Asked", [](Stage& s) { s.harness.runtime().loop().RequestDraw(); }},
        ChangeCase{"Event",
                   [](Stage& s) {
                       // Any event from the window system, input or the window's own.
                       SDL_Event event{};
                       event.type = SDL_MOUSEMOTION;
                       SDL_PushEvent(&event);
                       // Takes the event off the queue before the frame runs, so the draw it asks
                       // for has to be remembered until then.
                       s.harness.runtime().PumpEvents();
                   }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ChangedFramesTest, AGuiPassIsDrawnWhileShownAndWipedOnceWhenGone) {
    Stage stage(DrawPolicy::WhenChanged);
    auto& gui = stage.harness.world().CreateObject("Gui").AddComponent<GuiUser>();
    // Nothing in the scene changes, yet the four frames are all drawn because the GUI pass is
    // there.
    stage.harness.RunFrames(4);
    EXPECT_EQ(stage.drawn(), 4);
    gui.gameObject().SetActive(false);
    stage.harness.RunFrames(4);
    // Of these four frames the first is drawn to wipe the GUI and the other three are not: 4 + 1 =
    // 5.
    EXPECT_EQ(stage.drawn(), 5);
}

// The same moments read from a run that draws every frame and from one that draws only the
// frames that changed: a moving sprite, a still stretch, a new label, a fade, new pixels.
TEST_F(ChangedFramesTest, PicturesReadAfterSkippedFramesAreThoseOfEveryFrameDrawn) {
    auto play = [](DrawPolicy drawing, long long& drawn) {
        // These four outlive a Stage. Without the resets the second run would start from the
        // tweens and times the first one left, and equal frame numbers would show different
        // moments.
        World::Current().Clear();
        TweenManager::Shared().KillAll();
        Time::Main().Reset();
        Clock::Main().Freeze(kStartTime);
        Stage stage(drawing);
        std::vector<std::vector<unsigned char>> pictures;
        TweenManager::Shared().MoveLocal(*stage.pet, {2, 1, 0}, 0.5f);
        // Half way through the tween, so this picture is of a moving sprite.
        stage.harness.RunSeconds(0.25f);
        pictures.push_back(stage.Pixels());
        // The move ends 0.25 s into this stretch; the rest is still, and the picture is read long
        // after the last change.
        stage.harness.RunSeconds(1.0f);
        pictures.push_back(stage.Pixels());
        stage.label->SetText("13");
        stage.harness.RunFrames(1);
        pictures.push_back(stage.Pixels());
        stage.cover->color = {1, 1, 1, 0.25f};
        stage.harness.RunFrames(20);
        pictures.push_back(stage.Pixels());
        stage.cover->color = {1, 1, 1, 0};
        // Together with the cleared cover this makes two changes before one frame, which must show
        // both.
        SDL_FillRect(stage.paint->surface(), nullptr, SDL_MapRGBA(stage.paint->surface()->format, 0, 255, 0, 255));
        stage.paint->MarkModified();
        stage.harness.RunFrames(20);
        pictures.push_back(stage.Pixels());
        // Taken after the last read, so a draw caused by reading a picture is counted too.
        drawn = stage.drawn();
        return pictures;
    };
    long long everyFrame = 0, whenChanged = 0;
    const auto every = play(DrawPolicy::EveryFrame, everyFrame);
    const auto changed = play(DrawPolicy::WhenChanged, whenChanged);
    ASSERT_EQ(every.size(), changed.size());
    // Compared inside EXPECT_TRUE so that a failure gives the picture's number instead of listing
    // bytes.
    for (std::size_t i = 0; i < every.size(); ++i) EXPECT_TRUE(every[i] == changed[i]) << "picture " << i;
    EXPECT_NE(every[0], every[1]) << "the pictures are of moments that differ";
    // At 60 frames a second the script runs 15 + 60 + 1 + 20 + 20 = 116 frames. The tween changes
    // about 30 of them and the later steps one each, well under the limit of 58.
    EXPECT_LT(whenChanged, everyFrame / 2) << "the still stretches were not drawn";
}

} // namespace
