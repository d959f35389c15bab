// Clips as data: the file format and its checks, interpolation of number keys, stepped
// sprite keys resolved from a sheet, and poses written to an object and its children.
#include "AnimationTestSupport.h"

#include "engine/animation/AnimationPose.h"
#include "engine/resource/Resources.h"

#include <fstream>

namespace {

using namespace AnimationTesting;
using Engine::AnimatedProperty;
using Engine::AnimationClip;
using Engine::AnimationCurve;
using Engine::AnimationPose;

// A 4x2 RGBA image, cut into sprites "a" and "b" by the sheet below.
constexpr unsigned char kSheetPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x7f, 0xa8, 0x7d, 0x63, 0x00,
    0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x19, 0x33,
    0xa0, 0x0b, 0x00, 0x00, 0x0f, 0x21, 0x0f, 0xf1, 0x04, 0x37, 0xc6, 0x9f, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// The two sprites are the left and right halves of the image, 2 by 2 pixels each. No "c" is
// listed, which a test below relies on.
constexpr const char* kSheet = R"({"sprites": [{"name": "a", "x": 0, "y": 0, "width": 2, "height": 2},
                                             {"name": "b", "x": 2, "y": 0, "width": 2, "height": 2}]})";

// Gives each test a temporary folder as the resource root, so clips and sheets are loaded through
// the ordinary resource paths. Console output is captured for the checks on reports.
class ClipFiles : public Testing::EngineTest {
protected:
    // The old root is saved in the initialiser list, before the body replaces it. The root is
    // shared by the whole process, so the destructor has to put it back or later tests would look
    // in a deleted folder.
    ClipFiles() : previousRoot_(Engine::Resources::root()) { Engine::Resources::SetRoot(dir.path()); }
    ~ClipFiles() override { Engine::Resources::SetRoot(previousRoot_); }

    // Creates the folders on the way, since tests write to paths such as Anim/Hop. Binary mode
    // matters for the image: its bytes include line-end values that a text stream may change on
    // some platforms.
    void Write(const std::string& relative, const void* bytes, std::size_t size) {
        auto file = dir / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    void Write(const std::string& relative, const std::string& text) { Write(relative, text.data(), text.size()); }

    Testing::TempDir dir;
    Testing::ConsoleCapture console;

private:
    std::filesystem::path previousRoot_;
};

TEST_F(ClipFiles, LoadsEveryFieldOfAValidFile) {
    // The scale keys and the events are deliberately out of time order, so the checks below can
    // see that loading sorts them.
    Write("Anim/Hop.anim.json", R"({
        "length": 2, "wrapMode": "Loop",
        "curves": [
            {"path": "Body", "property": "localScale", "keys": [{"time": 2, "value": [2, 2, 2]}, {"time": 0, "value": [1, 1, 1]}]},
            {"property": "color", "keys": [{"time": 1, "value": [1, 0, 0, 0.5]}]}
        ],
        "events": [{"time": 1.5, "function": "AnimationEnd"}, {"time": 0.5, "function": "KeyFrame", "parameter": "Up"}]
    })");
    auto clip = AnimationClip::Load("Anim/Hop");
    ASSERT_NE(clip, nullptr);
    // The file gives no name, so the clip takes the last part of its path.
    EXPECT_EQ(clip->name(), "Hop");
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
    EXPECT_EQ(clip->wrapMode(), Engine::WrapMode::Loop);
    ASSERT_EQ(clip->curves().size(), 2u);
    const auto& scale = clip->curves()[0];
    EXPECT_EQ(scale.path(), "Body");
    EXPECT_EQ(scale.property(), AnimatedProperty::LocalScale);
    EXPECT_FLOAT_EQ(scale.keys().front().time, 0.0f);  // put in time order
    EXPECT_EQ(clip->curves()[1].path(), "");
    ASSERT_EQ(clip->events().size(), 2u);
    // The event at 0.5 comes first although the file lists it second.
    EXPECT_EQ(clip->events()[0].function, "KeyFrame");
    EXPECT_EQ(clip->events()[0].parameter, "Up");
    EXPECT_EQ(clip->events()[1].parameter, "");
    EXPECT_TRUE(console.lines().empty());
    // Comes after the check for an empty console, so anything reported about the missing file
    // can't disturb that check.
    EXPECT_EQ(AnimationClip::Load("Anim/Missing"), nullptr);
}

