// The cost of one frame with the renderer drawing headless at 640x1136 (the real frame
// loop, Draw and Present): scenes of moving sprites of growing size, and a frame of
// routines that each wait a frame in a loop. The empty frame is the baseline.
#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/HeadlessDisplay.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasPass.h"
#include "support/KeepingReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace Engine;

constexpr std::int64_t kSpriteCounts[] = {10, 100, 1000};
constexpr std::int64_t kRoutines = 100;
constexpr float kFrame = 1.0f / 60.0f;

// Sways its object left and right in game time.
class Mover : public Component {
public:
    explicit Mover(float phase) : phase_(phase) {}

protected:
    void Start() override { home_ = gameObject().transform().localPosition(); }
    void Update() override {
        const float sway = 40.0f * std::sin(static_cast<float>(Time::Main().time()) * 2.0f + phase_);
        gameObject().transform().SetLocalPosition({home_.x + sway, home_.y, home_.z});
    }

private:
    float phase_;
    Vector3 home_;
};

class Waiter : public Component {};

Routine WaitEveryFrame() {
    for (;;) co_await NextFrame();
}

// A headless frame with the renderer on a frame loop, and an orthographic camera that shows
// one world unit per pixel; the world is emptied when it goes.
class BenchScene {
public:
    BenchScene() {
        World::Current().Clear();
        Time::Main().Reset();
        Random::Shared().InitState(7);
        AddCanvasPass(renderer_);
        loop_.AddSystem(renderer_);
        auto& camera = World::Current().CreateObject("Camera");
        camera.transform().SetLocalPosition({0, 0, -10});
        auto& lens = camera.AddComponent<Camera>();
        lens.orthographic = true;
        lens.orthographicSize = 568;
        sprite_ = std::make_shared<Sprite>("pet", Texture::Solid(48, 48, {1, 0.8f, 0.6f, 1}), Rect{0, 0, 48, 48});
    }
    ~BenchScene() { World::Current().Clear(); }

    void AddSprites(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            auto& object = World::Current().CreateObject("sprite");
            const float x = static_cast<float>(Random::Shared().Range(-300, 300));
            const float y = static_cast<float>(Random::Shared().Range(-540, 540));
            object.transform().SetLocalPosition({x, y, static_cast<float>(Random::Shared().Range(0, 100))});
            object.AddComponent<SpriteRenderer>().SetSprite(sprite_);
            object.AddComponent<Mover>(static_cast<float>(i));
        }
    }

    void AddRoutines(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            World::Current().CreateObject("waiter").AddComponent<Waiter>().StartRoutine(WaitEveryFrame());
    }

    // One frame first, so that textures are made and components started before timing.
    void Run(benchmark::State& state) {
        loop_.Step(kFrame);
        for (auto _ : state) loop_.Step(kFrame);
        state.counters["drawn"] = renderer_.stats().spritesDrawn;
    }

private:
    HeadlessDisplay display_{640, 1136};
    Renderer renderer_{display_};
    FrameLoop loop_{World::Current()};
    std::shared_ptr<Sprite> sprite_;
};

void BM_EmptyFrame(benchmark::State& state) { BenchScene().Run(state); }

void BM_SpriteFrame(benchmark::State& state) {
    BenchScene scene;
    scene.AddSprites(state.range(0));
    scene.Run(state);
}

void BM_RoutineFrame(benchmark::State& state) {
    BenchScene scene;
    scene.AddRoutines(state.range(0));
    scene.Run(state);
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteFrame)->Arg(kSpriteCounts[0])->Arg(kSpriteCounts[1])->Arg(kSpriteCounts[2])->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutineFrame)->Arg(kRoutines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    if (!Bench::RunKeeping(argc, argv, reporter)) return 1;

    const double empty = reporter.Micros("BM_EmptyFrame/");
    if (empty < 0) return 0;
    std::printf("\nOne frame at 640x1136, microseconds (empty frame %.1f)\n", empty);
    std::printf("%8s %12s %14s\n", "sprites", "per frame", "per sprite");
    double perSprite[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        const double frame = reporter.Micros("BM_SpriteFrame/" + std::to_string(kSpriteCounts[i]));
        if (frame < 0) continue;
        perSprite[i] = (frame - empty) / static_cast<double>(kSpriteCounts[i]);
        std::printf("%8lld %12.1f %14.3f\n", static_cast<long long>(kSpriteCounts[i]), frame, perSprite[i]);
    }
    if (perSprite[0] > 0 && perSprite[2] > 0)
        std::printf("per-sprite cost, 1000 vs 10: %.2fx\n", perSprite[2] / perSprite[0]);
    const double routines = reporter.Micros("BM_RoutineFrame/" + std::to_string(kRoutines));
    if (routines >= 0)
        std::printf("%lld routines: %.1f per frame, %.3f per routine\n", static_cast<long long>(kRoutines), routines,
                    (routines - empty) / static_cast<double>(kRoutines));
    return 0;
}
