#pragma once
// The screen controller: one per scene, driving every screen of its canvas from the messages of
// the event bus (the menu canvas in the menu scene, the race canvas in a level scene).
//
// It only displays: what it shows comes from the bus, from the current match assignment (the
// runners of the countdown) and from the player's progress (the first race's tutorial hints).
// Created, it finds its canvas's screens by name, switches the race's head-up display and
// countdown off, and subscribes one list of handlers, the same in both kinds of scene; destroyed,
// it unsubscribes exactly that list.
//
// Race side: player search → level loading (while a match is prepared), countdown with a tile per
// connected runner, head-up display (points, distance, time and a progress bar per runner, the
// local runner's always the first), the tutorial hints of the very first race.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/Instantiator.h"
#include "engine/scene/Routine.h"
#include "game/foundation/Events.h"
#include "game/ui/CharacterSelection.h"

namespace engine {
class AudioClip;
class GameObject;
class InputField;
class Slider;
class Toggle;
class UiImage;
class UiText;
}  // namespace engine

namespace rampion {

struct GameData;
struct SettingsData;
class GameController;
class JoinMatchMessage;

class UIController : public engine::ComponentOf<UIController> {
public:
    // Where the player's progress is read (the storage holder's records in the game).
    using GameDataSource = std::function<rampion::GameData&()>;
    // The current match assignment (the match controller's in the game); none before a join.
    using MatchSource = std::function<std::shared_ptr<const JoinMatchMessage>()>;

    static constexpr int kRunnerSlots = 4;
    static constexpr const char* kConnectedPlayerTemplate = "Prefabs/Players/Connected ";
    // The menu scene, which a level scene's screens return to.
    static constexpr const char* kMenuScene = "Menue";

    // Set by the scene: the menu canvas in the menu scene, the race canvas in a level scene.
    engine::GameObject* menueCanvas = nullptr;
    engine::GameObject* gameCanvas = nullptr;
    // The finished screen's counting sound; may be absent.
    engine::AudioClip* finishedCoinSound = nullptr;

    // --- race side, found when created ---
    engine::GameObject* displayAndControlsPanel = nullptr;
    engine::UiText* pointsText = nullptr;
    engine::UiText* distanceText = nullptr;
    engine::UiText* timeText = nullptr;
    // Slot 0 is always the local runner.
    std::array<engine::Slider*, kRunnerSlots> distanceSlider{};
    // Track length in meters; 0 until the track has told it, and the bars stay empty till then.
    float totalDistance = 0.0f;
    engine::GameObject* countdownPanel = nullptr;
    engine::UiText* countdownText = nullptr;
    // Receives one tile per connected runner ("Background Bar").
    engine::GameObject* countdownGrid = nullptr;
    // Only looked up for the player's first race.
    engine::GameObject* tutorialMovement = nullptr;
    engine::GameObject* tutorialSlide = nullptr;
    engine::GameObject* tutorialJump = nullptr;
    engine::GameObject* tutorialPunch = nullptr;

    // --- menu screens, found when created in the menu scene ---
    // Object name of the login panel's text field.
    static constexpr const char* kNicknameInputName = "Nickname Input Field";
    // Where the stored settings are read (the storage holder's records in the game); null
    // restores the game's.
    using SettingsDataSource = std::function<rampion::SettingsData&()>;
    static void SetSettingsDataSource(SettingsDataSource source);

