// The packaged resources as the build lays them out: every sheet, clip, controller and the
// music load through the engine's own loaders, under the names and sizes the game uses.
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/render/Sprite.h"
#include "engine/resource/Resources.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Engine;

// Points the resource loader at the built assets, then compares what it loads with tables of
// expected names, sizes, pivots and times. The constructor sets the root before a test body runs,
// so paths like "Sprites/UI" resolve there. Sprite tests go through Sheet(), which captures the
// console around the load and indexes the frames by name; the pixel checks then read the texture
// through Alpha(). Clip and controller tests load directly, stopping at a null result before they
// look inside it.
class AssetsTest : public Testing::EngineTest {
protected:
    AssetsTest() { Resources::SetRoot(MIMBLETON_BUILT_ASSETS); }

    // The sheet's sprites by name; fails the test when it does not load cleanly.
    std::map<std::string, std::shared_ptr<Sprite>> Sheet(const std::string& path) {
        // The capture has to exist before the load, or messages logged while loading would be
        // missed.
        Testing::ConsoleCapture console;
        std::map<std::string, std::shared_ptr<Sprite>> byName;
        auto sprites = Resources::LoadAll<Sprite>(path);
        EXPECT_TRUE(sprites.has_value()) << path;
        // A failed load leaves the map empty instead of ending the test here; the callers then
        // stop at their own lookup of a frame. Should two sprites share a name, the later one
        // replaces the earlier.
        if (sprites)
            for (const auto& sprite : *sprites) byName[sprite->name()] = sprite;
        // Calling front() on an empty list would be undefined, but gtest evaluates the streamed
        // message only when the check fails, that is, when there is at least one line.
        EXPECT_TRUE(console.lines().empty()) << path << ": " << console.lines().front().second;
        return byName;
    }
};

struct Frame {
    const char* name;
    int width;
    int height;
};

// One sheet's expectations. Pixels per unit and pivot are held once because they apply to all the
// frames listed for it; a sheet with mixed pivots would need more than one entry.
struct SheetCase {
    const char* path;
    float pixelsPerUnit;
    Vector2 pivot;
    std::vector<Frame> frames;
};

std::vector<Frame> Frames(std::initializer_list<const char*> names, int width, int height) {
    std::vector<Frame> frames;
    for (const char* name : names) frames.push_back({name, width, height});
    return frames;
}

// In sheet order, a row of the sheet to a line.
const std::vector<const char*> kSquirrelFrames = {
    "idle_0",   "idle_1",   "idle2_0", "idle2_1",
    "walk_0",   "walk_1",   "walk_2",  "walk_3",
    "run_0",    "run_1",    "run_2",   "run_3",
    "eat_0",    "eat_1",    "touch_0", "touch_1",
    "touch2_0", "touch2_1", "death_0", "death_1",
    "death_2"};

// Builds the table in code because the squirrel's names are shared with the pivot test and the
// icons share one size. The UI entry ends up with 23 frames: 16 written out and 7 icons.
std::vector<SheetCase> SheetCases() {
    std::vector<Frame> squirrel;
    for (const char* name : kSquirrelFrames) squirrel.push_back({name, 256, 256});
    std::vector<Frame> ui = {{"footer_bar", 640, 220},  {"button", 120, 120},      {"toggle_on", 120, 120},
                             {"video_button", 140, 140}, {"music_on", 80, 80},     {"music_off", 80, 80},
                             {"panel", 560, 360},        {"button_yes", 200, 80},  {"button_no", 200, 80},
                             {"button_plain", 240, 80},  {"input_frame", 440, 72}, {"label_panel", 220, 110},
                             {"gauge_back", 180, 16},    {"gauge_fill", 180, 16},  {"tap_ring", 128, 128},
                             {"day_plate", 420, 48}};
    for (const auto& icon : Frames({"icon_acorn", "icon_name", "icon_param", "icon_reset", "icon_tweet", "icon_center",
                                    "icon_ranking"},
                                   96, 96))
        ui.push_back(icon);
    // Pivots are fractions of the frame, with y = 0 at the bottom: the squirrel and the acorn are
    // placed by their feet, the rest by their centre. A 256-pixel squirrel frame at 256 pixels per
    // unit is one unit high, as is the 128-pixel acorn at 128. At 1 pixel per unit, a unit is a
    // pixel.
    return {
        {"Sprites/Squirrel", 256, {0.5f, 0.0f}, squirrel},
        {"Sprites/Acorn", 128, {0.5f, 0.0f}, {{"Acorn", 128, 128}}},
        {"Sprites/Field", 1024, {0.5f, 0.5f}, {{"Field", 1024, 1024}}},
        {"Sprites/Sky", 1, {0.5f, 0.5f}, {{"Sky", 640, 1136}}},
        {"Sprites/UI", 1, {0.5f, 0.5f}, ui},
        {"Sprites/DefaultTweetImage", 1, {0.5f, 0.5f}, {{"DefaultTweetImage", 600, 315}}},
    };
}

