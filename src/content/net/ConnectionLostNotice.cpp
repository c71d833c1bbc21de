/*
 * Puts a network error on screen as a panel and, during a race, sends the game back to the menu.
 * The panel is built once, hidden, and from then on only switched on and off. Two notifications
 * drive it: an error fills in the reason and starts a timed routine, and a loaded scene hides the
 * panel and decides which routine the next error gets.
 */
#include "content/net/ConnectionLostNotice.h"

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/NotificationCenter.h"

namespace content {
namespace {

constexpr const char* kHeadline = "No connection to the game server";
// Over the race's own interface.
constexpr int kSortOrder = 100;

}  // namespace

// The canvas hangs under this component's own object, so the panel lives as long as the notice
// does.
void ConnectionLostNotice::Awake() {
    auto* canvasObject = engine::GameObject::Create("Canvas", gameObject());
    auto* canvas = canvasObject->AddComponent<engine::UiCanvas>();
    canvas->sortOrder = kSortOrder;
    canvas->referenceHeight = 720.0f;

    panel_ = engine::GameObject::Create("Panel", canvasObject);
    panel_->AddComponent<engine::UiRect>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 180.0f});
    auto* background = panel_->AddComponent<engine::UiImage>();
    background->color = glm::vec4(0.05f, 0.05f, 0.08f, 0.85f);
    background->cornerRadius = 18.0f;

    auto* headline = engine::GameObject::Create("Headline", panel_);
    headline->AddComponent<engine::UiRect>()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 28.0f}, {600.0f, 50.0f});
    auto* headlineText = headline->AddComponent<engine::UiText>(kHeadline);
    headlineText->fontSize = 32.0f;
    headlineText->bold = true;

    auto* reason = engine::GameObject::Create("Reason", panel_);
    // Clear of the headline and inside the panel's 180: the headline spans 28 to 78, this text 90
    // to 160.
    reason->AddComponent<engine::UiRect>()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 90.0f}, {600.0f, 70.0f});
    reasonText_ = reason->AddComponent<engine::UiText>();
    reasonText_->fontSize = 20.0f;
    reasonText_->wrap = true;
    reasonText_->color = glm::vec4(0.85f, 0.85f, 0.9f, 1.0f);

    // Hidden last, so showing() is false until the first error.
    panel_->SetActive(false);
}

// The flag pairs each subscription with one removal, however often the object is switched on and
// off.
void ConnectionLostNotice::OnEnable() {
    if (subscribed_) return;
    rampion::NotificationCenter::Subscribe<&ConnectionLostNotice::OnNetworkError>(this);
    rampion::NotificationCenter::Subscribe<&ConnectionLostNotice::OnSceneLoaded>(this);
    subscribed_ = true;
}

void ConnectionLostNotice::OnDisable() {
    if (!subscribed_) return;
    rampion::NotificationCenter::Unsubscribe<&ConnectionLostNotice::OnNetworkError>(this);
    rampion::NotificationCenter::Unsubscribe<&ConnectionLostNotice::OnSceneLoaded>(this);
    subscribed_ = false;
}

bool ConnectionLostNotice::showing() const { return panel_ != nullptr && panel_->activeSelf(); }

void ConnectionLostNotice::OnNetworkError(const rampion::NetworkErrorEvent& message) {
    reason_ = message.ErrorMessage;
    if (reasonText_) reasonText_->text = reason_;
    if (panel_) panel_->SetActive(true);
    if (!inRace_) {
        engine::log::Error("No connection to the game server: " + reason_);
        // Outside a race there is nothing to leave: the menu stays, and so does a running search,
        // which its own fallback answers offline.
        StartRoutine(HideAfterNotice());
        return;
    }
    // A further error during the wait still updates the text above, but starts no second routine,
    // so the menu is requested once. OnSceneLoaded clears the flag.
    if (leaving_) return;
    leaving_ = true;
    engine::log::Error("No connection to the game server: " + reason_ + "; back to the menu");
    StartRoutine(LeaveRaceAfterNotice());
}

// Leaves the panel up: it goes when the menu reports itself loaded.
engine::Routine ConnectionLostNotice::LeaveRaceAfterNotice() {
    co_await engine::Wait(secondsBeforeMenu);
    rampion::NotificationCenter::Publish(rampion::LoadSceneEvent(kMenuScene));
}

engine::Routine ConnectionLostNotice::HideAfterNotice() {
    co_await engine::Wait(secondsBeforeMenu);
    Hide();
}

// Every scene but the menu counts as a race; before the first load, errors are handled as in the
// menu.
void ConnectionLostNotice::OnSceneLoaded(const rampion::SceneLoadedEvent& message) {
    inRace_ = message.Scene != kMenuScene;
    leaving_ = false;
    Hide();
}

// Keeps reason_, so shownReason() still gives the last error afterwards.
void ConnectionLostNotice::Hide() {
    if (panel_) panel_->SetActive(false);
}

}  // namespace content
