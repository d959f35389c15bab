// The debug menu's items, its layout in rows of four and its drawing with Dear ImGui.
#include "framework/debug/DebugMenuBase.h"

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"

#include <fmt/format.h>
#if MIMBLETON_DEBUG_GUI
#include <imgui.h>
#endif
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

namespace Client::Framework::Debugging {
namespace {

// Only a build with the debug GUI draws the menu; a player's build keeps its items alone.
#if MIMBLETON_DEBUG_GUI

constexpr float kOpenButtonX = 5, kOpenButtonY = 5, kOpenButtonWidth = 100, kOpenButtonHeight = 50;
constexpr float kStatisticsX = 10, kStatisticsY = 10, kStatisticsWidth = 100, kStatisticsHeight = 40;
// This counts the closing zero too, so a field keeps at most 255 bytes of text.
constexpr std::size_t kFieldCapacity = 256;

constexpr ImGuiWindowFlags kOverlayFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                           ImGuiWindowFlags_NoNav;

ImU32 ToImColor(Engine::Color color) { return ImGui::ColorConvertFloat4ToU32({color.r, color.g, color.b, color.a}); }

// Heap bytes in use, as malloc counts them: the program's counterpart of a managed heap.
// An allocator that keeps no such count (a sanitizer's) gives the process's data size.
float HeapBytesInUse() {
#ifdef __EMSCRIPTEN__
    const struct mallinfo info = mallinfo();
    if (const auto used = static_cast<std::size_t>(info.uordblks) + static_cast<std::size_t>(info.hblkhd); used > 0)
        return static_cast<float>(used);
#else
    const struct mallinfo2 info = mallinfo2();
    // Blocks big enough to be mapped on their own are counted only in hblkhd; uordblks alone would
    // miss them.
    if (const std::size_t used = info.uordblks + info.hblkhd; used > 0) return static_cast<float>(used);
#endif
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
    // The file counts in pages and data is its sixth number, so the five before it are read only
    // to reach it. 2560 pages of 4096 bytes give 10485760, shown as 10.00MB. An unreadable file
    // gives 0.
    if (!(statm >> size >> resident >> shared >> text >> library >> data)) return 0.0f;
    return static_cast<float>(data) * static_cast<float>(sysconf(_SC_PAGESIZE));
}

// An item's GUI identity, given back even when the item throws.
struct IdScope {
    explicit IdScope(int id) { ImGui::PushID(id); }
    ~IdScope() { ImGui::PopID(); }
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;
};

#endif
} // namespace

#if MIMBLETON_DEBUG_GUI
// A 24 pixel font wanted at 12 gives 0.5. With no font, or one of size 0, the scale stays 1
// instead of dividing by zero.
float GuiFontScale(float pixels) {
    const ImFont* font = ImGui::GetFont();
    return font && font->FontSize > 0 ? pixels / font->FontSize : 1.0f;
}
#endif

Engine::Rect DebugMenuBase::PanelRect(float screenWidth, float screenHeight) {
    const float width = screenWidth * 0.96f;
    const float height = screenHeight * 0.96f;
    return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

// A panel 960 wide has 940 inside its margins; a quarter of that times 0.9 is 211.5, cut to 211,
// and 0.3 of the cut width gives 63. Four cells take 844, which leaves 96 for the gaps between
// them.
Engine::Vector2 DebugMenuBase::CellSize(float panelWidth) {
    // Whole pixels, truncated as the layout measures them.
    const float width = std::trunc((panelWidth - LayoutMergin * 2) * 0.25f * 0.9f);
    const float height = std::trunc(width * 0.3f);
    return {width, height};
}

void DebugMenuBase::SetupDebugMenu() {
    AddLabel("Common Menu");
    AddButton("Close", [this] { SwitchDebugWindow(false); });
    AddButton("FPS表示", [this] {
        SHOW_FPS = !SHOW_FPS;
        SwitchDebugWindow(false);
    });
    AddLine();
}

void DebugMenuBase::AddButton(const std::string& buttonName, Callback callback) {
    debugItems.push_back({ItemType::Button, buttonName, std::move(callback)});
}

// The text lives in the callback and the name stays empty. Unlike a button's, this callback runs
// on every pass of the open panel, because running it is what draws the label.
void DebugMenuBase::AddLabel(const std::string& text) {
    debugItems.push_back({ItemType::Label, "", [this, text] { DrawLabel(text); }});
}

void DebugMenuBase::AddLine() { debugItems.push_back({ItemType::Line, "", [this] { EndRow(); }}); }

void DebugMenuBase::AddInputField(const std::string& inputFieldName, InputCallback onInput) {
    AddInputField(inputFieldName, inputFieldName, std::move(onInput));
}

// Adds two items, hence two cells: the field, then a button with the same caption, which wraps to
// the next row if the field took the fourth cell. Fields of the same name share one stored text.
void DebugMenuBase::AddInputField(const std::string& id, const std::string& inputFieldName, InputCallback onInput) {
    debugItems.push_back({ItemType::InputField, inputFieldName, [] {}});
    debugItems.push_back({ItemType::Button, inputFieldName, [this, id, onInput = std::move(onInput)] {
                              // Looked up at the press, not when the item is added. The field was
                              // drawn earlier in the same pass, so this is its newest text; with
                              // no entry under id the callback gets an empty string.
                              const auto found = textValues.find(id);
                              const std::string text = found == textValues.end() ? std::string() : found->second;
                              if (onInput) onInput(text);
                          }});
}

void DebugMenuBase::SwitchDebugWindow(bool isOpen) {
    debugOpened = isOpen;
    // The search is made on the first switch only and its outcome kept, even when it found
    // nothing; an event system added below this object later is not noticed.
    if (!_eventSystemLooked) {
        _eventSystemLooked = true;
        if (auto* found = gameObject().GetComponentInChildren<Engine::EventSystem>())
            eventSystem = found->gameObject().ref();
    }
    if (Engine::GameObject* object = eventSystem.get()) object->SetActive(!isOpen);
}

std::string DebugMenuBase::StatisticsText() const {
    return fmt::format("Mem: {:.2f}MB\nFPS: {:.1f} fps", allocMem / SizeMB, fps);
}

void DebugMenuBase::Start() {
    if (!Engine::Application::isDevelopmentBuild()) return;
    SetupDebugMenu();
    // Set last, so that WantsGui stays false until the items are in place.
    initialized = true;
}

bool DebugMenuBase::WantsGui() const {
#if MIMBLETON_DEBUG_GUI
    return Engine::Application::isDevelopmentBuild() && initialized;
#else
    return false;  // a player's build draws no debug GUI
#endif
}

void DebugMenuBase::OnGUI() {
#if MIMBLETON_DEBUG_GUI
    if (!WantsGui()) return;
    if (debugOpened) DrawPanel();
    else DrawOpenButton();  // with the statistics line over it
#endif
}

GuiStyle& DebugMenuBase::ButtonStyle() {
    if (!debugButtonStyle) debugButtonStyle = GuiStyle{12.0f, false, Engine::Color::White()};
    return *debugButtonStyle;
}

GuiStyle& DebugMenuBase::LabelStyle() {
    if (!debugLabelStyle) debugLabelStyle = GuiStyle{12.0f, true, Engine::Color::White()};
    return *debugLabelStyle;
}

#if MIMBLETON_DEBUG_GUI
void DebugMenuBase::DrawOpenButton() {
    // One borderless window holds the hidden button and the statistics drawn over it, as
    // the statistics take no taps of their own.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({kStatisticsX + kStatisticsWidth + kOpenButtonX, kOpenButtonY + kOpenButtonHeight + 5});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::SetNextWindowBgAlpha(0.0f);
    ImGui::Begin("##DebugMenuOpen", nullptr, kOverlayFlags | ImGuiWindowFlags_NoBackground);
    ImGui::SetCursorScreenPos({kOpenButtonX, kOpenButtonY});
    const bool pressed = ImGui::InvisibleButton("##open", {kOpenButtonWidth, kOpenButtonHeight});
    DrawStatistics();
    ImGui::End();
    ImGui::PopStyleVar();
    if (pressed) SwitchDebugWindow(true);
}

void DebugMenuBase::DrawStatistics() {
    _waitTime += Engine::Time::Main().deltaTime();
    if (_waitTime > UpdateTime) {
        _waitTime = 0;
        allocMem = HeapBytesInUse();
        const float delta = Engine::Time::Main().deltaTime();
        // The rate of this one frame, not an average over the interval: a delta of 0.02 gives 50.
        // A delta of 0 reads as 0 fps.
        fps = delta > 0 ? 1.0f / delta : 0.0f;
    }
    const GuiStyle& style = ButtonStyle();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 from{kStatisticsX, kStatisticsY};
    const ImVec2 to{kStatisticsX + kStatisticsWidth, kStatisticsY + kStatisticsHeight};
    draw->AddRectFilled(from, to, ImGui::GetColorU32(ImGuiCol_Button), ImGui::GetStyle().FrameRounding);
    const std::string text = StatisticsText();
    draw->PushClipRect(from, to, true);
    draw->AddText(ImGui::GetFont(), style.fontSize, {from.x + 4, from.y + 4}, ToImColor(style.textColor), text.c_str());
    draw->PopClipRect();
}

void DebugMenuBase::DrawPanel() {
    const Engine::Rect panel =
        PanelRect(static_cast<float>(Engine::Screen::width()), static_cast<float>(Engine::Screen::height()));
    const Engine::Vector2 cell = CellSize(panel.width);
    // DrawLabel takes its width from here, so this comes before DrawItems. The window padding set
    // below is the same margin, so the two agree.
    _panelInnerWidth = panel.width - LayoutMergin * 2;
    ImGui::SetNextWindowPos({panel.x, panel.y});
    ImGui::SetNextWindowSize({panel.width, panel.height});
    constexpr float kInset = LayoutMergin;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {kInset, kInset});
    ImGui::Begin("##DebugMenu", nullptr, kOverlayFlags);
    ImGui::SetWindowFontScale(GuiFontScale(ButtonStyle().fontSize));
    _drawn.clear();
    try {
        DrawItems(cell);
    } catch (...) {
        // A failing item closes the menu, so that the game underneath is usable again.
        ImGui::End();
        // Unwinding has already popped the item's ID, so closing the window and the style here
        // leaves ImGui balanced before the exception goes on to the caller.
        ImGui::PopStyleVar();
        elementCount = 0;
        isHorizontal = false;
        SwitchDebugWindow(false);
        throw;
    }
    // The last row may be part full; without the reset the next pass would count on from it and
    // misplace its first cells.
    elementCount = 0;
    isHorizontal = false;
    ImGui::End();
    ImGui::PopStyleVar();
}

void DebugMenuBase::DrawItems(Engine::Vector2 cell) {
    // An index and a fresh size each time, not an iterator, because a callback that adds items may
    // move the vector's storage.
    for (std::size_t index = 0; index < debugItems.size(); ++index) {
        // Items are copied: a callback may close the menu or change what it shows.
        const DebugItem item = debugItems[index];
        // Fields all share the label ##field and buttons may share captions; the index in the ID
        // keeps ImGui from mixing up their state.
        const IdScope id(static_cast<int>(index));
        switch (item.type) {
        case ItemType::Button: {
            BeginCell();
            const bool pressed = ImGui::Button(item.name.c_str(), {cell.x, cell.y});
            Record(item.type, item.name);
            EndCell();
            if (pressed) item.Run();
            break;
        }
        case ItemType::InputField: {
            BeginCell();
            std::string text;
            if (auto found = textValues.find(item.name); found != textValues.end()) {
                text = std::move(found->second);
                textValues.erase(found);
            }
            char buffer[kFieldCapacity] = {};
            // At most 255 bytes go into a zeroed buffer, so the last byte stays 0 and ends the
            // string even when the stored text is longer.
            std::strncpy(buffer, text.c_str(), kFieldCapacity - 1);
            ImGui::SetNextItemWidth(cell.x);
            // As tall as the buttons beside it.
            const float padding = std::max(0.0f, (cell.y - ImGui::GetFontSize()) / 2);
            // With a cell 63 high and a 12 pixel font the padding is 25.5 above and below, which
            // adds up to 63. A font taller than the cell gives 0 rather than a negative padding.
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x, padding});
            ImGui::InputText("##field", buffer, kFieldCapacity);
            ImGui::PopStyleVar();
            Record(item.type, item.name);
            textValues[item.name] = buffer;
            EndCell();
            break;
        }
        case ItemType::Line:
        case ItemType::Label:
            item.Run();
            break;
        }
    }
}