TEST_F(AssetsTest, EverySheetHasItsFramesAtTheirSizesAndPivots) {
    for (const auto& sheet : SheetCases()) {
        auto sprites = Sheet(sheet.path);
        // Looks up the expected names, so a sheet with additional frames still passes; a new frame
        // is checked here once it is added to the table.
        for (const auto& frame : sheet.frames) {
            SCOPED_TRACE(std::string(sheet.path) + ":" + frame.name);
            auto found = sprites.find(frame.name);
            // Must be fatal, since the next line dereferences the iterator. It ends the whole
            // test, so later sheets go unchecked until this one is complete.
            ASSERT_NE(found, sprites.end());
            const auto& sprite = *found->second;
            // Exact comparison works here because whole pixel counts of this size convert to float
            // without rounding.
            EXPECT_EQ(sprite.rect().width, static_cast<float>(frame.width));
            EXPECT_EQ(sprite.rect().height, static_cast<float>(frame.height));
            EXPECT_EQ(sprite.pixelsPerUnit(), sheet.pixelsPerUnit);
            EXPECT_EQ(sprite.pivot().x, sheet.pivot.x);
            EXPECT_EQ(sprite.pivot().y, sheet.pivot.y);
        }
    }
}

// Opacity of a pixel from the sprite's top-left corner; it may lie outside the sprite's
// rectangle (0 outside the image).
int Alpha(const Sprite& sprite, int x, int y) {
    const SDL_Surface* surface = sprite.texture()->surface();
    // Moves from sprite to image coordinates. For a frame whose rectangle starts at y = 0 and is
    // 256 high, asking for y = 256 reads image row 256, the first row of the cell below.
    x += static_cast<int>(sprite.rect().x);
    y += static_cast<int>(sprite.rect().y);
    // The bounds are those of the whole image, not of the sprite, which is what lets a caller look
    // at neighbouring cells.
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
    // The pitch is in bytes and may include padding, so the row is found with a byte pointer
    // before the cast to pixels. That cast expects four bytes per pixel.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b, &a);
    return a;
}

// A sprite whose pivot is its bottom middle must stand on it: something solid on the
// bottom row near the middle, nothing on the other three edges (nothing is cut off), and
// nothing on the row below its rectangle (nothing sinks under the ground into the frame
// or the empty cell below; frames touch, so the edges above and beside are theirs).
void ExpectStandsOnItsPivot(const Sprite& sprite) {
    const int width = static_cast<int>(sprite.rect().width);
    const int height = static_cast<int>(sprite.rect().height);
    int edge = 0;
    int outside = 0;
    for (int x = 0; x < width; ++x) edge = std::max(edge, Alpha(sprite, x, 0));
    // These columns include the bottom row, so the two bottom corners have to be empty as well.
    // The maximum is compared with 0 below, so even a single pixel of alpha 1 fails.
    for (int y = 0; y < height; ++y) edge = std::max({edge, Alpha(sprite, 0, y), Alpha(sprite, width - 1, y)});
    for (int x = 0; x < width; ++x) outside = std::max(outside, Alpha(sprite, x, height));
    EXPECT_EQ(edge, 0) << "drawn up to the top, left or right edge";
    EXPECT_EQ(outside, 0) << "drawn below the bottom edge";
    bool grounded = false;
    // Searches the middle half: columns 64 to 191 of a 256-pixel frame, 32 to 95 of the acorn.
    // Requiring more than 200 of 255 keeps a faint, blended edge from counting as ground contact.
    for (int x = width / 4; x < width * 3 / 4; ++x) grounded = grounded || Alpha(sprite, x, height - 1) > 200;
    EXPECT_TRUE(grounded) << "nothing stands on the bottom edge near the middle";
}

