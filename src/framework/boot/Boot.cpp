#include "framework/boot/Boot.h"

#include "framework/actor/Base3DActor.h"
#include "framework/ads/AdMob.h"
#include "framework/analytics/FirebaseAnaliticsManager.h"
#include "framework/analytics/RankingUtility.h"
#include "framework/data/DateTimeEx.h"
#include "framework/data/Heap.h"
#include "framework/data/ItemStateModel.h"
#include "framework/data/ProgressData.h"
#include "framework/debug/DebugMenuBase.h"
#include "framework/input/InputManager.h"
#include "framework/native/NativeHelperDesktop.h"
#include "framework/quarter/QuarterView.h"
#include "framework/resource/ResourceManager.h"
#include "framework/scene/SceneManager.h"

#include "config/Settings.h"
#include "engine/review/ReviewManager.h"

namespace Client::Framework {

namespace {

// The store review stand-in fails where the settings ask; analytics reports on its own.
void StartAnalytics() {
    const std::string& failure = Settings::Current().reviewFailure;
    using Engine::Review::StoreFailure;
    Engine::Review::ReviewManager::SetStoreFailure(failure == "request"  ? StoreFailure::Request
                                                   : failure == "launch" ? StoreFailure::Launch
                                                                         : StoreFailure::None);
    Analytics::FirebaseAnaliticsManager::Instance().Initialize([] {});
}

} // namespace

void Boot::Initialize(const GameInitializeFunction& gameInitialize) {
    if (isInitialized) return;
    Analytics::RankingUtility::Auth();
    // A desktop window starts windowed, so there is no full-screen mode to leave.
    Input::InputManager::Instance().Initialize();
    Resource::ResourceManager::Instance().Initialize();
    Scene::SceneManager::Instance().Initialize();
    if (gameInitialize) gameInitialize();
    // The outside services; the start-up never waits for them.
    Ads::AdMob::Instance().Initialize();
    StartAnalytics();
    // With a master-data server, the corrected clock follows that server's time.
    if (const std::string& server = Settings::Current().masterServer; !server.empty()) {
        Dao::DateTimeEx::SetReferenceClock(Dao::DateTimeEx::HttpDateClock(server + "/"));
        Dao::DateTimeEx::Instance().Initialize([] {});
    }
    isInitialized = true;
}

void Boot::ResetProcess() {
    ResetInstance();
    Dao::Heap::ResetInstance();
    Dao::ItemStateModel::ResetInstance();
    Dao::ProgressData::ResetInstance();
    Client::Game::Math::QuarterView::ResetInstance();
    Dao::DateTimeEx::ResetClock();
    Native::NativeHelperDesktop::ForgetReports();
    Analytics::FirebaseAnaliticsManager::DropCheckLog();
    Actor::Base3DActor::incrementId = 1;
    Debugging::DebugMenuBase::SHOW_FPS = true;
}

} // namespace Client::Framework
