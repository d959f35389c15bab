// The three dialog panels of the main scene, each hidden until shown.
#pragma once

namespace Engine {
class GameObject;
}

namespace Client::Framework::View {
class TextDialog;
class YesNoDialog;
class InputTextDialog;
}

namespace Client::Game::Scene::Build {

Framework::View::TextDialog& BuildMessageDialog(Engine::GameObject& canvas);
Framework::View::YesNoDialog& BuildYesNoDialog(Engine::GameObject& canvas);
Framework::View::InputTextDialog& BuildInputTextDialog(Engine::GameObject& canvas);

} // namespace Client::Game::Scene::Build