TEST_F(AssetsTest, TheSquirrelAndTheAcornStandOnTheBottomMiddleOfTheirFrames) {
    auto squirrel = Sheet("Sprites/Squirrel");
    for (const char* name : kSquirrelFrames) {
        SCOPED_TRACE(name);
        // Without this check operator[] would insert a null pointer for a missing name and the
        // next line would dereference it.
        ASSERT_TRUE(squirrel.count(name));
        ExpectStandsOnItsPivot(*squirrel[name]);
    }
    auto acorn = Sheet("Sprites/Acorn");
    ASSERT_TRUE(acorn.count("Acorn"));
    ExpectStandsOnItsPivot(*acorn["Acorn"]);
}

// Expected timing of one clip, in seconds. Where a frame rate is given, the length must also equal
// the number of sprite keys divided by that rate.
struct ClipCase {
    const char* path;
    WrapMode wrapMode;
    float length;
    float framesPerSecond;  // of the sprite keys; 0 when the clip has none or times them freely
};

TEST_F(AssetsTest, EveryClipLoadsWithItsWrapModeLengthAndFrameRate) {
    // Lengths of evenly timed clips are written as frames over rate: run has 4 frames at 12 per
    // second, so 4/12, and eat has 2 at 6. Changing a rate means changing both columns.
    const std::vector<ClipCase> cases = {
        {"Animations/Squirrel/idle", WrapMode::Loop, 1.0f, 2},
        {"Animations/Squirrel/idle2", WrapMode::Loop, 1.0f, 2},
        {"Animations/Squirrel/walk", WrapMode::Loop, 0.5f, 8},
        {"Animations/Squirrel/run", WrapMode::Loop, 4.0f / 12, 12},
        {"Animations/Squirrel/eat", WrapMode::Loop, 2.0f / 6, 6},
        {"Animations/Squirrel/touch", WrapMode::Once, 0.8f, 0},
        {"Animations/Squirrel/touch2", WrapMode::Once, 0.8f, 0},
        {"Animations/Squirrel/death", WrapMode::Once, 2.5f, 0},
        {"Animations/TapEffect/Tap", WrapMode::Once, 0.4f, 0},
        {"Animations/Dialog/Open", WrapMode::Once, 0.25f, 0},
        {"Animations/Dialog/Close", WrapMode::Once, 0.2f, 0},
        {"Animations/Dialog/Idle", WrapMode::Loop, 1.0f, 0},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.path);
        Testing::ConsoleCapture console;  // a sprite key naming a missing frame is reported
        auto clip = Resources::Load<AnimationClip>(expected.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(console.lines().empty()) << console.lines().front().second;
        EXPECT_EQ(clip->wrapMode(), expected.wrapMode);
        EXPECT_NEAR(clip->length(), expected.length, 1e-3f);
        // Clips with rate 0 are done at this point; their keys are not held to an even spacing.
        if (expected.framesPerSecond <= 0) continue;
        for (const auto& curve : clip->curves()) {
            if (curve.property() != AnimatedProperty::Sprite) continue;
            EXPECT_EQ(curve.path(), "Body");
            const auto& keys = curve.spriteKeys();
            ASSERT_FALSE(keys.empty());
            // Key i belongs at i / rate. For walk at 8 per second that gives 0, 0.125, 0.25 and
            // 0.375.
            for (std::size_t i = 0; i < keys.size(); ++i)
                EXPECT_NEAR(keys[i].time, static_cast<float>(i) / expected.framesPerSecond, 1e-3f);
            // The clip must run one frame past its last key, or the last picture would be cut
            // short when it loops. For walk, 4 / 8 = 0.5 while the last key is at 0.375.
            EXPECT_NEAR(static_cast<float>(keys.size()) / expected.framesPerSecond, clip->length(), 1e-3f);
        }
    }
}

