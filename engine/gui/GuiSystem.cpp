#include "engine/gui/GuiSystem.h"

#include "engine/core/Console.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Display.h"
#include "engine/text/FontLibrary.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace Engine {
namespace {

// ImGui's own frame-time reading is replaced by the engine's, so that the GUI runs on
// game frames like everything else; a zero delta would trip ImGui's checks.
float GuiDelta() { return std::max(Time::Main().unscaledDeltaTime(), 1.0f / 1000.0f); }

void ReportRecovery(void*, const char* format, ...) {
    char message[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    Console::Report(LogLevel::Error, "gui", std::string("an OnGUI hook left the GUI unbalanced: ") + message);
}

// Whether the frame held anything of the hooks': drawn shapes, or a window (new ones are
// hidden for their first frame, while ImGui measures them).
bool HooksDrew(const ImDrawData* drawn) {
    if (drawn && drawn->TotalVtxCount > 0) return true;
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    for (const ImGuiWindow* window : context.Windows)
        if (!window->IsFallbackWindow && window->LastFrameActive == context.FrameCount) return true;
    return false;
}

} // namespace

GuiSystem::GuiSystem(Display& display, const GuiOptions& options) : display_(display), options_(options) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside wherever the game was started
    io.LogFilename = nullptr;
    // The stand-in: ImGui's built-in font with no more than its Latin letters.
    ImFontConfig standIn;
    static const ImWchar kLatin[] = {0x0020, 0x007E, 0};
    standIn.GlyphRanges = kLatin;
    io.Fonts->AddFontDefault(&standIn);
    if (display.window()) platformBackend_ = ImGui_ImplSDL2_InitForSDLRenderer(display.window());
    if (display.renderer()) rendererBackend_ = ImGui_ImplSDLRenderer_Init(display.renderer());
    if (!rendererBackend_) Console::Report(LogLevel::Error, "gui", "no renderer: the GUI pass draws nothing");
}

GuiSystem::~GuiSystem() {
    ImGui::SetCurrentContext(context_);
    if (frameOpen_) ImGui::EndFrame();
    if (rendererBackend_) ImGui_ImplSDLRenderer_Shutdown();
    if (platformBackend_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
}

void GuiSystem::LoadFont() {
    fontLoaded_ = true;
    ImGuiIO& io = ImGui::GetIO();
    // Made anew by the back end at the next frame.
    if (rendererBackend_) ImGui_ImplSDLRenderer_DestroyFontsTexture();
    io.Fonts->Clear();
    const auto& file = FontLibrary::JapaneseFontFile();
    if (options_.japaneseGlyphs && file) {
        ImFontConfig config;
        config.OversampleH = 1;  // a smaller atlas; the GUI is drawn at its own size
        if (io.Fonts->AddFontFromFileTTF(file->c_str(), options_.fontSize, &config, io.Fonts->GetGlyphRangesJapanese()))
            return;
        Console::Report(LogLevel::Warning, "gui", "the GUI could not load " + file->string() + "; Latin text only");
    }
    io.Fonts->AddFontDefault();
}

void GuiSystem::DropAtlasPixels() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (atlas.TexPixelsAlpha8 || atlas.TexPixelsRGBA32) atlas.ClearTexData();
}

bool GuiSystem::ProcessEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(context_);
    const ImGuiIO& io = ImGui::GetIO();
    if (platformBackend_) ImGui_ImplSDL2_ProcessEvent(&event);
    else FeedHeadlessEvent(event);
    switch (event.type) {
    case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION:
        return !skipped_ && io.WantCaptureMouse;
    case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT:
        return !skipped_ && io.WantCaptureKeyboard;
    default:
        return false;
    }
}

bool GuiSystem::FeedHeadlessEvent(const SDL_Event& event) {
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEMOTION:
        io.MousePos = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        return true;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP:
        if (event.button.button >= SDL_BUTTON_LEFT && event.button.button <= SDL_BUTTON_X2) {
            io.MousePos = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            // SDL numbers left, middle, right; ImGui left, right, middle.
            static constexpr int kImGuiButton[] = {0, 2, 1, 3, 4};
            io.MouseDown[kImGuiButton[event.button.button - 1]] = event.type == SDL_MOUSEBUTTONDOWN;
        }
        return true;
    case SDL_MOUSEWHEEL:
        io.MouseWheel += static_cast<float>(event.wheel.y);
        return true;
    default:
        return false;
    }
}

void GuiSystem::SkipGui() {
    // A frame left open (BeginGui without EndGui) is closed as EndGui would.
    EndGui();
    skipped_ = true;
}

void GuiSystem::BeginGui() {
    skipped_ = false;
    if (!rendererBackend_ || frameOpen_) return;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_NewFrame();
    DropAtlasPixels();
    if (platformBackend_) ImGui_ImplSDL2_NewFrame();
    else FeedHeadlessFrame();
    ImGui::GetIO().DeltaTime = GuiDelta();
    ImGui::NewFrame();
    frameOpen_ = true;
}

void GuiSystem::FeedHeadlessFrame() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    io.DisplayFramebufferScale = {1.0f, 1.0f};
}

void GuiSystem::EndGui() {
    if (!frameOpen_) return;
    ImGui::SetCurrentContext(context_);
    frameOpen_ = false;
    // A hook that threw (or forgot an End) leaves windows open; close them rather than
    // let ImGui's checks end the program.
    ImGui::ErrorCheckEndFrameRecover(ReportRecovery, nullptr);
    ImGui::Render();
}

void GuiSystem::DrawGui() {
    // The last pass's draw data is from an earlier frame then.
    if (!rendererBackend_ || skipped_) return;
    ImGui::SetCurrentContext(context_);
    // The pass last closed; its draw data lasts until the next one opens.
    ImDrawData* drawn = ImGui::GetDrawData();
    if (!drawn) return;
    ImGui_ImplSDLRenderer_RenderDrawData(drawn);
    // A hook used the GUI with the stand-in: from the next frame on, the real font.
    if (!fontLoaded_ && HooksDrew(drawn)) LoadFont();
}

} // namespace Engine
