// Drawing the world: sprites land where the camera puts them, nearer ones cover farther
// ones, tint and alpha blend, hidden and out-of-range sprites are not drawn, flips and
// viewports, textures made once, overlay passes on top.
#include "FrameProbe.h"

#include "engine/platform/HeadlessDisplay.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/ScreenCover.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resource/Resources.h"

#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Engine;
using Testing::Rgba;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

class RenderTest : public Testing::DrawingTest {
protected:
    // Even sizes put the screen centre at pixel (160, 120), which is where the tests sample a
    // sprite standing at the origin.
    RenderTest() : DrawingTest(320, 240) {}

    // A square sprite `size` world units wide, of one colour.
    SpriteRenderer& AddSprite(const std::string& name, Color color, Vector3 position, float size = 1.0f) {
        // The texture is white, so the renderer's tint alone decides the colour on screen. The
        // sprite's last argument is texels per world unit: for size 3 it is 16 / 3 = 5.33, and 16
        // texels at that density make 3 units. A size of zero has no meaning here, as it is
        // divided by.
        auto texture = Texture::Solid(16, 16, Color::White(), name);
        auto sprite = std::make_shared<Sprite>(name, texture, Rect{0, 0, 16, 16}, Vector2{0.5f, 0.5f}, 16.0f / size);
        auto& object = World::Current().CreateObject(name);
        object.transform().SetLocalPosition(position);
        auto& drawn = object.AddComponent<SpriteRenderer>();
        drawn.SetSprite(sprite);
        drawn.SetColor(color);
        return drawn;
    }

    // Bounding box of the pixels of a colour: {x, y, w, h}, or w == 0 when there are none.
    SDL_Rect Bounds(const Testing::FrameProbe& frame, Rgba color) const {
        // The box starts inside out, with the minimum past the far edge and the maximum at -1, so
        // the first matching pixel sets all four sides. If nothing matches, maxX is still -1, and
        // that is how the empty box is recognised below.
        int minX = frame.width(), minY = frame.height(), maxX = -1, maxY = -1;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.At(x, y).Near(color)) {
                    minX = std::min(minX, x), minY = std::min(minY, y);
                    maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                }
        // Both ends are inclusive, hence the + 1: a single matching pixel at (7, 9) gives {7, 9,
        // 1, 1}, which a caller can tell from the empty box by its width.
        return maxX < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
    }
};

TEST_F(RenderTest, ASpriteAtTheOriginAppearsAtTheScreenCentre) {
    AddCamera(false);
    AddSprite("red", {1, 0, 0, 1}, {0, 0, 0});
    DrawFrames();
    auto frame = Testing::FrameProbe(display);
    EXPECT_EQ(frame.At(160, 120), kRed);
    // One unit at ten units' distance with a 60 degree view: 240 / (2 * 10 * tan 30) pixels.
    const SDL_Rect box = Bounds(frame, kRed);
    EXPECT_NEAR(box.w, 20.8, 1.5);
    EXPECT_NEAR(box.h, 20.8, 1.5);
    EXPECT_NEAR(box.x + box.w / 2.0, 160, 1.0);
    EXPECT_NEAR(box.y + box.h / 2.0, 120, 1.0);
    // A corner pixel far from the sprite still shows the camera's background, which is the blue
    // that the other tests compare with when they look for anything drawn.
    EXPECT_EQ(frame.At(5, 5), kBlue);
}

// The parameter picks the order in which the two sprites are created, so a renderer that simply
// drew in creation order would fail for one of its values.
class DepthOrderTest : public RenderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DepthOrderTest, TheNearerSpriteCoversTheFartherWhateverTheCreationOrder) {
    // Here the one parameter also picks the projection: true is an orthographic camera with the
    // near sprite made first, false a perspective camera with the far sprite made first.
    AddCamera(GetParam());
    const bool nearFirst = GetParam();
    if (nearFirst) AddSprite("near", {0, 1, 0, 1}, {0, 0, -2});
    // The camera looks along +z from z = -10, so z = 2 is 12 units away and z = -2 is 8. In
    // perspective the far sprite is about 52 pixels wide and the near one about 26, which leaves a
    // red rim for the count below to find.
    AddSprite("far", {1, 0, 0, 1}, {0, 0, 2}, 3.0f);
    if (!nearFirst) AddSprite("near", {0, 1, 0, 1}, {0, 0, -2});
    DrawFrames();
    auto frame = Frame();
    EXPECT_EQ(frame.At(160, 120), kGreen);
    EXPECT_GT(frame.Count([](Rgba c) { return c == kRed; }), 0) << "the far sprite shows around the near one";
}

TEST_P(DepthOrderTest, AtOneDepthTheHigherSortingOrderIsOnTop) {
    AddCamera(false);
    // Position and size are the same for both sprites, so depth can't decide between them. When
    // the low one is made last, creation order would put it on top, and the sorting order has to
    // win over that.
    const bool lowFirst = GetParam();
    if (lowFirst) AddSprite("low", {1, 0, 0, 1}, {0, 0, 0}).SetSortingOrder(0);
    AddSprite("high", {0, 1, 0, 1}, {0, 0, 0}).SetSortingOrder(5);
    if (!lowFirst) AddSprite("low", {1, 0, 0, 1}, {0, 0, 0}).SetSortingOrder(0);
    DrawFrames();
    EXPECT_EQ(Frame().At(160, 120), kGreen);
}

