// Playing a script's steps frame by frame: injected input, clock steps, pictures and dumps.
#include "mimbleton/ScriptPlayer.h"

#include "launch/LaunchOptions.h"
#include "mimbleton/SceneDump.h"

#include "engine/ads/MobileAds.h"
#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace App {
namespace {

// A step that can't be carried out is only reported; the script goes on with the next one.
void Note(const std::string& message) { Engine::Console::Report(Engine::LogLevel::Warning, "script", message); }

// Moves the clock on, but not past the game's last second: the script was checked before
// --now put the clock where it is.
void AdvanceClock(const ScriptStep& step) {
    Engine::Clock& clock = Engine::Clock::Main();
    constexpr std::int64_t kLastMicros = kLastUnixSecond * 1'000'000;
    // Never below zero: with the clock already past the last second, a negative room would turn
    // the clock back.
    const std::int64_t room = std::max<std::int64_t>(0, kLastMicros - clock.UnixMicroseconds());
    // Rounded to the nearest microsecond, not cut off: 1.5 seconds become 1500000.
    const auto wanted = static_cast<std::int64_t>(std::llround(step.x * 1e6));
    if (wanted <= room) {
        clock.AdvanceMicroseconds(wanted);
        return;
    }
    clock.AdvanceMicroseconds(room);
    Note("line " + std::to_string(step.line) + ": advance-clock stops at the game's last second, " +
         std::to_string(kLastUnixSecond));
}

// Names from the root down, such as "Menu/Play/Button"; each parent is put in front on the way up.
std::string PathOf(const Engine::GameObject& object) {
    std::string path = object.name();
    for (const Engine::GameObject* up = object.parent(); up; up = up->parent()) path = up->name() + "/" + path;
    return path;
}

// The end must match whole names: "Play/Button" fits "Menu/Play/Button", but "Button" does not fit
// "Menu/BigButton", where the character before the match is "g" and not a slash. An empty end
// would fit everything, so it fits nothing.
bool EndsWithNames(const std::string& path, const std::string& end) {
    if (end.empty() || path.size() < end.size() || path.compare(path.size() - end.size(), end.size(), end) != 0)
        return false;
    return path.size() == end.size() || path[path.size() - end.size() - 1] == '/';
}

// The first active UI element, in scene order, whose path ends with the given names.
const Engine::RectTransform* FindControl(const Engine::GameObject& object, const std::string& end) {
    // Leaves out the whole branch, as nothing below an inactive or destroyed object can be
    // clicked.
    if (object.destroyed() || !object.activeInHierarchy()) return nullptr;
    if (const auto* rect = object.GetComponent<Engine::RectTransform>(); rect && EndsWithNames(PathOf(object), end))
        return rect;
    // A parent is tried before its children, and the children in their order, so the first match
    // is the same on every run over the same tree.
    for (const auto& child : object.children())
        if (const auto* found = FindControl(*child, end)) return found;
    return nullptr;
}

} // namespace

ScriptPlayer::ScriptPlayer(Engine::Runtime& runtime, std::vector<ScriptStep> steps, ScriptHooks hooks)
    : runtime_(runtime), steps_(std::move(steps)), hooks_(std::move(hooks)) {}

void ScriptPlayer::BeforeUpdate() {
    // A tap's release goes in the frame after its press.
    for (Engine::Vector2 point : std::exchange(releases_, {})) injector_.MouseUp(0, point);
    // The exchange empties the list before the due steps run, so a key pressed below waits in it
    // until the next frame.
    for (std::int32_t key : std::exchange(releaseKeys_, {})) injector_.KeyUp(key);
    // The steps due are judged by game time. The small margin lets a step start on its frame even
    // when the summed frame times fall just short of it through rounding, and several due steps
    // run in one frame.
    elapsed_ = Engine::Time::Main().time();
    while (next_ < steps_.size() && steps_[next_].at <= elapsed_ + 1e-9) Run(steps_[next_++]);
}

