// The development build's debug menu, drawn with the immediate-mode GUI over the game: a
// hidden button in the top-left corner opens a panel of items in rows of four. Each scene's
// menu class declares its items once; a release build draws and declares nothing.
#pragma once

#include "framework/core/SystemBehaviour.h"

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Client::Framework::Debugging {

// What the GUI needs of a text style: the font size in pixels, and for labels a black box
// with the text anchored middle-left.
struct GuiStyle {
    float fontSize = 12.0f;
    bool blackBox = false;
    Engine::Color textColor = Engine::Color::White();
};

// The GUI's font scale that draws the current font at the given pixel size.
float GuiFontScale(float pixels);

class DebugMenuBase : public SystemBehaviour {
public:
    static constexpr int FontSize = 20;
    static constexpr float UpdateTime = 0.5f;
    static constexpr float SizeMB = 1048576.0f;
    static constexpr int ButtonColNum = 4;
    static constexpr int LayoutMergin = 10;

    // Flipped by "FPS表示"; the statistics line shows either way.
    static inline bool SHOW_FPS = true;

    using Callback = std::function<void()>;
    using InputCallback = std::function<void(const std::string&)>;

    enum class ItemType { Button = 0, Line = 1, InputField = 2, Label = 3 };

    struct DebugItem {
        ItemType type = ItemType::Button;
        std::string name;
        Callback _callback;

        void Run() const {
            if (_callback) _callback();
        }
    };

    // Where one item of the open panel was drawn, in screen pixels from the top left (as the
    // GUI measures): the layout that the menu's last pass produced.
    struct DrawnItem {
        ItemType type;
        std::string name;
        Engine::Rect rect;
    };

    // The panel: 96 % of the screen, centred.
    static Engine::Rect PanelRect(float screenWidth, float screenHeight);
    // One cell of a row of four within a panel of that width, in whole pixels.
    static Engine::Vector2 CellSize(float panelWidth);

    virtual void SetupDebugMenu();

    void AddButton(const std::string& buttonName, Callback callback);
    void AddLabel(const std::string& text);
    void AddLine();
    void AddInputField(const std::string& inputFieldName, InputCallback onInput);
    // The field stores its text under inputFieldName and its button reads it under id:
    // callers pass the same string for both.
    void AddInputField(const std::string& id, const std::string& inputFieldName, InputCallback onInput);

    // Opens or closes the panel; while it is open the scene's UI event system (a child of
    // the menu's object) is switched off, so that taps do not reach the game underneath.
    void SwitchDebugWindow(bool isOpen);

    bool isOpened() const { return debugOpened; }
    bool isInitialized() const { return initialized; }
    const std::vector<DebugItem>& items() const { return debugItems; }
    const std::vector<DrawnItem>& drawnItems() const { return _drawn; }
    // The statistics line as last sampled.
    std::string StatisticsText() const;

    float allocMem = 0.0f;
    float fps = 0.0f;
    std::map<std::string, std::string> textValues;

protected:
    void Start() override;
    void OnGUI() override;
    bool WantsGui() const override;

    float _waitTime = 0.0f;
    bool initialized = false;
    bool debugOpened = false;
    bool isHorizontal = false;
    std::optional<GuiStyle> debugButtonStyle;
    std::optional<GuiStyle> debugLabelStyle;
    std::vector<DebugItem> debugItems;
    int elementCount = 0;
    Engine::Ref<Engine::GameObject> eventSystem;

private:
    void DrawOpenButton();
    void DrawStatistics();
    void DrawPanel();
    void DrawItems(Engine::Vector2 cell);
    // Opens a row before the first cell of one; ends it after the fourth.
    void BeginCell();
    void EndCell();
    // Ends the current row, if one is open, so that what follows starts a fresh one.
    void EndRow();
    void DrawLabel(const std::string& text);
    void Record(ItemType type, const std::string& name);
    GuiStyle& ButtonStyle();
    GuiStyle& LabelStyle();

    bool _eventSystemLooked = false;
    float _panelInnerWidth = 0.0f;
    std::vector<DrawnItem> _drawn;
};

} // namespace Client::Framework::Debugging