// One bad clip text and what its report must say. The label becomes part of the test's name, so
// GoogleTest wants it unique and free of spaces and punctuation.
struct MalformedCase {
    const char* label;
    const char* json;
    const char* fault;  // a fragment of the report
};

class MalformedClip : public ::testing::TestWithParam<MalformedCase> {};

// Parse takes the text directly, so no files are needed. Exactly one line is expected, so a bad
// clip must not set off a string of follow-up errors.
TEST_P(MalformedClip, LoadsAsNothingAndSaysWhere) {
    Testing::ConsoleCapture console;
    EXPECT_EQ(AnimationClip::Parse(GetParam().json, "clip", "Bad.anim.json"), nullptr);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0].first, Engine::LogLevel::Error);
    EXPECT_TRUE(console.Contains("Bad.anim.json")) << console.lines()[0].second;
    EXPECT_TRUE(console.Contains(GetParam().fault)) << console.lines()[0].second;
}

// Faults inside lists are reported by their place, counted from zero: the "x" in [1, "x", 1] is
// curves[0].keys[0].value[1]. Times must lie between 0 and the clip's length, so with a length of
// 1 both 1.5 and -0.1 are outside. Each row becomes a separate test, named by the function at the
// end.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedClip,
    ::testing::Values(
        MalformedCase{"NotJson", "{length: 1", "not valid JSON"},
        MalformedCase{"NotAnObject", "[1, 2]", "not a JSON object"},
        MalformedCase{"NoLength", "{}", "length: missing"},
        MalformedCase{"LengthText", R"({"length": "1"})", "length: expected a number"},
        MalformedCase{"NegativeLength", R"({"length": -1})", "length: must not be negative"},
        MalformedCase{"UnknownWrap", R"({"length": 1, "wrapMode": "PingPong"})", "wrapMode"},
        MalformedCase{"NameNumber", R"({"length": 1, "name": 3})", "name: expected a string"},
        MalformedCase{"CurvesNotArray", R"({"length": 1, "curves": {}})", "curves: expected an array"},
        MalformedCase{"UnknownProperty", R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0, "value": [1]}]}]})",
                      "curves[0].property"},
        MalformedCase{"NoKeys", R"({"length": 1, "curves": [{"property": "localScale", "keys": []}]})",
                      "curves[0].keys: a curve needs at least one key"},
        MalformedCase{"ShortVector", R"({"length": 1, "curves": [{"property": "localPosition", "keys": [{"time": 0, "value": [1, 2]}]}]})",
                      "curves[0].keys[0].value: localPosition takes 3 numbers"},
        MalformedCase{"ShortColour", R"({"length": 1, "curves": [{"property": "color", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})",
                      "color takes 4 numbers"},
        MalformedCase{"ValueText", R"({"length": 1, "curves": [{"property": "localScale", "keys": [{"time": 0, "value": [1, "x", 1]}]}]})",
                      "curves[0].keys[0].value[1]: expected a number"},
        MalformedCase{"KeyPastEnd", R"({"length": 1, "curves": [{"property": "localScale", "keys": [{"time": 1.5, "value": [1, 1, 1]}]}]})",
                      "curves[0].keys[0].time: outside the clip's length"},
        MalformedCase{"PathNumber", R"({"length": 1, "curves": [{"path": 1, "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})",
                      "curves[0].path: expected a string"},
        MalformedCase{"SpriteKeyWithoutSheet", R"({"length": 1, "curves": [{"property": "sprite", "keys": [{"time": 0, "sprite": "a"}]}]})",
                      "curves[0].keys[0].sheet: missing"},
        MalformedCase{"EventWithoutFunction", R"({"length": 1, "events": [{"time": 0}]})", "events[0].function: missing"},
        MalformedCase{"EventEmptyFunction", R"({"length": 1, "events": [{"time": 0, "function": ""}]})",
                      "events[0].function: must not be empty"},
        MalformedCase{"EventBeforeStart", R"({"length": 1, "events": [{"time": -0.1, "function": "KeyFrame"}]})",
                      "events[0].time: outside"},
        MalformedCase{"ParameterNumber", R"({"length": 1, "events": [{"time": 0, "function": "KeyFrame", "parameter": 2}]})",
                      "events[0].parameter: expected a string"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(ClipFiles, SpriteKeysAreResolvedFromTheirSheetAndMissingOnesSkipped) {
    // The image and its sheet share the stem Sprites/pet, which is the name the keys use for the
    // sheet.
    Write("Sprites/pet.png", kSheetPng, sizeof kSheetPng);
    Write("Sprites/pet.sheet.json", kSheet);
    // Of these four keys the third names a sprite that isn't in the sheet and the fourth a sheet
    // that doesn't exist. Each is reported and left out, but the clip still loads with the other
    // two.
    Write("Anim/Blink.anim.json", R"({"length": 1, "curves": [{"path": "Face", "property": "sprite", "keys": [
        {"time": 0, "sheet": "Sprites/pet", "sprite": "a"},
        {"time": 0.5, "sheet": "Sprites/pet", "sprite": "b"},
        {"time": 0.7, "sheet": "Sprites/pet", "sprite": "c"},
        {"time": 0.9, "sheet": "Sprites/none", "sprite": "a"}]}]})");
    auto clip = AnimationClip::Load("Anim/Blink");
    ASSERT_NE(clip, nullptr);
    const auto& curve = clip->curves().at(0);
    ASSERT_EQ(curve.spriteKeys().size(), 2u);
    EXPECT_TRUE(console.Contains("no sprite 'c' in 'Sprites/pet'"));
    EXPECT_TRUE(console.Contains("no sprite 'a' in 'Sprites/none'"));
    // Stepped: a key holds until the next one.
    EXPECT_EQ(curve.SpriteAt(0.0f)->name(), "a");
    EXPECT_EQ(curve.SpriteAt(0.49f)->name(), "a");
    EXPECT_EQ(curve.SpriteAt(0.5f)->name(), "b");
    // The keys at 0.7 and 0.9 were dropped, so "b" from 0.5 holds to the end of the clip.
    EXPECT_EQ(curve.SpriteAt(1.0f)->name(), "b");
}