TEST_F(RenderTest, ALowerSortingLayerIsUnderneathWhateverItsDepth) {
    AddCamera(false);
    AddSprite("ground", {1, 0, 0, 1}, {0, 0, -2}).SetSortingLayer(-1);  // nearer, but the ground
    // This sprite keeps its default layer, which must rank above -1. It is also large enough to
    // hide the ground at the centre, so a red pixel there would mean that depth was compared
    // before the layer.
    AddSprite("pet", {0, 1, 0, 1}, {0, 0, 2}, 3.0f);
    DrawFrames();
    EXPECT_EQ(Frame().At(160, 120), kGreen);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, DepthOrderTest, ::testing::Bool());

// One row of the blend table: texture times tint gives the source colour and alpha, which is then
// mixed with the background. The name becomes part of the test's name, so it may hold just
// letters, digits and underscores.
struct BlendCase {
    const char* name;
    Color texture;
    Color tint;
    Rgba expected;  // over the blue background
};

class BlendTest : public RenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, TintAndAlphaBlendOverTheBackground) {
    AddCamera(false);
    auto& sprite = AddSprite("tinted", GetParam().tint, {0, 0, 0});
    auto texture = Texture::Solid(16, 16, GetParam().texture);
    // This replaces the white sprite from AddSprite with one of the case's own texture. The tint
    // was set on the component and not on the sprite, so it survives the exchange.
    sprite.SetSprite(std::make_shared<Sprite>("tinted", texture, Rect{0, 0, 16, 16}, Vector2{0.5f, 0.5f}, 16.0f));
    DrawFrames();
    // Near leaves room for rounding: a channel of 127.5 may come out as 127 or 128, depending on
    // where in the blend it is rounded.
    EXPECT_TRUE(Frame().At(160, 120).Near(GetParam().expected)) << Frame().At(160, 120);
}