    engine::GameObject* mainMenuPanel = nullptr;
    engine::GameObject* menueStartButton = nullptr;
    engine::GameObject* menueCharacterButton = nullptr;
    engine::GameObject* menueShopButton = nullptr;
    engine::GameObject* menueSettingsButton = nullptr;
    engine::GameObject* menueLoginButton = nullptr;
    // Found here; its handler belongs with quitting. Switched off: this layout has no quitting.
    engine::GameObject* menueQuitButton = nullptr;
    // Found here; its handler belongs with the web links.
    engine::GameObject* menueInfoButton = nullptr;
    engine::UiText* menuePlayerNameText = nullptr;
    engine::GameObject* characterPanel = nullptr;
    engine::GameObject* characterOkButton = nullptr;
    // The character panel's own label, not the one of the no-credit dialog inside it.
    engine::UiText* characterCurrentDiamondsText = nullptr;
    // By client name, filled in roster order. The outfit events point into it: it is never
    // changed after the set-up.
    std::map<std::string, CharacterSelection> characterSelection;
    engine::GameObject* characterOutfitBuyPanel = nullptr;
    engine::GameObject* characterOutfitBuyOkButton = nullptr;
    engine::GameObject* characterOutfitBuyCancelButton = nullptr;
    engine::UiText* characterOutfitBuyPriceText = nullptr;
    engine::GameObject* characterOutfitNoCreditPanel = nullptr;
    engine::GameObject* characterOutfitNoCreditShowAdButton = nullptr;
    engine::GameObject* characterOutfitNoCreditOkButton = nullptr;
    engine::UiText* characterOutfitNoCreditCurrentDiamondsText = nullptr;
    // The last outfit the player chose, for the dialogs.
    std::optional<OutfitSelectedEvent> outfitSelected;
    engine::GameObject* loginPanel = nullptr;
    engine::GameObject* loginOkButton = nullptr;
    engine::InputField* loginNicknameInput = nullptr;
    // The shop as far as the main menu needs it: opened from there, or at once after the finished
    // screen's Shop; its OK leads back, its label shows the diamonds.
    engine::GameObject* shopPanel = nullptr;
    engine::GameObject* shopOkButton = nullptr;
    engine::UiText* shopCurrentDiamondsText = nullptr;

    // The player's diamonds, grouped as the text table's language writes them, into every
    // diamond label of the menu that exists.
    void UpdateDiamondText();
    // Adds `diamondCount` (may be negative; the count stays at 0 or above), saves, and refreshes
    // the labels.
    void IncDiamondCount(int diamondCount);
    // Activates the character's outfit panel with its owned and unowned outfits; a name outside
    // the roster does nothing.
    void ShowOutfitPanel(const std::string& characterType);
    // A character tile, an outfit panel's close button or an outfit tile was clicked.
    void OnButtonClicked(engine::GameObject* control);
    void OnMenueStartButtonClicked();
    void OnMenueCharacterButtonClicked();
    void OnMenueShopButtonClicked();
    void OnMenueSettingsButtonClicked();
    void OnMenueLoginButtonClicked();
    void OnCharacterOkButtonClicked();
    void OnLoginOkButtonClicked();
    void OnCharacterOutfitBuyOkButtonClicked();
    void OnCharacterOutfitBuyCancelButtonClicked();
    void OnCharacterOutfitNoCreditShowAdButtonClicked();
    void OnCharacterOutfitNoCreditOkButtonClicked();
    void OnShopOkButtonClicked();
    // (end of the menu screens' fields)

    // --- finished screen, found when created in a level scene ---
    // What the player chose on the finished screen and still waits to happen.
    enum class FinishedButtonType { None = 0, Continue = 1, Shop = 2, Menue = 3 };
    engine::GameObject* finishedPanel = nullptr;
    engine::GameObject* finishedHomeButton = nullptr;
    engine::GameObject* finishedShopButton = nullptr;
    engine::GameObject* finishedContinueButton = nullptr;
    engine::UiText* finishedCurrentDiamondsText = nullptr;
    // Index n-1 holds the object of place n.
    std::array<engine::GameObject*, kRunnerSlots> finishedPosLabel{};
    std::array<engine::UiText*, kRunnerSlots> finishedPosText{};
    std::array<engine::GameObject*, kRunnerSlots> finishedPosPlayerLabel{};
    std::array<engine::UiText*, kRunnerSlots> finishedPosPlayerText{};
    std::array<engine::GameObject*, kRunnerSlots> finishedPosOpenLabel{};
    std::array<engine::GameObject*, kRunnerSlots> finishedPosOpenText{};
    engine::GameObject* finishedPos2Diamonds = nullptr;
    engine::GameObject* finishedPos3Diamonds = nullptr;
    engine::UiText* finishedCoinsText = nullptr;
    engine::UiText* finishedTimeText = nullptr;
    engine::UiImage* finishedProgressBarImage = nullptr;
    engine::UiText* finishedProgressBarText = nullptr;
    // Slots 1 to 3 take the place's diamonds, the one after them a diamond won by points.
    std::array<engine::GameObject*, kRunnerSlots> finishedDiamondFull{};
    std::array<engine::GameObject*, kRunnerSlots> finishedDiamondEmpty{};
    engine::GameObject* finishedPanelTutoral = nullptr;
    engine::GameObject* finishedHomeButtonTutoral = nullptr;
    engine::GameObject* finishedShopButtonTutoral = nullptr;
    engine::GameObject* finishedContinueButtonTutorial = nullptr;
    // Set by a touch or a finished button: the counting jumps to its end.
    bool cancelFinishedScreenAnimation = false;
    FinishedButtonType finishedButtonType = FinishedButtonType::None;

