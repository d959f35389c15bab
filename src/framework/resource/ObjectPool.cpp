/*
 * Hands out scene objects per template, reusing idle ones before making new ones. Being inactive
 * is the only mark of an idle object: CreateObject activates the first inactive one in its
 * template's list, and DestroyPool makes one idle again by deactivating it. ObjectGenerater
 * reaches the same pool through its singleton.
 */
#include "framework/resource/ObjectPool.h"

#include "framework/resource/ResourceManager.h"
#include "log/Debug.h"

namespace Client::Framework {

Engine::GameObject* ObjectPool::CreateObject(const std::shared_ptr<Engine::Template>& prefab) {
    if (!prefab) return nullptr;
    auto& list = pooledObjects[prefab->instanceId()];
    for (const auto& pooled : list) {
        Engine::GameObject* object = pooled.get();
        // A reference that no longer yields an object is passed over, and the search goes on.
        if (object && !object->activeSelf()) {
            object->SetActive(true);
            return object;
        }
    }
    Engine::GameObject& created = prefab->Instantiate(gameObject().world());
    created.SetParent(&gameObject(), true);
    list.push_back(created.ref());
    return &created;
}

Engine::GameObject* ObjectPool::CreateObject(const std::string& templateName) {
    auto prefab = Resource::ResourceManager::Instance().Get<Engine::Template>(templateName);
    Debug::Assert(prefab != nullptr, "[" + templateName + "]がResourceManagerにロードされていません");
    return CreateObject(prefab);
}

void ObjectPool::DestroyPool(Engine::GameObject& go) {
    go.SetActive(false);
    // Brings back an object that its user had moved under another parent.
    go.SetParent(&gameObject(), true);
}

bool ObjectPool::IsContain(const Engine::GameObject& obj) const {
    for (const auto& [id, list] : pooledObjects)
        for (const auto& pooled : list)
            if (pooled.get() == &obj) return true;
    return false;
}

Engine::GameObject* ObjectGenerater::Create(const std::string& name) {
    return Create(Resource::ResourceManager::Instance().Get<Engine::Template>(name));
}

Engine::GameObject* ObjectGenerater::Create(const std::shared_ptr<Engine::Template>& prefab) {
    return ObjectPool::Instance().CreateObject(prefab);
}

} // namespace Client::Framework
