// The sprite view bases' operations that reach the world and the resource manager.
#include "framework/view/SpriteBehaviour.h"

#include "engine/scene/World.h"
#include "framework/resource/ResourceManager.h"
#include "log/Debug.h"

namespace Client::Framework::View::Detail {

// Destruction goes through the object's own world; with no scene object the call does nothing.
template <int Kind>
void RendererBehaviour<Kind>::SelfDestroy() {
    if (auto* object = cachedSceneObject()) object->world().Destroy(*object);
}

template <int Kind>
void RendererBehaviour<Kind>::CreateSprite(const std::string& sprite_sheet, const std::string& sprite_name) {
    auto sprite = Resource::ResourceManager::Instance().GetSprite(sprite_sheet, sprite_name);
    Debug::Assert(sprite != nullptr, "Assert Failed!!");
    UpdateSprite(std::move(sprite));
}

// The member bodies above are visible only in this source file, so both kinds are instantiated
// here; a third Kind without its own line would fail to link.
template class RendererBehaviour<0>;
template class RendererBehaviour<1>;

} // namespace Client::Framework::View::Detail