void DebugMenuBase::BeginCell() {
    ++elementCount;
    // The first cell of a row starts on a line of its own; cells two to four go beside the one
    // before. After the fourth, EndCell sets the count to 0, so the fifth counts as 1 again.
    if (elementCount % ButtonColNum == 1) isHorizontal = true;
    else if (isHorizontal) ImGui::SameLine();
}

#endif

void DebugMenuBase::EndCell() {
    if (elementCount % ButtonColNum == 0) EndRow();
}

// Moves no cursor: ImGui puts the next item on a new line by itself unless BeginCell asks for
// SameLine.
void DebugMenuBase::EndRow() {
    elementCount = 0;
    isHorizontal = false;
}

#if MIMBLETON_DEBUG_GUI
void DebugMenuBase::DrawLabel(const std::string& text) {
    EndRow();
    const GuiStyle& style = LabelStyle();
    const float height = ImGui::GetTextLineHeight() + 8;
    const ImVec2 from = ImGui::GetCursorScreenPos();
    // Dummy reserves the space, moves the cursor on and sets the rectangle that Record reads, so
    // the start position has to be taken before it.
    ImGui::Dummy({_panelInnerWidth, height});
    Record(ItemType::Label, "");
    const ImVec2 to{from.x + _panelInnerWidth, from.y + height};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(from, to, IM_COL32(0, 0, 0, 255));
    const float textTop = from.y + (height - ImGui::GetTextLineHeight()) / 2;
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), {from.x + 6, textTop}, ToImColor(style.textColor),
                  text.c_str());
}

// Reads the rectangle of the last item given to ImGui, so it must be called right after that item
// and before another one is submitted.
void DebugMenuBase::Record(ItemType type, const std::string& name) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    _drawn.push_back({type, name, {min.x, min.y, max.x - min.x, max.y - min.y}});
}

#else
// A label draws itself when the menu runs its items; without the GUI there is nothing to draw.
void DebugMenuBase::DrawLabel(const std::string& /*text*/) {}
#endif

} // namespace Client::Framework::Debugging
