#include "framework/core/Boot.h"

#include "framework/ads/AdMob.h"
#include "framework/input/InputManager.h"
#include "framework/resource/ResourceManager.h"
#include "framework/scene/SceneManager.h"

namespace Client::Framework {

void Boot::Initialize(const GameInitializeFunction& gameInitialize) {
    if (isInitialized) return;
    // The leaderboard sign-in belongs here once there is a leaderboard; a desktop window
    // starts windowed, so there is no full-screen mode to leave.
    Input::InputManager::Instance().Initialize();
    Resource::ResourceManager::Instance().Initialize();
    Scene::SceneManager::Instance().Initialize();
    if (gameInitialize) gameInitialize();
    Ads::AdMob::Instance().Initialize();
    isInitialized = true;
}

} // namespace Client::Framework
