// What the outside services add to a main-scene frame: the advert manager (with its banner
// drawn), the analytics manager and the tap effect (a touch every half second), against the
// same frame of the same herd without them, side by side in one run.
#include "game/controller/TapEffectManager.h"
#include "game/model/CharactorParamModel.h"
#include "game/model/GameConfig.h"
#include "game/model/GrowthTimeModel.h"
#include "game/model/IdListModel.h"
#include "game/scene/build/MainSceneBuilder.h"

#include "framework/ads/AdMob.h"
#include "framework/analytics/FirebaseAnaliticsManager.h"
#include "framework/boot/Boot.h"

#include "engine/ads/MobileAds.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/input/InputInjector.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/Herd.h"
#include "support/KeepingReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPets = 8;
constexpr int kTapEvery = 30;  // frames
constexpr std::int64_t kNow = 1'800'000'000;

// The main scene with its herd, the services started as the boot scene starts them or not
// at all, and the tap effect's manager switched off in the frame without services.
class Field {
public:
    explicit Field(bool services) {
        Engine::Application::SetDevelopmentBuild(false);
        Bench::FreshProcess(kNow);
        Bench::StoreHerd(kPets, kNow);
        Engine::RuntimeOptions options;
        options.display = Engine::DisplayKind::Headless;
        options.audio = false;
        runtime_ = std::make_unique<Engine::Runtime>(options);
        if (services) {
            Engine::Ads::AdsEnvironment environment = Engine::Ads::MobileAds::environment();
            environment.loadSeconds = 0;
            Engine::Ads::MobileAds::SetEnvironment(environment);
            Client::Framework::Ads::AdMob::Instance().Initialize();
            Client::Framework::Analytics::FirebaseAnaliticsManager::Instance().Initialize([] {});
        }
        runtime_->world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
        runtime_->world().LoadScene("MainScene");
        runtime_->RunFrames(120, kFrame);  // start-up, the fade, the adverts loaded and the banner up
        if (!services)
            if (auto* taps = runtime_->world().FindObjectOfType<Client::Game::Controller::TapEffectManager>())
                taps->gameObject().SetActive(false);
    }
    ~Field() {
        runtime_.reset();
        Engine::World::Current().Clear();
        Engine::Ads::MobileAds::Shutdown();
    }

    // One frame, with a touch on the field every kTapEvery frames.
    void Frame() {
        if (frame_ % kTapEvery == 0) injector_.TouchBegin(1, {320, 500});
        if (frame_ % kTapEvery == 1) injector_.TouchEnd(1, {320, 500});
        ++frame_;
        runtime_->RunFrames(1, kFrame);
    }

private:
    std::unique_ptr<Engine::Runtime> runtime_;
    Engine::InputInjector injector_;
    int frame_ = 0;
};

void BM_MainSceneFrame(benchmark::State& state) {
    Field field(state.range(0) != 0);
    for (auto _ : state) field.Frame();
}

BENCHMARK(BM_MainSceneFrame)->Arg(0)->Arg(1)->ArgName("services")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    if (!Bench::RunKeeping(argc, argv, reporter)) return 1;
    const double without = reporter.Micros("BM_MainSceneFrame/services:0");
    const double with = reporter.Micros("BM_MainSceneFrame/services:1");
    if (without > 0 && with >= 0)
        std::printf("\nMain scene frame, %d pets: %.1f us without the services, %.1f us with them: "
                    "+%.1f us, %.3fx\n",
                    kPets, without, with, with - without, with / without);
    return 0;
}
