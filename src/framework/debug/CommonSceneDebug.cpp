// The shared debug menu's items.
#include "framework/debug/CommonSceneDebug.h"

#include "framework/data/Heap.h"
#include "framework/debug/DebugLogWindow.h"
#include "framework/scene/SceneManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"

namespace Client::Framework::Debugging {

void CommonSceneDebug::SetupDebugMenu() {
    AddLabel("共通メニュー");
    AddButton("Close", [this] { SwitchDebugWindow(false); });
    AddButton("SaveClear", [this] { SaveClear(); });
    AddButton("DebugLog", [] {
        DebugLogWindow& window = DebugLogWindow::Instance();
        window.SetActive(!window.activeSelf());
    });
    AddLine();
}

void CommonSceneDebug::SaveClear() {
    // The platform store itself, not the save store: nothing is left behind, checks included.
    Engine::PlayerPrefs::DeleteAll();
    Dao::Heap::Instance().AllClear();
    SwitchDebugWindow(false);
    if (const Engine::Scene* scene = gameObject().scene()) Scene::SceneManager::Instance().Load(scene->name());
}

} // namespace Client::Framework::Debugging
