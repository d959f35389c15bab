// The kept backdrop: a camera's clear and background layers are drawn once and copied while
// nothing of them changes; any change of them, of the camera or of its viewport draws them
// anew, and every frame shows what drawing everything afresh would.
#include "FrameProbe.h"

#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using namespace Engine;

// Runs one small scene, with a floor and a wall on negative sorting layers and a pet on layer 0,
// and checks it from two sides: its pixels against those of a second renderer with no earlier
// frames, and the counters of the kept backdrop. The fixture builds the scene; a test lets frames
// pass, changes something and compares again. The parameterised test takes its changes from a
// table of lambdas that work on the fixture's pointers.
constexpr int kWidth = 160, kHeight = 120;

// Public, unlike the base fixture's members, because the lambdas in the table of changes stand
// outside the class and reach the scene through these pointers.
class BackdropTest : public Testing::DrawingTest {
public:
    BackdropTest() : DrawingTest(kWidth, kHeight) {
        camera = &AddCamera(false, 10.0f, {0.2f, 0.4f, 0.9f, 1});
        // A floor tilted away from the camera and a wall behind it, under a pet.
        floor = &AddSprite("floor", Color{0.3f, 0.8f, 0.2f, 1}, {0, -1.5f, 2}, 12.0f, -1);
        floor->gameObject().transform().SetLocalEulerAngles({70, 0, 0});
        wall = &AddSprite("wall", Color{0.9f, 0.8f, 0.6f, 1}, {0, 2, 8}, 10.0f, -2);
        // Layer 0 keeps the pet out of the backdrop, so moving it must not cause a redraw.
        pet = &AddSprite("pet", Color::White(), {0, 0, 0}, 1.5f, 0);
    }

    // A square sprite `size` world units wide with a picture of two halves, tinted.
    SpriteRenderer& AddSprite(const std::string& name, Color tint, Vector3 position, float size, int layer) {
        auto texture = Texture::Solid(16, 16, Color::White(), name);
        SDL_Surface* pixels = texture->surface();
        const SDL_Rect half{0, 0, 16, 8};
        // The upper half turns grey and the lower stays white, so that a vertical flip changes the
        // picture.
        SDL_FillRect(pixels, &half, SDL_MapRGBA(pixels->format, 120, 120, 120, 255));
        auto& object = World::Current().CreateObject(name);
        object.transform().SetLocalPosition(position);
        auto& drawn = object.AddComponent<SpriteRenderer>();
        // The last argument is pixels per unit: at size 12 it is 16 / 12 = 1.33, which spreads the
        // 16 pixels over 12 units.
        drawn.SetSprite(std::make_shared<Sprite>(name, texture, Rect{0, 0, 16, 16}, Vector2{0.5f, 0.5f}, 16.0f / size));
        drawn.SetColor(tint);
        drawn.SetSortingLayer(layer);
        return drawn;
    }

    // A camera without a kept backdrop counts as 0 redraws, so a test can ask before there is one.
    int Redraws() const { return renderer.backdrop(*camera) ? renderer.backdrop(*camera)->redraws() : 0; }

    // Whether the last frame is what a renderer that keeps nothing draws of the world now.
    ::testing::AssertionResult ShowsTheWorldAsItIs() const {
        // The second display must have the same size for the pixels to match one to one. Draw and
        // Present are called directly, not through a frame loop, so the comparison doesn't advance
        // the world it looks at.
        HeadlessDisplay fresh(kWidth, kHeight);
        Renderer drawing(fresh);
        drawing.Draw();
        drawing.Present();
        const Testing::FrameProbe expected(fresh), shown(display);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!(expected.At(x, y) == shown.At(x, y))) ++differing;
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differing << " pixels differ from a fresh drawing";
    }

    Camera* camera = nullptr;
    SpriteRenderer* floor = nullptr;
    SpriteRenderer* wall = nullptr;
    SpriteRenderer* pet = nullptr;
};