// AlphaOfTextureAndTint as an example: the alphas multiply to 0.5 * 0.5 = 0.25, so green is 255 *
// 0.25 = 64 and the blue behind keeps 255 * 0.75 = 191. TintTimesTexture has full alpha, so each
// channel is a plain product, such as 1 * 0.5 = 128 for red.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendTest,
    ::testing::Values(BlendCase{"OpaqueTint", {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 255, 0, 255}},
                      BlendCase{"TintTimesTexture", {1, 0.5f, 1, 1}, {0.5f, 1, 0, 1}, {128, 128, 0, 255}},
                      BlendCase{"HalfAlphaTint", {1, 0, 0, 1}, {1, 1, 1, 0.5f}, {128, 0, 127, 255}},
                      BlendCase{"AlphaOfTextureAndTint", {0, 1, 0, 0.5f}, {1, 1, 1, 0.5f}, {0, 64, 191, 255}},
                      BlendCase{"Invisible", {1, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 255, 255}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderTest, AnInactiveObjectOrAChildOfOneIsNotDrawn) {
    AddCamera(false);
    AddSprite("hidden", {1, 0, 0, 1}, {0, 0, 0}).gameObject().SetActive(false);
    auto& parent = World::Current().CreateObject("parent");
    // The child's own active flag is never touched in this test. It disappears and comes back
    // through its parent alone, so the renderer must look at the state of the whole chain.
    AddSprite("child", {0, 1, 0, 1}, {0, 0, 0}).gameObject().SetParent(&parent);
    parent.SetActive(false);
    DrawFrames();
    // Counting whatever differs from the background catches a trace of either sprite at any place,
    // where sampling the centre could miss one.
    EXPECT_EQ(Frame().Count([](Rgba c) { return c != kBlue; }), 0);
    parent.SetActive(true);
    DrawFrames();
    EXPECT_EQ(Frame().At(160, 120), kGreen);
}

TEST_F(RenderTest, AnOrthographicCameraPlacesASpriteWhereWorldToScreenPointSays) {
    auto& camera = AddCamera(true);
    // The orthographic size is half the height of the view, so 240 pixels show 10 units at 24
    // pixels each. The place (3, -2) then lies at x = 160 + 72 = 232 and 48 pixels below the
    // centre, and the half-unit sprite is 12 pixels high.
    camera.orthographicSize = 5;
    const Vector3 place{3.0f, -2.0f, 0.0f};
    AddSprite("dot", {1, 0, 0, 1}, place, 0.5f);
    DrawFrames();
    const Vector3 expected = camera.WorldToScreenPoint(place);
    auto frame = Frame();
    const SDL_Rect box = Bounds(frame, kRed);
    // An empty box has to stop the test here, or the comparisons below would measure a box of
    // zeros and report misleading distances.
    ASSERT_GT(box.w, 0);
    EXPECT_NEAR(box.x + box.w / 2.0, expected.x, 1.0);
    EXPECT_NEAR(box.y + box.h / 2.0, static_cast<float>(frame.height()) - expected.y, 1.0);  // screen y counts up
    EXPECT_NEAR(box.h, 240 / 10.0 * 0.5, 1.0);
}

TEST_F(RenderTest, SpritesBehindTheCameraOrBeyondTheFarPlaneAreSkipped) {
    auto& camera = AddCamera(false);
    // The camera stands at z = -10, so the far plane is at z = 40. The sprite at z = 45 is 55
    // units away, just past it, and the one at z = -15 is 5 units behind the camera. Both are
    // large, so either would be plain to see if drawn.
    camera.farClipPlane = 50;
    AddSprite("behind", {1, 0, 0, 1}, {0, 0, -15}, 5.0f);
    AddSprite("beyond", {1, 0, 0, 1}, {0, 0, 45}, 50.0f);
    DrawFrames();
    EXPECT_EQ(Frame().Count([](Rgba c) { return c != kBlue; }), 0);
    // The counter adds what the pixels can't tell: the sprites were passed over, not sent to SDL
    // and clipped at the edge of the picture.
    EXPECT_EQ(renderer.stats().spritesDrawn, 0);
}

TEST_F(RenderTest, ASpriteThroughTheNearPlaneIsCutThere) {
    AddCamera(false);
    // A floor under the camera, reaching from behind it to far in front.
    auto& floor = AddSprite("floor", {0, 1, 0, 1}, {0, -1, 0}, 40.0f);
    // A quarter turn about x lays the sprite flat. Its 40 units then run from z = -20 to z = 20,
    // so it begins 10 units behind the camera. Corners behind the eye have no usable projection,
    // so the floor must be cut at the near plane before its corners are projected.
    floor.gameObject().transform().SetLocalEulerAngles({90, 0, 0});
    DrawFrames();
    auto frame = Frame();
    // The lowest row looks down by about 30 degrees and meets the floor, one unit below, some 1.7
    // units ahead. That part is there only if the cut keeps everything in front of the near plane.
    EXPECT_EQ(frame.At(160, 239), kGreen) << "the near part fills the bottom of the picture";
    EXPECT_EQ(frame.At(160, 5), kBlue) << "the sky stays clear";
}

TEST_F(RenderTest, FlipsMirrorTheTexture) {
    // An 8x8 image in quarters: red and green on top, blue and white below, loaded as a
    // resource. (SDL's software triangles sample 2-pixel textures wrongly; 8 is safe.)
    Testing::TempDir assets;
    {
        Engine::SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
        const auto rgba = [&](Uint8 r, Uint8 g, Uint8 b) { return SDL_MapRGBA(image->format, r, g, b, 255); };
        // The order matches the index used below, (y / 4) * 2 + x / 4: the texel at x = 5, y = 2
        // gives 0 * 2 + 1 = 1, the green quarter at the upper right.
        const Uint32 quarters[4] = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(255, 255, 255)};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                static_cast<Uint32*>(image->pixels)[y * 8 + x] = quarters[(y / 4) * 2 + x / 4];
        ASSERT_EQ(IMG_SavePNG(image.get(), (assets / "quad.png").c_str()), 0);
    }
    // The root must point at the directory before the load, because "quad" is looked up below it
    // and is given without its extension.
    Resources::SetRoot(assets.path());
    auto sprite = Sprite::Load("quad");
    ASSERT_NE(sprite, nullptr);
    AddCamera(true, 10.0f, {0, 0, 0, 1}).orthographicSize = 1;  // the sprite's 2 units fill the height
    auto& quad = AddSprite("quad", Color::White(), {0, 0, 0});
    // The sprite is built again from the loaded texture, rectangle and pivot to fix its density: 8
    // texels at 4 per unit are 2 units. That makes a 240 pixel square from x = 40 to x = 280, and
    // the sampled point (110, 60) lies well inside its upper-left quarter.
    quad.SetSprite(std::make_shared<Sprite>("quad", sprite->texture(), sprite->rect(), sprite->pivot(), 4.0f));
    struct Case {
        bool flipX, flipY;
        Rgba topLeft;
    };
    // Each case names the quarter that its flips bring to the upper left: none leaves red, a flip
    // in x brings the upper right, a flip in y the lower left, and both together the opposite
    // corner, which is white.
    for (Case c : {Case{false, false, kRed}, Case{true, false, kGreen}, Case{false, true, kBlue},
                   Case{true, true, {255, 255, 255, 255}}}) {
        quad.SetFlipX(c.flipX);
        quad.SetFlipY(c.flipY);
        DrawFrames();
        EXPECT_EQ(Frame().At(110, 60), c.topLeft) << "flipX " << c.flipX << " flipY " << c.flipY;
    }
}

TEST_F(RenderTest, CamerasDrawInRisingDepthEachInItsViewport) {
    auto& overlay = AddCamera(true, 10.0f, {0, 1, 0, 1});
    // The overlay camera is created first but has the greater depth. If the cameras drew in
    // creation order, the full-screen blue one would clear over the green quarter.
    overlay.depth = 1;
    // Viewport y counts up from the bottom while the probe's y counts down, so this quarter covers
    // rows 120 to 239. The point (40, 200) is inside it, and (40, 40) would turn green if the
    // viewport were placed upside down.
    overlay.rect = {0, 0, 0.5f, 0.5f};  // the lower-left quarter
    AddCamera(true, 10.0f, {0, 0, 1, 1});
    DrawFrames();
    auto frame = Frame();
    EXPECT_EQ(frame.At(40, 200), kGreen);
    EXPECT_EQ(frame.At(200, 200), kBlue);
    EXPECT_EQ(frame.At(40, 40), kBlue);
    // The exact count shows that the camera's clear stays within its viewport and also fills it to
    // the last row and column.
    EXPECT_EQ(frame.Count([](Rgba c) { return c == kGreen; }), 160 * 120);
}

