// The log window's lines, its Logger sink and its drawing with Dear ImGui.
#include "framework/debug/DebugLogWindow.h"

#include "log/Logger.h"

#include "engine/core/Application.h"
#include "engine/core/Screen.h"

#if MIMBLETON_DEBUG_GUI
#include <imgui.h>
#endif

namespace Client::Framework::Debugging {

void DebugLogWindow::Log(const std::string& msg) {
    logMsg.push_back(msg);
    while (static_cast<int>(logMsg.size()) > lineCount) logMsg.pop_front();
}

std::string DebugLogWindow::Text() const {
    std::string text;
    for (const std::string& line : logMsg) text += line + "\n";
    return text;
}

void DebugLogWindow::Initialize() {
    SceneSingleton<DebugLogWindow>::Initialize();
    style = GuiStyle{static_cast<float>(fontSize), false, Engine::Color::White()};
}

void DebugLogWindow::Awake() {
    // A weak handle: a line logged while the window is being torn down finds it gone.
    _sink = Logger::AddSink([self = RefTo<DebugLogWindow>()](const std::string& line) {
        if (DebugLogWindow* window = self.get()) window->Log(line);
    });
}

void DebugLogWindow::OnDestroy() { Logger::RemoveSink(_sink); }

bool DebugLogWindow::WantsGui() const {
#if MIMBLETON_DEBUG_GUI
    return _disp && Engine::Application::isDevelopmentBuild();
#else
    return false;  // a player's build draws no debug GUI
#endif
}

void DebugLogWindow::OnGUI() {
    // A player's build keeps the lines without drawing them.
#if MIMBLETON_DEBUG_GUI
    if (!WantsGui()) return;
    const float width = static_cast<float>(Engine::Screen::width());
    const float height = static_cast<float>(Engine::Screen::height());
    const Engine::Rect box = DebugMenuBase::PanelRect(width, height);
    ImGui::SetNextWindowPos({box.x, box.y});
    ImGui::SetNextWindowSize({box.width, box.height});
    ImGui::Begin("##DebugLogWindow", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoNav);
    ImGui::SetWindowFontScale(GuiFontScale(style.fontSize));
    // The lines first, so that the close button stays on top of a long one.
    const Engine::Color ink = style.textColor;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4{ink.r, ink.g, ink.b, ink.a});
    ImGui::PushTextWrapPos(box.width - ImGui::GetStyle().WindowPadding.x);
    const std::string text = Text();
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::PopTextWrapPos();
    const float side = 0.06f * width;
    ImGui::SetCursorScreenPos({0.9f * width, 0.03f * height});
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0, 0, 0, 1});
    const bool close = ImGui::Button("X", {side, side});
    ImGui::PopStyleColor(2);
    ImGui::End();
    if (close) _disp = false;
#endif
}

} // namespace Client::Framework::Debugging