TEST_F(BackdropTest, ASteadyBackdropIsDrawnOnceWhileThePetOnItMoves) {
    DrawFrames(3);
    EXPECT_EQ(Redraws(), 1);
    EXPECT_TRUE(ShowsTheWorldAsItIs());
    for (int i = 0; i < 10; ++i) {
        pet->gameObject().transform().SetLocalPosition({-1.0f + 0.2f * static_cast<float>(i), 0.1f * static_cast<float>(i), 0});
        DrawFrames(1);
        ASSERT_TRUE(ShowsTheWorldAsItIs()) << "frame " << i;
    }
    EXPECT_EQ(Redraws(), 1);
    // 13 frames have been drawn by now; asking for 11 copies leaves room for two at the start that
    // were not copies.
    EXPECT_GE(renderer.backdrop(*camera)->copies(), 11);
    EXPECT_EQ(renderer.stats().spritesDrawn, 3) << "the kept sprites still count as drawn";
}

TEST_F(BackdropTest, ABackdropThatChangesEveryFrameIsDrawnStraight) {
    for (int i = 0; i < 8; ++i) {
        // Step 0 sets the position the floor already has; from step 1 on it differs from the frame
        // before.
        floor->gameObject().transform().SetLocalPosition({0.1f * static_cast<float>(i), -1.5f, 2});
        DrawFrames(1);
        ASSERT_TRUE(ShowsTheWorldAsItIs()) << "frame " << i;
    }
    // A redraw here would mean a backdrop was kept that the very next frame could not use.
    EXPECT_EQ(Redraws(), 0);
}

struct Change {
    const char* name;
    std::function<void(BackdropTest&)> apply;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside Change; it makes
// failures show the case's name.
void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class BackdropChangeTest : public BackdropTest, public ::testing::WithParamInterface<Change> {};

TEST_P(BackdropChangeTest, AnyChangeOfWhatTheBackdropIsDrawnFromDrawsItAnew) {
    DrawFrames(3);
    // The count must be exactly 1 before the change, or the 2 at the end would prove nothing. The
    // frame right after the change is compared on its own, since a stale copy would show there
    // first.
    ASSERT_EQ(Redraws(), 1);
    GetParam().apply(*this);
    DrawFrames(1);
    EXPECT_TRUE(ShowsTheWorldAsItIs()) << "the frame of the change";
    DrawFrames(3);
    EXPECT_TRUE(ShowsTheWorldAsItIs());
    EXPECT_EQ(Redraws(), 2) << "kept again once it settled";
}

// Each entry makes a single change to a settled scene. SpriteJoined lowers the pet from layer 0 to
// -1, which makes it part of the backdrop.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackdropChangeTest,
    ::testing::Values(
        Change{"SpriteMoved", [](BackdropTest& fixture) { fixture.floor->gameObject().transform().SetLocalPosition({1, -1.5f, 2}); }},
        Change{"SpriteTurned", [](BackdropTest& fixture) { fixture.floor->gameObject().transform().SetLocalEulerAngles({60, 10, 0}); }},
        Change{"SpriteScaled", [](BackdropTest& fixture) { fixture.wall->gameObject().transform().SetLocalScale({0.5f, 0.5f, 1}); }},
        Change{"PictureSwapped", [](BackdropTest& fixture) { fixture.wall->SetSprite(fixture.pet->sprite()); }},
        Change{"PixelsChanged",
               [](BackdropTest& fixture) {
                   // The sprite and the texture stay the same objects while their pixels are
                   // overwritten in place, so MarkModified is what announces the change.
                   SDL_Surface* pixels = fixture.wall->sprite()->texture()->surface();
                   SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, 10, 200, 10, 255));
                   fixture.wall->sprite()->texture()->MarkModified();
               }},
        Change{"Tinted", [](BackdropTest& fixture) { fixture.floor->SetColor({0.5f, 0.1f, 0.9f, 1}); }},
        Change{"Flipped", [](BackdropTest& fixture) { fixture.wall->SetFlipY(true); }},
        Change{"Hidden", [](BackdropTest& fixture) { fixture.wall->gameObject().SetActive(false); }},
        Change{"SpriteJoined", [](BackdropTest& fixture) { fixture.pet->SetSortingLayer(-1); }},
        Change{"CameraMoved", [](BackdropTest& fixture) { fixture.camera->gameObject().transform().SetLocalPosition({0.5f, 0.2f, -10}); }},
        Change{"CameraZoomed", [](BackdropTest& fixture) { fixture.camera->fieldOfView = 45; }},
        Change{"ViewportChanged", [](BackdropTest& fixture) { fixture.camera->rect = {0.25f, 0, 0.75f, 1}; }},
        Change{"BackgroundChanged", [](BackdropTest& fixture) { fixture.camera->backgroundColor = {0.9f, 0.1f, 0.1f, 1}; }}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