TEST_F(RenderTest, TexturesAreMadeOnceForASteadySceneAndAgainOnlyWhenChanged) {
    auto& camera = AddCamera(false);
    auto& a = AddSprite("a", Color::White(), {-2, 0, 0});
    auto& b = AddSprite("b", Color::White(), {2, 0, 0});
    // The texture first made for b is no longer on any sprite when drawing begins, so three
    // sprites need two textures, and ten frames must not raise either count.
    b.SetSprite(a.sprite());  // one texture shared by two sprites
    AddSprite("c", Color::White(), {0, 2, 0});
    DrawFrames(10);
    EXPECT_EQ(renderer.textures().created(), 2);
    EXPECT_EQ(renderer.textures().uploads(), 2);

    SDL_Surface* pixels = a.sprite()->texture()->surface();
    SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, 255, 0, 0, 255));
    // Writing into the surface goes unseen by the renderer; this mark is what makes it upload
    // again. One marked texture adds one upload, from 2 to 3, however many frames follow and
    // although two sprites share it.
    a.sprite()->texture()->MarkModified();
    DrawFrames(3);
    EXPECT_EQ(renderer.textures().created(), 2) << "same size: uploaded into the same texture";
    EXPECT_EQ(renderer.textures().uploads(), 3);
    const Vector3 at = camera.WorldToScreenPoint({-2, 0, 0});
    // WorldToScreenPoint counts y up from the bottom and the probe counts down from the top, hence
    // 240 minus y.
    EXPECT_EQ(Frame().At(static_cast<int>(at.x), 240 - static_cast<int>(at.y)), kRed);

    // The same texture goes from solid to fully clear. A renderer that went on drawing it as
    // opaque would paint over the background here instead of letting the blue through.
    SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, 255, 0, 0, 0));
    a.sprite()->texture()->MarkModified();
    DrawFrames(1);
    EXPECT_EQ(Frame().At(static_cast<int>(at.x), 240 - static_cast<int>(at.y)), kBlue) << "clear now: blended";
}

TEST_F(RenderTest, ScreenCoversLieOverTheWholeFrameBlendedByTheirAlpha) {
    auto& camera = AddCamera(false);
    // With the left half as viewport the sprite's centre moves to x = 80. The three points sampled
    // below are the sprite, the camera's background, and a place that no camera draws, so the last
    // one shows whether the cover reaches beyond the viewport.
    camera.rect = {0, 0, 0.5f, 1};  // the right half is left black
    AddSprite("red", {1, 0, 0, 1}, {0, 0, 0});
    auto& cover = World::Current().CreateObject("cover").AddComponent<ScreenCover>();
    struct Case {
        Color cover;
        Rgba centre, background, uncovered;
    };
    // Black at half alpha halves what lies below, so 255 becomes 128 and black stays black. Opaque
    // white hides everything, including the half without a camera, and alpha 0 must leave the
    // frame as it was.
    for (const Case& c : {Case{{0, 0, 0, 0}, kRed, kBlue, {0, 0, 0, 255}},
                          Case{{0, 0, 0, 0.5f}, {128, 0, 0, 255}, {0, 0, 128, 255}, {0, 0, 0, 255}},
                          Case{{1, 1, 1, 1}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}}) {
        cover.color = c.cover;
        DrawFrames();
        const auto frame = Frame();
        EXPECT_TRUE(frame.At(80, 120).Near(c.centre)) << frame.At(80, 120) << " under alpha " << c.cover.a;
        EXPECT_TRUE(frame.At(5, 5).Near(c.background)) << frame.At(5, 5);
        EXPECT_TRUE(frame.At(300, 200).Near(c.uncovered)) << frame.At(300, 200);
    }
    cover.gameObject().SetActive(false);
    DrawFrames();
    EXPECT_EQ(Frame().At(80, 120), kRed) << "an inactive cover draws nothing";
}

// An overlay of the test's own: one rectangle of one colour, counted as one element.
class FillPass : public OverlayPass {
public:
    FillPass(SDL_Renderer* renderer, SDL_Rect rect, Rgba color) : renderer_(renderer), rect_(rect), color_(color) {}
    // The return value is the number of elements drawn. The renderer adds up what its passes
    // return, so the two passes in the test below come to 2.
    int Draw(const World&, int) override {
        // Blending is turned off so that the colour reaches the pixels exactly. The blend mode and
        // draw colour are state of the SDL renderer and stay set after this call.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(color_.r), static_cast<Uint8>(color_.g),
                               static_cast<Uint8>(color_.b), static_cast<Uint8>(color_.a));
        SDL_RenderFillRect(renderer_, &rect_);
        return 1;
    }

private:
    // Borrowed, not owned: the display's SDL renderer has to live as long as this pass may still
    // draw.
    SDL_Renderer* renderer_;
    SDL_Rect rect_;
    Rgba color_;
};

TEST_F(RenderTest, OverlayPassesDrawOverTheCamerasInTheOrderTheyWereAdded) {
    constexpr Rgba kYellow{255, 255, 0, 255};
    AddCamera(false);
    AddSprite("red", {1, 0, 0, 1}, {0, 0, 0}, 4.0f);
    // The rectangles span x 100 to 159 and x 140 to 199 in the same rows, so they overlap from 140
    // to 159. The point (150, 120) lies in both and shows which pass came last, while (160, 150)
    // is below both and still on the sprite, which is about 83 pixels wide.
    renderer.AddOverlay(std::make_unique<FillPass>(display.renderer(), SDL_Rect{100, 100, 60, 40}, kGreen));
    renderer.AddOverlay(std::make_unique<FillPass>(display.renderer(), SDL_Rect{140, 100, 60, 40}, kYellow));
    DrawFrames();
    const auto frame = Frame();
    EXPECT_EQ(frame.At(120, 120), kGreen) << "over the sprite";
    EXPECT_EQ(frame.At(150, 120), kYellow) << "the later pass over the earlier one";
    EXPECT_EQ(frame.At(160, 150), kRed) << "the sprite where no pass draws";
    EXPECT_EQ(renderer.stats().uiElementsDrawn, 2);
}