    // Continue, Shop or Home on either finished screen; a rewarded ad may come first.
    void FinishedButtonClicked(FinishedButtonType type);
    // (end of the finished screen's fields)

    // --- message box and settings, found in both scenes ---
    engine::GameObject* messageSucceededImage = nullptr;
    engine::GameObject* messageCanceledImage = nullptr;
    engine::GameObject* messageAdWatchedImage = nullptr;
    engine::GameObject* messageNoConnection = nullptr;
    engine::GameObject* messageExistingPurchasePending = nullptr;
    engine::GameObject* messagePaymentDeclined = nullptr;
    engine::GameObject* messageProductUnavailable = nullptr;
    engine::GameObject* messagePurchasingUnavailable = nullptr;
    engine::GameObject* messageSignatureInvalid = nullptr;
    engine::GameObject* messageUserCancelled = nullptr;
    engine::GameObject* messageDuplicateTransaction = nullptr;
    engine::GameObject* messageAdWatched = nullptr;
    engine::GameObject* messageAdSkipped = nullptr;
    engine::GameObject* messagePurchaseSucceeded = nullptr;
    engine::GameObject* messagePurchaseFailed = nullptr;
    engine::GameObject* messageRestorePurchasesSucceeded = nullptr;
    engine::GameObject* messageRestorePurchasesFailed = nullptr;
    // The two whose words come from the server, into their labels.
    engine::GameObject* messageServerError = nullptr;
    engine::GameObject* messageServerInfo = nullptr;
    engine::GameObject* messageRestorePurchaseConfirmation = nullptr;
    engine::GameObject* messageYesButton = nullptr;
    engine::GameObject* messageNoButton = nullptr;
    // Menu scene only.
    engine::GameObject* settingsPanel = nullptr;
    engine::GameObject* settingsOkButton = nullptr;
    engine::GameObject* settingsCreditsButton = nullptr;
    engine::GameObject* settingsPolicyButton = nullptr;
    engine::GameObject* settingsManualButton = nullptr;
    engine::GameObject* settingsGermanButton = nullptr;
    engine::GameObject* settingsEnglishButton = nullptr;
    engine::Toggle* settingsSoundToggle = nullptr;
    engine::Toggle* settingsMusicToggle = nullptr;
    engine::Toggle* settingsVoiceToggle = nullptr;
    engine::GameObject* creditsPanel = nullptr;
    engine::GameObject* creditsOkButton = nullptr;
    engine::GameObject* creditsTwitterButton = nullptr;
    engine::GameObject* creditsFacebookButton = nullptr;
    // The web pages of the link buttons; a scene may point them elsewhere.
    std::string policyUrl = "https://www.corvandel.com/privacy";
    std::string manualUrl = "https://www.corvandel.com/rampion-run/manual";
    std::string infoUrl = "https://www.corvandel.com/rampion-run";
    std::string twitterUrl = "https://twitter.com/corvandel";
    std::string facebookUrl = "https://www.facebook.com/corvandel";
    // Texts from the server are cut to this many characters: a lobby must not fill the screen.
    static constexpr size_t kServerTextLimit = 500;

