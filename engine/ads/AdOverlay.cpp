// Building and refreshing the SDK's screen from what the adverts are doing.
#include "engine/ads/AdOverlay.h"

#include "engine/ads/AdPlatform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace Engine::Ads {
namespace {

// Builds the advert canvas in code and repaints it from a snapshot of the adverts' state. Ensure
// makes the object, Awake lays out the banner and the full-screen panel, and from then on Update
// ticks the platform and copies its view into the elements, while a routine repeats the copy later
// in the frame. No advert state is kept here: the close button tells the platform, and the next
// refresh shows the result.
constexpr float kCanvasWidth = 640;
constexpr float kCanvasHeight = 1136;

Ref<AdOverlay> g_overlay;

// With both anchors equal, size is the element's own size. With anchors apart it is added to the
// span between them, so the banner's {0, 100} means full width and 100 high.
GameObject& Element(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                    Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject& object = parent.world().CreateObject(name);
    object.SetParent(&parent, false);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return object;
}

Image& Fill(GameObject& object, Color color) {
    auto& image = object.AddComponent<Image>();
    image.SetColor(color);
    return image;
}

// Position counts from the parent's centre with y upwards: 260 in the 760-high panel is 120 below
// its top edge. The text itself is left for the caller or Refresh to set.
Text& Label(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, int fontSize, Color color,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    GameObject& object = Element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto& text = object.AddComponent<Text>();
    text.SetFontSize(fontSize);
    text.SetColor(color);
    text.SetAlignment(alignment);
    return text;
}

// Gives null when the sheet is missing or has no idle_0 frame.
std::shared_ptr<Sprite> HousePicture() {
    auto sheet = Sprite::LoadAll("Sprites/Squirrel");
    if (!sheet)
        return nullptr;
    for (const auto& sprite : *sheet)
        if (sprite && sprite->name() == "idle_0") return sprite;
    return nullptr;
}

const Color kInk{0.24f, 0.16f, 0.09f, 1};
const Color kCream{1.0f, 0.97f, 0.88f, 1};
const Color kLeaf{0.42f, 0.62f, 0.25f, 1};

} // namespace

AdOverlay& AdOverlay::Ensure() {
    if (AdOverlay* alive = g_overlay.get()) return *alive;
    World& world = World::Current();
    GameObject& object = world.CreateObject("AdOverlay");
    world.DontDestroyOnLoad(object);
    AdOverlay& overlay = object.AddComponent<AdOverlay>();
    g_overlay = overlay.RefTo<AdOverlay>();
    return overlay;
}

void AdOverlay::Awake() { Build(); }

void AdOverlay::Start() { StartRoutine(RefreshAfterUpdates()); }

Routine AdOverlay::RefreshAfterUpdates() {
    for (;;) {
        co_await NextFrame();
        Refresh();
    }
}