TEST_F(RenderTest, APictureDrawnScaledMirroredAndTintedIsCopiedAtThatSizeOnceAndAnewWhenItChanges) {
    auto& camera = AddCamera(false);
    auto& pet = AddSprite("pet", {1, 0.5f, 0.5f, 1}, {0, 0, 0}, 3.0f);  // 16 texels drawn over ~62 pixels
    pet.SetFlipX(true);
    DrawFrames(10);
    // Ten frames at one size and one flip share a single scaled copy. A count above 1 would mean
    // that a copy is made again while nothing changes.
    EXPECT_EQ(renderer.textures().scaledCount(), 1u);
    const Vector3 at = camera.WorldToScreenPoint({0, 0, 0});
    const int x = static_cast<int>(at.x), y = 240 - static_cast<int>(at.y);
    EXPECT_TRUE(Frame().At(x, y).Near({255, 128, 128, 255})) << Frame().At(x, y);

    SDL_Surface* pixels = pet.sprite()->texture()->surface();
    SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, 0, 255, 0, 255));
    pet.sprite()->texture()->MarkModified();
    // The tint changes together with the pixels, so a kept copy shows itself either way: the old
    // texels would be pink or white here, never pure green.
    pet.SetColor(Color::White());
    DrawFrames(2);
    EXPECT_EQ(Frame().At(x, y), kGreen) << "no copy of the old pixels is drawn";
}

// A pet drawn scaled and mirrored from copies that were made a frame before, kept, or made
// anew, shows what a renderer drawing it for the first time shows with SDL's own blits.
TEST_F(RenderTest, AScaledPictureShowsTheSamePixelsHoweverLongItsCopyWasKept) {
    AddCamera(false);
    auto& pet = AddSprite("pet", Color::White(), {0, 0, 0}, 3.0f);
    pet.SetFlipX(true);
    auto& texture = *pet.sprite()->texture();
    // Clear at the sides, see-through between, as a pet's picture is.
    auto paint = [&texture](int seed) {
        SDL_Surface* pixels = texture.surface();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Columns 0 to 2 and 13 to 15 are fully clear, and the rest get a scattered alpha:
                // x = 5, y = 2 with seed 90 gives (185 + 22 + 90) % 256 = 41. The seed also
                // changes the blue channel, so a second painting differs from the first in colour
                // as well.
                const int alpha = x < 3 || x > 12 ? 0 : (x * 37 + y * 11 + seed) % 256;
                const Uint32 colour = SDL_MapRGBA(pixels->format, static_cast<Uint8>(x * 16), static_cast<Uint8>(y * 16),
                                                  static_cast<Uint8>(seed), static_cast<Uint8>(alpha));
                // The pitch is in bytes, so the row is found on a byte pointer before the cast to
                // whole texels; the other way round would step four times too far.
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch)[x] = colour;
            }
        texture.MarkModified();
    };
    paint(0);
    Transform& place = pet.gameObject().transform();
    // The steps run in this order and build on one another: the move stays in force to the end,
    // and the new picture arrives while the sprite is still enlarged. The empty steps let a frame
    // pass without a change, so that copies can be kept and used again.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"first drawn", [] {}},
        {"drawn again", [] {}},
        {"drawn a third time", [] {}},
        {"moved", [&] { place.SetLocalPosition({0.7f, 0.3f, 0}); }},
        {"resized", [&] { place.SetLocalScale({1.1f, 1.1f, 1}); }},
        {"its picture replaced the frame after", [&] { paint(90); }},
        {"drawn again after that", [] {}},
        {"back to its size", [&] { place.SetLocalScale({1, 1, 1}); }},
    };
    for (const auto& [name, change] : steps) {
        SCOPED_TRACE(name);
        change();
        // The count has to rise in each step. If it stood still, both pictures would come from
        // SDL's blits and their equality would prove nothing about the renderer's own.
        const int blended = renderer.stats().ownBlends;
        renderer.Draw();
        renderer.Present();
        EXPECT_GT(renderer.stats().ownBlends, blended);
        // A display and renderer made anew for each step have no copies from earlier frames, and
        // they draw the same world. The renderer is declared second, so it is destroyed before the
        // display it draws on.
        HeadlessDisplay fresh(320, 240);
        Renderer reference(fresh, World::Current());
        reference.SetOwnBlends(false);
        reference.Draw();
        reference.Present();
        const auto drawn = display.ReadPixels(), expected = fresh.ReadPixels();
        ASSERT_TRUE(drawn && expected);
        // The comparison is byte for byte with no tolerance, over pitch times height, so a
        // difference of one in a single channel fails the step.
        EXPECT_EQ(std::memcmp(drawn->pixels, expected->pixels, static_cast<std::size_t>(drawn->pitch) * drawn->h), 0);
    }
}

} // namespace