    void OnSettingsOkButtonClicked();
    void OnSettingsCreditsButtonClicked();
    void OnCreditsOkButtonClicked();
    void OnSettingsGermanButtonClicked();
    void OnSettingsEnglishButtonClicked();
    void OnSettingsPolicyButtonClicked();
    void OnSettingsManualButtonClicked();
    void OnMenueInfoButtonClicked();
    void OnCreditsTwitterButtonClicked();
    void OnCreditsFacebookButtonClicked();
    void OnMenueQuitButtonClicked();
    // The next waiting server notice into the box; nothing when none waits.
    void ShowServerInfo();
    // (end of the message box's fields)

    // --- shop ---
    // (shopPanel and shopOkButton, found with the menu: the message box hands the focus back to
    // the shop after a purchase or an ad.)

    void OnShopRestorePurchasesButtonClicked();
    void OnRestorePurchasesYesButtonClicked();
    void OnRestorePurchasesNoButtonClicked();
    // (end of the shop's fields)

    // --- both scenes ---
    engine::GameObject* messagePanel = nullptr;
    engine::GameObject* messageOkButton = nullptr;
    engine::GameObject* searchPlayerPanel = nullptr;
    engine::GameObject* searchPlayerCloseButton = nullptr;
    engine::GameObject* levelLoadingPanel = nullptr;
    engine::UiImage* levelLoadingProgressBar = nullptr;

    // The progress bar slot of a runner index: the local runner (myIndex) trades places with
    // index 0. -1 when the index or myIndex lies outside the four slots.
    static int RunnerSlot(int index, int myIndex);

    // Seams, process-wide so that they hold before a controller wakes; null restores the game's.
    static void SetGameDataSource(GameDataSource source);
    static void SetMatchSource(MatchSource source);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::InstanceMap& map) override;

    // --- race-side handlers ---
    void OnTotalDistance(const TotalDistanceEvent& message);
    void OnCurrentDistance(const CurrentDistanceEvent& message);
    void OnPlayerCollectedCoin(const PlayerCollectedCoinEvent& message);
    void OnCurrentMeter(const CurrentMeterEvent& message);
    void OnOtherPlayerCurrentMeter(const OtherPlayerCurrentMeterEvent& message);
    void OnCurrentTime(const CurrentTimeEvent& message);
    void OnCountDownStarted(const CountDownStartedEvent& message);
    void OnCountDown(const CountDownEvent& message);
    void OnGameStarted(const GameStartedEvent& message);
    void OnShowLevelLoading(const ShowLevelLoadingEvent& message);
    void OnSceneLoading(const SceneLoadingEvent& message);

    // --- the menu screens, the shop, the finished screen and the messages ---
    void OnNetworkError(const NetworkErrorEvent& message);
    void OnShowAdFinished(const ShowAdFinishedEvent& message);
    void OnShowAdSkipped(const ShowAdSkippedEvent& message);
    void OnShowAdFailed(const ShowAdFailedEvent& message);
    void OnPurchaseInitializeFailed(const PurchaseInitializeFailedEvent& message);
    void OnBuyProductFailed(const BuyProductFailedEvent& message);
    void OnPurchaseFailed(const PurchaseFailedEvent& message);
    void OnRestorePurchasesFailed(const RestorePurchasesFailedEvent& message);
    void OnUnrecognizedProductPurchased(const UnrecognizedProductPurchasedEvent& message);
    void OnDiamonds1Purchased(const Diamonds1PurchasedEvent& message);
    void OnDiamonds2Purchased(const Diamonds2PurchasedEvent& message);
    void OnDiamonds3Purchased(const Diamonds3PurchasedEvent& message);
    void OnPremiumPurchased(const PremiumPurchasedEvent& message);
    void OnShowFinishedScreen(const ShowFinishedScreenEvent& message);
    void OnUpdateFinishedScreen(const UpdateFinishedScreenEvent& message);
    void OnCharacterSelected(const CharacterSelectedEvent& message);
    void OnOutfitSelected(const OutfitSelectedEvent& message);
    void OnAfterShowAd(const AfterShowAdEvent& message);
    void OnInputTouch(const InputTouchEvent& message);
    void OnServerError(const ServerErrorEvent& message);
    void OnServerLockdown(const ServerLockDownEvent& message);
    void OnInputCancel(const InputCancelEvent& message);
    void OnMainMenueShowAnimation(const MainMenueShowAnimationEvent& message);
    void OnSceneLoaded(const SceneLoadedEvent& message);
    void OnUISelected(const UISelectedEvent& message);

