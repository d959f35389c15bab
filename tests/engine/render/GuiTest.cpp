// The GUI pass: what OnGUI hooks build is drawn over the scene; a hook that leaves the GUI
// unbalanced is reported and the next frame draws normally; events reach the GUI headless.
#include "FrameProbe.h"

#include "engine/gui/GuiSystem.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <stdexcept>

namespace {

using namespace Engine;
using Testing::Rgba;

// A GUI window at the top-left corner; `forget` leaves it open, as a hook that throws would.
class Panel : public Component {
public:
    bool forget = false;
    bool clicked = false;

protected:
    void OnGUI() override {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({120, 80});
        ImGui::Begin("Panel");
        if (ImGui::Button("Go", {100, 30})) clicked = true;
        if (forget) throw std::runtime_error("hook failed half way");
        ImGui::End();
    }
};

class GuiTest : public Testing::DrawingTest {
protected:
    GuiTest() : DrawingTest(240, 200) {
        loop.AddSystem(gui);
        AddCamera(true, 10.0f, {0, 0, 1, 1});
        panel = &World::Current().CreateObject("panel").AddComponent<Panel>();
    }

    int GuiPixels() const {
        return Frame().Count([](Rgba c) { return c != Rgba{0, 0, 255, 255}; }, {0, 0, 120, 80});
    }

    GuiSystem gui{display, GuiOptions{false}};
    Panel* panel = nullptr;
};

TEST_F(GuiTest, TheGuiIsDrawnOverTheScene) {
    DrawFrames(2);
    EXPECT_GT(GuiPixels(), 120 * 80 / 2);
    EXPECT_EQ(Frame().At(200, 150), (Rgba{0, 0, 255, 255})) << "nothing outside the window";
}

TEST_F(GuiTest, AnUnbalancedHookIsReportedAndTheNextFrameDrawsNormally) {
    Testing::ConsoleCapture console;
    panel->forget = true;
    DrawFrames(1);
    EXPECT_TRUE(console.Contains("unbalanced"));
    panel->forget = false;
    DrawFrames(2);
    EXPECT_GT(GuiPixels(), 120 * 80 / 2);
}

TEST_F(GuiTest, MouseEventsReachTheGuiHeadless) {
    DrawFrames(2);
    auto send = [this](Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) event.motion.x = x, event.motion.y = y;
        else event.button.button = SDL_BUTTON_LEFT, event.button.x = x, event.button.y = y;
        return gui.ProcessEvent(event);
    };
    // What the GUI wants is known from the frame after the pointer moved.
    send(SDL_MOUSEMOTION, 40, 40);
    DrawFrames(1);
    EXPECT_TRUE(send(SDL_MOUSEMOTION, 40, 40)) << "the pointer is over the GUI window";
    send(SDL_MOUSEBUTTONDOWN, 40, 40);
    DrawFrames(1);
    send(SDL_MOUSEBUTTONUP, 40, 40);
    DrawFrames(1);
    EXPECT_TRUE(panel->clicked);
    send(SDL_MOUSEMOTION, 200, 180);
    DrawFrames(1);
    EXPECT_FALSE(send(SDL_MOUSEMOTION, 200, 180)) << "the pointer left the window";
}

// One drawn GUI frame, with a text in it or nothing.
void GuiFrame(GuiSystem& gui, bool drawText) {
    gui.BeginGui();
    if (drawText) {
        ImGui::SetCurrentContext(gui.context());
        ImGui::Begin("Text");
        ImGui::TextUnformatted("Mem");
        ImGui::End();
    }
    gui.EndGui();
    gui.DrawGui();
}

TEST(GuiFontTest, TheGuiFontCarriesJapaneseByDefault) {
    HeadlessDisplay display(64, 64);
    GuiSystem gui(display);
    GuiFrame(gui, true);  // the font is loaded once something was drawn
    GuiFrame(gui, false);
    ImGui::SetCurrentContext(gui.context());
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    EXPECT_NE(font->FindGlyphNoFallback(U'猫'), nullptr);
    EXPECT_NE(font->FindGlyphNoFallback(U'ぁ'), nullptr);
    EXPECT_NE(font->FindGlyphNoFallback(U'A'), nullptr);
}

TEST(GuiFontTest, TheFontAtlasIsBuiltOnlyOnceAHookDrawsAndKeepsNoPixelsOfItsOwn) {
    HeadlessDisplay display(64, 64);
    GuiSystem gui(display);
    for (int i = 0; i < 3; ++i) GuiFrame(gui, false);
    EXPECT_FALSE(gui.fontLoaded()) << "frames that draw nothing need no font";
    ImGui::SetCurrentContext(gui.context());
    const ImFontAtlas& standIn = *ImGui::GetIO().Fonts;
    EXPECT_LE(standIn.TexWidth * standIn.TexHeight, 256 * 256) << "the stand-in atlas is tiny";
    EXPECT_EQ(standIn.Fonts[0]->FindGlyphNoFallback(U'猫'), nullptr);

    GuiFrame(gui, true);
    EXPECT_TRUE(gui.fontLoaded());
    GuiFrame(gui, true);
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    EXPECT_NE(atlas.Fonts[0]->FindGlyphNoFallback(U'猫'), nullptr);
    EXPECT_EQ(atlas.TexPixelsRGBA32, nullptr) << "the renderer's texture holds the pixels";
    EXPECT_EQ(atlas.TexPixelsAlpha8, nullptr);
}

} // namespace