namespace {

// Red is the first byte of each RGBA32 texel, so tests can tell which version of a file they got
// by reading byte 0. A failed assertion in here ends just this helper, and the calling test goes
// on.
void SaveSolidPng(const std::filesystem::path& file, Uint8 red) {
    Engine::SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(image.get(), nullptr, SDL_MapRGBA(image->format, red, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(image.get(), file.c_str()), 0);
}

} // namespace

TEST(TextureFileTest, APictureInUseIsDecodedOnceAndAgainWhenItChangesOnDisk) {
    Testing::TempDir assets;
    const auto file = assets / "pet.png";
    SaveSolidPng(file, 200);
    auto first = Texture::FromFile(file.string());
    auto second = Texture::FromFile(file.string());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "one decoded copy for every user";

    SaveSolidPng(file, 10);
    // Two writes in quick succession can carry the same time, and both pictures have the same
    // dimensions. Moving the time on by five seconds makes the change visible whatever the clock's
    // resolution.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    auto changed = Texture::FromFile(file.string());
    ASSERT_NE(changed, nullptr);
    // The old texture is still held by first and second, so the new one can't have taken its
    // address. Users of the old picture keep it while new loads get the changed one.
    EXPECT_NE(changed, first);
    EXPECT_EQ(static_cast<const Uint8*>(changed->surface()->pixels)[0], 10);

    changed.reset();
    first.reset();
    second.reset();
    // This asks only that a load still succeeds after the last user has let go; it doesn't tell
    // whether the picture was decoded again.
    EXPECT_NE(Texture::FromFile(file.string()), nullptr) << "read anew once nothing held it";
}

TEST(TextureFileTest, APictureIsDecodedOnceAcrossScenesAndHeldOnlyByTheRendererOnceDrawn) {
    Testing::TempDir assets;
    const auto file = assets / "sheet.png";
    SaveSolidPng(file, 90);
    const int before = Texture::decodes();
    // The pointer is kept for comparing and is never followed. Equal addresses alone could be
    // chance, if a new texture were put where a freed one had been, so the decode count below has
    // to agree.
    const Texture* first = Texture::FromFile(file.string()).get();  // nothing holds it after this line
    auto again = Texture::FromFile(file.string());
    EXPECT_EQ(again.get(), first) << "kept for the next scene";
    EXPECT_EQ(Texture::decodes(), before + 1);

    HeadlessDisplay display(32, 32);
    TextureCache textures(display.renderer());
    ASSERT_NE(textures.Get(again), nullptr);
    // Handing the texture to the renderer's cache releases the decoded pixels, and surface()
    // brings them back on demand. The order of the checks matters: holdsPixels() must be asked
    // before surface() is called.
    EXPECT_FALSE(again->holdsPixels()) << "the renderer's copy is the only one";
    ASSERT_NE(again->surface(), nullptr) << "read again when asked for";
    EXPECT_EQ(static_cast<const Uint8*>(again->surface()->pixels)[0], 90);
    EXPECT_EQ(again->width(), 8);

    auto solid = Texture::Solid(4, 4, Color::White());
    ASSERT_NE(textures.Get(solid), nullptr);
    EXPECT_TRUE(solid->holdsPixels()) << "pixels made in memory can't be read again: they stay";
}

TEST(TextureFileTest, APictureDrawnByOneRendererIsDrawnByTheNextWithoutDecodingItAgain) {
    Testing::TempDir assets;
    const auto file = assets / "kept.png";
    SaveSolidPng(file, 120);
    auto texture = Texture::FromFile(file.string());
    ASSERT_NE(texture, nullptr);
    {
        HeadlessDisplay display(32, 32);
        // Declared after the display, so at the end of the block the cache is destroyed first,
        // while the renderer it was given still exists.
        TextureCache textures(display.renderer());
        ASSERT_NE(textures.Get(texture), nullptr);
        ASSERT_FALSE(texture->holdsPixels());
    }
    EXPECT_TRUE(texture->holdsPixels()) << "the pixels came back as the renderer went";
    // The count is taken after the first renderer has gone and before the second one starts, so
    // the equality below covers exactly the handing over from one to the other.
    const int decodes = Texture::decodes();
    HeadlessDisplay display(32, 32);
    TextureCache textures(display.renderer());
    ASSERT_NE(textures.Get(texture), nullptr);
    EXPECT_EQ(Texture::decodes(), decodes);
    EXPECT_FALSE(texture->holdsPixels()) << "held once, by the new renderer";
    ASSERT_NE(texture->surface(), nullptr);
    EXPECT_EQ(static_cast<const Uint8*>(texture->surface()->pixels)[0], 120);
}

namespace {

// A picture of `width` x `height` whose every pixel differs from its neighbours, with alpha
// or without (the decoder then gives another format, which is converted).
void SavePatternPng(const std::filesystem::path& file, int width, int height, bool alpha) {
    Engine::SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, width, height, alpha ? 32 : 24,
                                                            alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            SDL_Rect dot{x, y, 1, 1};
            // A step in x adds 37 and a step in y adds 11, neither a multiple of 256, so
            // neighbours differ in each channel. At x = 2, y = 1 the channels are 85, 156, 227 and
            // 298 & 255 = 42. For the 24-bit format SDL drops the alpha.
            const auto c = [&](int k) { return static_cast<Uint8>((x * 37 + y * 11 + k * 71) & 0xff); };
            SDL_FillRect(image.get(), &dot, SDL_MapRGBA(image->format, c(0), c(1), c(2), c(3)));
        }
    ASSERT_EQ(IMG_SavePNG(image.get(), file.c_str()), 0);
}

// The pixels of a texture, row by row without the padding.
std::string PixelsOf(SDL_Surface* surface) {
    std::string bytes;
    // Rows are copied one at a time because the pitch may exceed the width in bytes, and what lies
    // in the padding is undefined. The surface must have four bytes per pixel.
    for (int y = 0; y < surface->h; ++y)
        bytes.append(static_cast<const char*>(surface->pixels) + y * surface->pitch, static_cast<std::size_t>(surface->w) * 4);
    return bytes;
}

class PrefetchTest : public ::testing::Test {
protected:
    // The directory member is already constructed when this body runs, and the destructor's body
    // resets the root before the directory is destroyed.
    PrefetchTest() { Resources::SetRoot(assets.path()); }
    ~PrefetchTest() override { Resources::ResetRoot(); }
    // With a single hardware thread no picture is expected to be decoded ahead.
    // hardware_concurrency() may also return 0 when the number is unknown, and that counts the
    // same way.
    static std::size_t Started(std::size_t count) { return std::thread::hardware_concurrency() > 1 ? count : 0; }
    Testing::TempDir assets;
};

TEST_F(PrefetchTest, PicturesDecodedAheadAreTheSamePixelsAndDecodedOnce) {
    struct Case {
        const char* name;
        int width, height;
        bool alpha;
    };
    const Case cases[] = {{"big", 301, 157, true}, {"small", 3, 5, true}, {"opaque", 64, 33, false}};
    std::vector<std::string> paths;
    std::map<std::string, std::string> expected;
    for (const Case& c : cases) {
        SavePatternPng(assets / (std::string(c.name) + ".png"), c.width, c.height, c.alpha);
        auto plain = Texture::FromFile((assets / (std::string(c.name) + ".png")).string());
        ASSERT_NE(plain, nullptr);
        expected[c.name] = PixelsOf(plain->surface());
        // Changed on disk since: the plain decode is not the one used below.
        std::filesystem::last_write_time(assets / (std::string(c.name) + ".png"),
                                         std::filesystem::last_write_time(assets / (std::string(c.name) + ".png")) +
                                             std::chrono::seconds(3));
        paths.push_back(c.name);
    }
    paths.push_back("missing");
    const int before = Texture::decodes();
    Texture::Prefetch(paths);
    Texture::Prefetch(paths);  // the same pictures again: already on their way
    // Three, although seven or more names were not needed to get there: two calls with four names
    // each give neither a second entry for a picture nor one for the missing file.
    EXPECT_EQ(Texture::prefetched(), Started(3));
    std::vector<std::shared_ptr<Texture>> held;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Texture::FromFile((assets / (std::string(c.name) + ".png")).string());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), c.width);
        EXPECT_EQ(texture->height(), c.height);
        // Compared inside EXPECT_TRUE so that a failure doesn't print the bytes: the big picture
        // alone has 301 * 157 * 4 = 189028 of them.
        EXPECT_TRUE(PixelsOf(texture->surface()) == expected[c.name]) << "not the pixels of a plain decode";
        // Holding the textures keeps the pictures in use until the end, which is what the last
        // Prefetch below relies on.
        held.push_back(texture);
    }
    EXPECT_EQ(Texture::prefetched(), 0u);
    // The sum is the same with or without a second thread: a picture is decoded either ahead or in
    // FromFile, but not in both, and the missing one adds nothing.
    EXPECT_EQ(Texture::decodes(), before + 3) << "each picture decoded once";
    Texture::Prefetch(paths);
    EXPECT_EQ(Texture::prefetched(), 0u) << "pictures in use are not decoded again";
}