    // --- click handlers ---
    void OnMessageOkButtonClicked();
    void OnSearchPlayerCloseButtonClicked();

private:
    // --- menu screens' own steps ---
    void SetUpMainMenu();
    void SetUpCharacterScreen();
    void SetUpOutfitDialogs();
    void SetUpLoginAndShop();
    // The main menu again, the focus on "Start Button".
    void SwitchToMainMenu(engine::GameObject* from);
    // A dialog over the outfit tiles is open: the tiles take no clicks meanwhile.
    bool OutfitDialogOpen() const;
    engine::Routine WaitForIntro();
    rampion::SettingsData& PlayerSettings() const;
    GameController* Game() const;
    bool IsInTutorialMode() const;
    // The settings and credits screens as the main menu and the back key see them; their own
    // controls are wired with the settings.
    engine::GameObject* menuSettingsPanel_ = nullptr;
    engine::GameObject* menuSettingsOkButton_ = nullptr;
    engine::GameObject* menuCreditsPanel_ = nullptr;
    // (end of the menu screens' steps)

    // --- finished screen's own steps ---
    // Step 4 of the race's set-up: the finished screens, their labels and buttons.
    void SetUpFinishedScreen();
    // The standings rows: the local runner's own row, the others', the places still open.
    void ShowFinishedPlayers(int playerIndex, const PlayerPropertiesList& finishedPlayers);
    // Slot 0 to 3 lit; `shown` is the diamond count on screen, one higher afterwards.
    void LightFinishedDiamond(int slot, int64_t& shown);
    engine::Routine ShowFinishedScreen(ShowFinishedScreenEvent fs);
    // (end of the finished screen's steps)

    // --- message box's own steps ---
    // The global set-up's steps for the box's texts, images and Yes/No; the menu's settings,
    // credits and shop controls.
    void SetUpMessageBox();
    void SetUpSettingsAndCredits();
    // The stored settings into the toggles and the chosen language (the menu's first frame).
    void ShowStoredSettings();
    void ShowMessageOf(engine::GameObject* text, engine::GameObject* image);
    void ShowServerText(engine::GameObject* text, const std::string& words, engine::GameObject* image);
    void OpenPage(const std::string& url) const;
    // Adds diamonds to the player's count and saves.
    void CreditDiamonds(int diamonds);
    bool InMenuScene() const { return menueCanvas != nullptr; }
    // The box shows the outcome of an ad: its OK carries the finished screen's action out.
    bool adOutcomeShown_ = false;
    // A lost connection leaves a level scene for the menu once, however often it is confirmed.
    bool leavingForMenu_ = false;
    // (end of the message box's steps)

    // Creation steps, in their order.
    void SetUpMenu();
    void SetUpRace();
    void SetUpGlobal();
    // One list for subscribing and unsubscribing, so that the two can never drift apart.
    void Subscriptions(bool subscribe);
    template <auto Handler>
    void Subscription(bool subscribe);

    // The menu's first frame.
    void StartMenu();

    void AddConnectedPlayer(const std::string& type, const std::string& nickname, bool localRunner);
    void SetProgress(int slot, float meter);
    // Slot of a runner index under the current assignment, or -1 after logging (once per pair).
    int SlotOf(int index);
    engine::Routine ShowTutorial();

    rampion::GameData& PlayerData() const;
    std::shared_ptr<const JoinMatchMessage> Match() const;

    std::shared_ptr<const JoinMatchMessage> match_;
    bool subscribed_ = false;
    std::set<std::pair<int, int>> reportedSlots_;
};

}  // namespace rampion