void AdOverlay::Build() {
    GameObject& root = gameObject();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetSortingOrder(kSortingOrder);
    canvas.SetReferenceResolution({kCanvasWidth, kCanvasHeight});
    root.AddComponent<RectTransform>();

    // The banner: a strip of the screen's width; its height is set from its size.
    GameObject& banner = Element(root, "AdBanner", {0, 0}, {1, 0}, {0, 0}, {0, 100}, {0.5f, 0});
    Fill(banner, kLeaf);
    GameObject& icon = Element(banner, "AdBannerIcon", {0, 0.5f}, {0, 0.5f}, {56, 0}, {80, 80});
    Fill(icon, Color::White()).SetSprite(HousePicture());
    // The icon spans 16 to 96 of the 640 units and this text 100 to 620, which leaves 4 between
    // them.
    bannerText_ = Label(banner, "AdBannerText", {40, 0}, {520, 60}, 26, Color::White()).RefTo<Text>();
    banner_ = banner.ref();

    // The full-screen advert: a dark cover that takes every press, and the panel on it.
    GameObject& cover = Element(root, "AdFullScreen", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(cover, Color{0, 0, 0, 0.78f});
    GameObject& panel = Element(cover, "AdPanel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {540, 760});
    Fill(panel, kCream);
    testLabel_ = Label(panel, "AdTestLabel", {-170, 350}, {180, 40}, 22, Color{0.75f, 0.2f, 0.15f, 1}).RefTo<Text>();
    title_ = Label(panel, "AdTitle", {0, 260}, {480, 70}, 44, kInk).RefTo<Text>();
    GameObject& picture = Element(panel, "AdPicture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {300, 300});
    Fill(picture, Color::White()).SetSprite(HousePicture());
    body_ = Label(panel, "AdBody", {0, -200}, {480, 110}, 26, kInk).RefTo<Text>();
    countdown_ = Label(panel, "AdCountdown", {0, -310}, {480, 50}, 28, kLeaf).RefTo<Text>();
    GameObject& close = Element(panel, "AdCloseButton", {1, 1}, {1, 1}, {-44, -44}, {64, 64});
    Fill(close, Color{0.3f, 0.3f, 0.3f, 0.9f});
    // Captures nothing and looks the platform up at the press, so it closes whichever advert is on
    // screen then and does nothing when there is none.
    close.AddComponent<Button>().onClick.AddListener([] { detail::Platform::Instance().CloseShown(); });
    Label(close, "AdCloseMark", {0, 0}, {64, 64}, 36, Color::White()).SetText("×");
    closeButton_ = close.ref();
    fullScreen_ = cover.ref();
    // Sets the active state of both parts now, so that they need not wait for the first Update to
    // be hidden.
    Refresh();
}

void AdOverlay::Update() {
    // Ticks first, so that an advert which loads or closes in this step is drawn that way in the
    // same frame.
    detail::Platform::Instance().Tick();
    Refresh();
}

void AdOverlay::Refresh() {
    const detail::OverlayView view = detail::Platform::Instance().View();
    if (GameObject* banner = banner_.get()) {
        banner->SetActive(view.banner);
        if (view.banner) {
            auto* rect = banner->GetComponent<RectTransform>();
            // dp to canvas units: the canvas is the reference width across the screen.
            const float unitsPerDp = kCanvasWidth / detail::kDpAcross;
            const bool top = view.bannerPosition == AdPosition::Top;
            // Anchors and pivot must change together: at 1 the strip hangs from the top edge, at 0
            // it stands on the bottom one. A mix would put it off the screen.
            rect->SetAnchorMin({0, top ? 1.0f : 0.0f});
            rect->SetAnchorMax({1, top ? 1.0f : 0.0f});
            rect->SetPivot({0.5f, top ? 1.0f : 0.0f});
            rect->SetSizeDelta({0, static_cast<float>(view.bannerSize.height) * unitsPerDp});
            if (Text* text = bannerText_.get())
                text->SetText(view.test ? "テスト広告　リスたちが待っています" : "リスたちが待っています");
        }
    }
    GameObject* cover = fullScreen_.get();
    if (!cover) return;
    cover->SetActive(view.fullScreen);
    if (!view.fullScreen) return;
    if (Text* label = testLabel_.get()) label->SetText(view.test ? "テスト広告" : "広告");
    if (Text* title = title_.get()) title->SetText(view.video ? "動画広告" : "ミンブルトン");
    if (Text* body = body_.get())
        body->SetText(view.video ? "最後まで見るとリスが大きくなります"
                                 : "リスたちがあなたを待っています。\nえさをあげて、大きく育てよう！");
    // The seconds are rounded up: 3.8 left shows as 4. Both kinds share this label, so an
    // interstitial has to clear what an earlier video left in it.
    if (Text* countdown = countdown_.get()) {
        if (view.video)
            countdown->SetText(view.earned ? "報酬を獲得しました" : "あと" + std::to_string(view.secondsLeft) + "秒");
        else
            countdown->SetText("");
    }
}

} // namespace Engine::Ads