TEST_F(AssetsTest, OnceSquirrelClipsShowEveryFrameOfTheirActAndEndByThemselves) {
    const std::map<std::string, std::vector<std::string>> acts = {
        {"touch", {"touch_0", "touch_1"}},
        {"touch2", {"touch2_0", "touch2_1"}},
        {"death", {"death_0", "death_1", "death_2"}},
    };
    for (const auto& [name, frames] : acts) {
        SCOPED_TRACE(name);
        auto clip = Resources::Load<AnimationClip>("Animations/Squirrel/" + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->loops());
        EXPECT_GT(clip->length(), 0.0f);
        std::vector<std::string> shown;
        // Collects distinct names, so a clip may return to a frame several times and still pass.
        for (const auto& curve : clip->curves())
            for (const auto& key : curve.spriteKeys())
                if (std::find(shown.begin(), shown.end(), key.sprite->name()) == shown.end())
                    shown.push_back(key.sprite->name());
        // Sorted because the keys may show the frames in any order; the expected lists are already
        // in alphabetical order. Equality then catches both a missing frame and one borrowed from
        // another act.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, frames);
    }
}

TEST_F(AssetsTest, CloseAndTapRaiseTheirEndEventExactlyAtTheirEnd) {
    for (const char* path : {"Animations/Dialog/Close", "Animations/TapEffect/Tap"}) {
        SCOPED_TRACE(path);
        auto clip = Resources::Load<AnimationClip>(path);
        ASSERT_NE(clip, nullptr);
        // Exactly one event is required, so nothing is raised earlier in the clip and back() has
        // an element to return.
        ASSERT_EQ(clip->events().size(), 1u);
        EXPECT_EQ(clip->events().back().function, "AnimationEnd");
        // Compared without a tolerance, unlike the lengths above: the event has to sit on the very
        // end of the clip.
        EXPECT_EQ(clip->events().back().time, clip->length());
    }
    auto open = Resources::Load<AnimationClip>("Animations/Dialog/Open");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->events().empty()) << "the dialog must not close while it opens";
}

TEST_F(AssetsTest, TapFadesOutAsItGrows) {
    auto tap = Resources::Load<AnimationClip>("Animations/TapEffect/Tap");
    ASSERT_NE(tap, nullptr);
    std::map<AnimatedProperty, const AnimationCurve*> curves;
    for (const auto& curve : tap->curves()) {
        EXPECT_EQ(curve.path(), "");
        // Keyed by property alone, so a second curve for the same property would replace the
        // first. The map borrows pointers and does not own the curves.
        curves[curve.property()] = &curve;
    }
    // Both must be present before the lookups below, because operator[] would add a null pointer
    // for an absent property.
    ASSERT_TRUE(curves.count(AnimatedProperty::LocalScale) && curves.count(AnimatedProperty::Color));
    // Component 0 is the x scale, which grows from 0.3 to 1.2; component 3 of the colour is its
    // alpha, which falls from 1 to 0 over the same time.
    EXPECT_NEAR(curves[AnimatedProperty::LocalScale]->Evaluate(0)[0], 0.3f, 1e-4f);
    EXPECT_NEAR(curves[AnimatedProperty::LocalScale]->Evaluate(tap->length())[0], 1.2f, 1e-4f);
    EXPECT_NEAR(curves[AnimatedProperty::Color]->Evaluate(0)[3], 1.0f, 1e-4f);
    EXPECT_NEAR(curves[AnimatedProperty::Color]->Evaluate(tap->length())[3], 0.0f, 1e-4f);
}

TEST_F(AssetsTest, TheDialogControllerStartsIdleAndHasItsOpenAndCloseStates) {
    Testing::ConsoleCapture console;
    auto controller = Resources::Load<AnimatorController>("Animations/Dialog/Dialog");
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(console.lines().empty());
    ASSERT_TRUE(controller->defaultState().has_value());
    // The default state is an index into states(), hence the check that it has a value before it
    // is used.
    EXPECT_EQ(controller->states()[*controller->defaultState()].name, "Idle");
    for (const char* state : {"Idle", "Open", "Close"}) {
        SCOPED_TRACE(state);
        auto index = controller->FindState(state);
        ASSERT_TRUE(index.has_value());
        ASSERT_NE(controller->states()[*index].clip, nullptr);
        // Beyond having a clip, a state must have the one bearing its own name, so swapped Open
        // and Close clips would be caught.
        EXPECT_EQ(controller->states()[*index].clip->name(), state);
    }
}

TEST_F(AssetsTest, TheBackgroundMusicIsThere) {
    auto music = Resources::Load<AudioClip>("Audio/BGM");
    ASSERT_NE(music, nullptr);
    // Twenty seconds of quiet Vorbis run to well over this.
    EXPECT_GT(std::filesystem::file_size(music->file()), 20'000u);
}

} // namespace
