// The bar at the bottom of the main screen: the controls only call what the main scene
// wired to them, and the two text lines show what others push in.
#pragma once

#include "framework/core/Singletons.h"

#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace Engine {
class Text;
class Toggle;
}

namespace Client::Game::Common {

class FooterView : public Framework::SceneSingleton<FooterView> {
public:
    using Callback = std::function<void()>;
    using ToggleCallback = std::function<void(bool)>;
    enum class ButtonType { Eat = 0, Name = 1, Param = 2, Num = 3 };

    FooterView();

    void Initialize() override {}
    void SetDayCount(std::int32_t days);
    void SetEatedCount(std::int32_t count);

    // Bound to the controls. The toggle handlers run on the tap, before the toggle flips.
    void OnClickEatButton();
    void OnClickNameToggle();
    void OnClickParamToggle();
    void OnClickedResetButton();
    void OnClickedTwitterButton();
    void OnClickedMovieButton();
    void OnClickedRankingButton();

    // The two lines as the player reads them.
    static std::string CountText(std::int32_t count);
    static std::string DayEatText(std::int32_t days, std::int32_t eaten);

    Callback onclickdEatButton;
    ToggleCallback onClickedNameToggle;
    ToggleCallback onClickedParamToggle;
    Callback onClickedResetButton;
    Callback onClickedTwitterButton;
    Callback onClickedRankingButton;
    Callback onClickedMovieButton;

    // Set when the scene is built.
    Engine::Ref<Engine::Toggle> nameToggle;
    Engine::Ref<Engine::Toggle> paramToggle;
    Engine::Ref<Engine::Text> infomationText;
    Engine::Ref<Engine::GameObject> resetButton;
    Engine::Ref<Engine::Text> eatedCount;
    Engine::Ref<Engine::GameObject> rankingButton;

    std::array<bool, static_cast<std::size_t>(ButtonType::Num)> isActives{};
    std::int32_t dayCount = 0;
    std::int32_t eatCount = 0;

protected:
    void Start() override;
    void Update() override { UpdateCountText(); }

private:
    void UpdateCountText();
    void UpdateDayEat();
    bool Enabled(ButtonType type) const { return isActives[static_cast<std::size_t>(type)]; }
    void ShowEatedCount(bool show);
};

} // namespace Client::Game::Common