TEST(AnimationCurveTest, NumberKeysInterpolateLinearlyPerComponentAndHoldOutside) {
    auto curve = AnimationCurve::Numbers("", AnimatedProperty::Color,
                                         {{1.0f, {1, 0, 0, 1}}, {3.0f, {0, 1, 0.5f, 0}}, {4.0f, {0, 1, 0.5f, 0}}});
    // 2.5 is three quarters of the way from the key at 1 to the key at 3. Red falls from 1 to
    // 0.25, green rises to 0.75, blue reaches 0.75 of 0.5, which is 0.375, and alpha falls to
    // 0.25.
    const auto mid = curve.Evaluate(2.5f);
    EXPECT_FLOAT_EQ(mid[0], 0.25f);
    EXPECT_FLOAT_EQ(mid[1], 0.75f);
    EXPECT_FLOAT_EQ(mid[2], 0.375f);
    EXPECT_FLOAT_EQ(mid[3], 0.25f);
    // Before the first key and after the last one the curve holds that key's value and doesn't
    // extend the slope.
    EXPECT_EQ(curve.Evaluate(0.0f), (AnimationCurve::Value{1, 0, 0, 1}));
    EXPECT_EQ(curve.Evaluate(9.0f), (AnimationCurve::Value{0, 1, 0.5f, 0}));
}