TEST_F(PrefetchTest, APictureChangedOrBrokenSinceItsPrefetchIsReadAsItIsNow) {
    SaveSolidPng(assets / "pet.png", 40);
    std::ofstream(assets / "broken.png", std::ios::binary) << "not a picture at all";
    Texture::Prefetch({"pet", "broken"});
    // The file is replaced while its prefetch may be waiting, running or done. In each case the
    // load below must notice that the file has changed and give 220, not 40.
    SaveSolidPng(assets / "pet.png", 220);
    std::filesystem::last_write_time(assets / "pet.png", std::filesystem::last_write_time(assets / "pet.png") +
                                                             std::chrono::seconds(5));
    auto pet = Texture::FromFile((assets / "pet.png").string());
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(static_cast<const Uint8*>(pet->surface()->pixels)[0], 220);

    // The capture begins after the prefetch was started and the good picture loaded, so the single
    // line expected is the one for the broken file.
    Testing::ConsoleCapture console;
    EXPECT_EQ(Texture::FromFile((assets / "broken.png").string()), nullptr);
    ASSERT_EQ(console.lines().size(), 1u) << "reported once";
    EXPECT_TRUE(console.Contains((assets / "broken.png").string()));
    EXPECT_EQ(Texture::prefetched(), 0u);
}

class SheetFileTest : public PrefetchTest {
protected:
    void WriteSheet(const std::string& text, int secondsLater) {
        const auto file = assets / "pet.sheet.json";
        // The stream is a temporary and closes at the end of this statement. Were it still open,
        // its last write could come after the time is set and overwrite it.
        std::ofstream(file, std::ios::trunc) << text;
        // A file written again within the clock's tick can keep its time: move it on.
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(secondsLater));
    }
    // Each sprite becomes one line of text, name and rectangle, so a whole sheet is compared in
    // one expectation and a failure prints something readable.
    static std::vector<std::string> Cut(const std::vector<std::shared_ptr<Sprite>>& sprites) {
        std::vector<std::string> cut;
        for (const auto& sprite : sprites)
            cut.push_back(fmt::format("{} {} {} {} {}", sprite->name(), sprite->rect().x, sprite->rect().y,
                                      sprite->rect().width, sprite->rect().height));
        return cut;
    }
    Testing::ConsoleCapture console;
};