void ScriptPlayer::Present() {
    // Run queues only screenshots and dumps here, so whatever is not a screenshot is a dump.
    for (const ScriptStep* step : std::exchange(afterDraw_, {})) {
        if (step->action == ScriptAction::Screenshot) runtime_.Capture(step->text);
        else WriteSceneDump(runtime_.world(), step->text);
    }
}

Engine::Vector2 ScriptPlayer::CanvasToScreen(Engine::Vector2 canvas) const {
    // Script points count from the top left, as screenshots do; the layout's y grows upwards.
    for (const Engine::Canvas* root : runtime_.world().FindObjectsOfType<Engine::Canvas>()) {
        if (!root->isRootCanvas()) continue;
        // For a rect with y -400 and height 800, a script point 50 below the top lands at -400 +
        // 800 - 50 = 350 in the layout.
        const Engine::RectFrame frame = root->rootFrame();
        return frame.ToScreen({frame.rect.x + canvas.x, frame.rect.y + frame.rect.height - canvas.y});
    }
    // Without a root canvas, a canvas pixel counts as a screen pixel, and only y is turned over.
    return {canvas.x, static_cast<float>(Engine::Screen::height()) - canvas.y};
}

// Remembers the point, so that the release in the next frame lands exactly where the press did.
void ScriptPlayer::Press(Engine::Vector2 screen) {
    injector_.MouseDown(0, screen);
    releases_.push_back(screen);
}

void ScriptPlayer::Click(const ScriptStep& step) {
    Engine::World& world = runtime_.world();
    // The active scene comes first, so its control wins over one with the same path end in the
    // persistent scene.
    for (const Engine::Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (const auto& root : scene->roots())
            if (const auto* rect = FindControl(*root, step.text)) {
                const Engine::Rect area = rect->screenRect();
                // Pressed at its middle, through the same input as a tap: a control from x 100
                // with width 40 is touched at 120.
                Press({area.x + area.width / 2, area.y + area.height / 2});
                return;
            }
    Note("line " + std::to_string(step.line) + ": nothing active to click at '" + step.text + "'");
}

void ScriptPlayer::Run(const ScriptStep& step) {
    switch (step.action) {
    case ScriptAction::Click: Click(step); break;
    case ScriptAction::Tap: Press(CanvasToScreen({static_cast<float>(step.x), static_cast<float>(step.y)})); break;
    case ScriptAction::Key:
        injector_.KeyDown(step.key);
        releaseKeys_.push_back(step.key);
        break;
    case ScriptAction::Type: injector_.Text(step.text); break;
    case ScriptAction::Pause: runtime_.loop().SetPaused(true); break;
    case ScriptAction::Resume: runtime_.loop().SetPaused(false); break;
    case ScriptAction::AdvanceClock: AdvanceClock(step); break;
    case ScriptAction::Screenshot:
        // This frame is drawn in its drawing phase, as if every frame were.
        runtime_.loop().RequestDraw();
        // The pointer stays good until Present because steps_ is not changed after the
        // constructor.
        afterDraw_.push_back(&step);
        break;
    case ScriptAction::Dump: afterDraw_.push_back(&step); break;
    case ScriptAction::TapPet: {
        // Calling an empty std::function throws, so a missing hook is treated as no pet found.
        auto where = hooks_.petScreenPosition ? hooks_.petScreenPosition(step.petId) : std::nullopt;
        if (where) Press(*where);
        else Note("line " + std::to_string(step.line) + ": no pet " + std::to_string(step.petId) + " to touch");
        break;
    }
    case ScriptAction::Quit:
        if (hooks_.quit) hooks_.quit();
        break;
    case ScriptAction::CloseAd:
        // As the player pressing the advert's close button: a video closed early pays nothing.
        if (!Engine::Ads::MobileAds::CloseShownAd())
            Note("line " + std::to_string(step.line) + ": no advert on the screen to close");
        break;
    }
}

} // namespace App