// A small tree for poses: pet holds Body, and Body holds Face. Curve paths start below the root,
// so the face is "Body/Face". The members are initialised in the order they are declared, so world
// has to stay first, as the objects are created through it.
class PoseTest : public Testing::EngineTest {
protected:
    Engine::World& world = Engine::World::Current();
    Engine::GameObject& root = world.CreateObject("pet");
    Engine::GameObject& body = world.CreateObject("Body");
    Engine::GameObject& face = world.CreateObject("Face");

    PoseTest() {
        body.SetParent(&root, false);
        face.SetParent(&body, false);
    }
};

TEST_F(PoseTest, CurvesReachTheirChildrenAndColourEveryColourTarget) {
    auto texture = Engine::Texture::Solid(2, 2, Engine::Color::White());
    auto smile = std::make_shared<Engine::Sprite>("smile", texture, Engine::Rect{0, 0, 1, 1});
    auto frown = std::make_shared<Engine::Sprite>("frown", texture, Engine::Rect{1, 1, 1, 1});
    // Two components that take a colour and a sprite sit on the same object, and a curve must
    // reach both, not just the first one found.
    auto& first = face.AddComponent<Painted>();
    auto& second = face.AddComponent<Painted>();
    AnimationClip clip("Look", 1.0f);
    clip.AddCurve(AnimationCurve::Numbers("", AnimatedProperty::LocalEulerAngles, {{0, {0, 0, 0}}, {1, {0, 0, 90}}}));
    clip.AddCurve(AnimationCurve::Numbers("Body", AnimatedProperty::LocalScale, {{0, {1, 1, 1}}, {1, {3, 1, 1}}}));
    clip.AddCurve(AnimationCurve::Numbers("Body/Face", AnimatedProperty::Color, {{0, {1, 1, 1, 1}}, {1, {0, 0, 0, 0}}}));
    // The change to the frown is at 0.6, so the sample at 0.5 must still show the smile.
    clip.AddCurve(AnimationCurve::Sprites("Body/Face", {{0.0f, smile}, {0.6f, frown}}));
    clip.AddCurve(AnimationCurve::Numbers("Tail", AnimatedProperty::LocalPosition, {{0, {5, 5, 5}}}));  // no such child

    // Sample works out the values at a time, and Apply then writes them to the objects below the
    // root. Halfway through, the angle is 45 of 90 degrees, the x scale is 2 between 1 and 3, and
    // each colour part is 0.5. The curve for the absent Tail must not keep the others from being
    // applied.
    AnimationPose::Sample(clip, 0.5f).Apply(root);
    EXPECT_NEAR(root.transform().localEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_EQ(body.transform().localScale(), (Engine::Vector3{2, 1, 1}));
    for (auto* painted : {&first, &second}) {
        EXPECT_EQ(painted->color(), (Engine::Color{0.5f, 0.5f, 0.5f, 0.5f}));
        EXPECT_EQ(painted->sprite(), smile);
    }
    // Exactly the time of the second key, which already counts as reached.
    AnimationPose::Sample(clip, 0.6f).Apply(root);
    EXPECT_EQ(second.sprite(), frown);
}

TEST_F(PoseTest, BlendMixesFromACapturedPose) {
    body.transform().SetLocalPosition({10, 0, 0});
    AnimationClip clip("Slide", 1.0f);
    clip.AddCurve(AnimationCurve::Numbers("Body", AnimatedProperty::LocalPosition, {{0, {0, 4, 0}}}));
    // Records the object's present values for what the clip animates. It has to happen before
    // anything is applied, or the starting position would be lost.
    const auto from = AnimationPose::Capture(clip, root);
    // The weight is the share of the second pose: x is 0.75 of 10, which is 7.5, and y is 0.25 of
    // 4, which is 1.
    AnimationPose::Blend(from, AnimationPose::Sample(clip, 0.0f), 0.25f).Apply(root);
    EXPECT_EQ(body.transform().localPosition(), (Engine::Vector3{7.5f, 1, 0}));
}

} // namespace