TEST_F(SheetFileTest, ADescriptionIsReadOnceAndAgainWhenItsFileChanges) {
    SaveSolidPng(assets / "pet.png", 50);
    WriteSheet(R"({"sprites": [{"name": "a", "x": 0, "y": 0, "width": 4, "height": 4}]})", 1);
    const int before = Sprite::sheetReads();
    auto first = Sprite::LoadAll("pet");
    auto second = Sprite::LoadAll("pet");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Sprite::sheetReads(), before + 1);
    EXPECT_EQ(Cut(*second), (std::vector<std::string>{"a 0 0 4 4"}));
    // These are shared pointers, so the check is about identity: what is shared between loads is
    // the description that was read, not the sprites made from it.
    EXPECT_NE(first->front(), second->front()) << "each load has sprites of its own, as before";

    // Another size, then the same size at another time: each is read anew.
    WriteSheet(R"({"sprites": [{"name": "a", "x": 4, "y": 0, "width": 4, "height": 4},
                               {"name": "b", "x": 0, "y": 4, "width": 8, "height": 4}]})", 2);
    EXPECT_EQ(Cut(*Sprite::LoadAll("pet")), (std::vector<std::string>{"a 4 0 4 4", "b 0 4 8 4"}));
    WriteSheet(R"({"sprites": [{"name": "a", "x": 2, "y": 0, "width": 4, "height": 4},
                               {"name": "b", "x": 0, "y": 2, "width": 8, "height": 4}]})", 3);
    // The text has exactly the length of the one before, with just two digits changed, so the
    // file's time is the only outward sign that it was rewritten.
    EXPECT_EQ(Cut(*Sprite::LoadAll("pet")), (std::vector<std::string>{"a 2 0 4 4", "b 0 2 8 4"}));
    // Four loads and three reads: the second load was the one served from the kept description.
    EXPECT_EQ(Sprite::sheetReads(), before + 3);
}

TEST_F(SheetFileTest, EveryLoadReportsTheSpritesItSkipsAndAFileThatIsNoSheet) {
    SaveSolidPng(assets / "pet.png", 50);
    // The first sprite ends at x = 6 + 4 = 10 in an image 8 pixels wide, and the second has no
    // name. The good one comes last, so skipping must carry on and not end the load.
    WriteSheet(R"({"sprites": [{"name": "out", "x": 6, "y": 0, "width": 4, "height": 4},
                               {"x": 0, "y": 0, "width": 2, "height": 2},
                               {"name": "ok", "x": 0, "y": 0, "width": 2, "height": 2}]})", 1);
    for (int load = 0; load < 2; ++load) {
        // Without this the second round would find the messages of the first and pass even if a
        // repeated load said nothing.
        console.Clear();
        auto sprites = Sprite::LoadAll("pet");
        ASSERT_TRUE(sprites);
        EXPECT_EQ(Cut(*sprites), (std::vector<std::string>{"ok 0 0 2 2"}));
        EXPECT_TRUE(console.Contains("sprite skipped: rectangle outside the image")) << "load " << load;
        EXPECT_TRUE(console.Contains("sprite skipped: [json.exception.out_of_range.403] key 'name' not found"))
            << "load " << load;
    }
    // This is valid JSON without a list of sprites, so the load as a whole fails, and it has to
    // say so the second time too.
    WriteSheet(R"({"frames": []})", 2);
    for (int load = 0; load < 2; ++load) {
        console.Clear();
        EXPECT_FALSE(Sprite::LoadAll("pet"));
        EXPECT_TRUE(console.Contains("not a sprite sheet description")) << "load " << load;
    }
}

class UnusedPictureTest : public Testing::DrawingTest {
protected:
    UnusedPictureTest() : DrawingTest(64, 48) {}
};

TEST_F(UnusedPictureTest, APictureNotDrawnForLongIsLetGoAndReadAgainFromItsFileWhenDrawnAgain) {
    Testing::TempDir assets;
    SaveSolidPng(assets / "far.png", 200);
    AddCamera(true, 10.0f, {0, 0, 0, 1}).orthographicSize = 1;
    auto& object = World::Current().CreateObject("far");
    auto& drawn = object.AddComponent<SpriteRenderer>();
    auto texture = Texture::FromFile((assets / "far.png").string());
    ASSERT_NE(texture, nullptr);
    // The sprite and the local variable both hold the texture for the whole test, so what is let
    // go later is the pixels and the renderer's copy, not the Texture object. At 4 texels per unit
    // the picture is 2 units high and fills the view.
    drawn.SetSprite(std::make_shared<Sprite>("far", texture, Rect{0, 0, 8, 8}, Vector2{0.5f, 0.5f}, 4.0f));
    DrawFrames(2);
    ASSERT_EQ(renderer.textures().size(), 1u);
    EXPECT_EQ(Frame().At(32, 24), (Testing::Rgba{200, 0, 0, 255}));

    object.SetActive(false);
    // The hidden object's picture goes unused for 240 frames more than the limit, so the test
    // doesn't depend on the exact frame in which it is dropped.
    DrawFrames(static_cast<int>(TextureCache::kUnusedFrames) + 240);
    EXPECT_EQ(renderer.textures().size(), 0u) << "nothing of it is kept by the renderer";
    const int decodes = Texture::decodes();
    object.SetActive(true);
    // One frame has to be enough: the picture is read and shown in the very frame that asks for
    // it, with no blank frame in between, and at the cost of a single decode.
    DrawFrames(1);
    EXPECT_EQ(Frame().At(32, 24), (Testing::Rgba{200, 0, 0, 255}));
    EXPECT_EQ(Texture::decodes(), decodes + 1);
}

} // namespace
