/*
 * Supplies the localised text on an object with named values and has it formatted again when an
 * event says one may have changed. The text asks for each value by name through Argument, which
 * finds a reader in a fixed table; the readers draw on the progress record, the life manager, the
 * theme costs, the board or constants. Dependencies have to be installed before Awake, which looks
 * up the board and hands the component to the text. Enabling and disabling subscribe and
 * unsubscribe the same handlers. A second, smaller component refreshes its text once localisation
 * is initialised.
 */
#include "presentation/localisation/LocalizationComponent.h"

#include <array>
#include <string>
#include <tuple>

#include "board/Board.h"
#include "core/constants/EconomyConstants.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "level/LevelManagerComponent.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/localisation/LocalizedString.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"

namespace glimvale {

// Defined ahead of OnEnable and OnDisable because its return type is deduced, and such a function
// cannot be used before its body has been seen. The one-second tick is not in the list, since it
// depends on the object's name.
auto LocalizationComponent::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnProgressDataChanged,
               &LocalizationComponent::ProgressDataChangedEventHandler),
        Handle(EventManager::OnMoveCountChanged,
               &LocalizationComponent::MoveCountChangedEventHandler),
        Handle(EventManager::OnPowerUpUsed, &LocalizationComponent::PowerUpUsedEventHandler),
        Handle(EventManager::OnLevelEnded, &LocalizationComponent::LevelEndedEventHandler)};
}

namespace {

constexpr int GainGoldCount = 100;
constexpr int BuyLifeButton = 900;
constexpr int AddMoveCount = 5;
// The price shown while there is no board, or no level manager on it, to give the number of
// retries.
constexpr int ExtraMovesWithoutABoard = 900;
constexpr int DovrasGiftUnlockLevel = 32;
constexpr std::string_view FullLives = "Full";

using Value = engine::StringArgument;
using Read = Value (*)(const LocalizationComponent&, const Progress*);

// Widens to one 64-bit type, so that whole numbers from every reader reach the text in the same
// form.
std::int64_t Whole(int value) {
    return value;
}

int PowerUpCost(Constants::PowerUpType type) {
    return Constants::Cost::BuyPowerUpCost.At(type);
}

int UnlockLevel(Constants::PowerUpType type) {
    return Constants::PowerUpUnlockLevel.At(type);
}

// The reader is a plain function pointer, so the lambdas in the table cannot capture; what they
// need comes in as the component and the progress record, which may be null.
struct Named {
    std::string_view name;
    Read read;
};

// Each placeholder a table entry may name; a progress value without a record reads 0.
#define GLIMVALE_PROGRESS(getter) [](const LocalizationComponent&, const Progress* p) -> Value { \
    return Whole(p ? p->getter() : 0); }
// The cast to void keeps entries that ignore the component, such as the constants, from warning
// about an unused parameter.
#define GLIMVALE_SELF(expression) [](const LocalizationComponent& self, const Progress*) -> Value { \
    (void)self; return expression; }

// The size is written out and has to follow the entries: one too small does not compile, and one
// too large leaves an entry with an empty name and a null reader. The names have to match the
// placeholders exactly, including case.
const std::array<Named, 33> Names{{
    {"PlayerLevel", GLIMVALE_SELF(Whole(self.PlayerLevel()))},
    {"GiftLifeCount", GLIMVALE_PROGRESS(GiftLifeCount)},
    {"PlayerGold", GLIMVALE_PROGRESS(Gold)},
    {"StarDust", GLIMVALE_PROGRESS(StarDust)},
    {"PlayerLife", GLIMVALE_SELF(self.PlayerLife())},
    {"LifeCountdownText", GLIMVALE_SELF(self.LifeCountdownText())},
    {"LifeCountdown", GLIMVALE_SELF(self.LifeCountdown())},
    {"IsLifeFull", GLIMVALE_SELF(self.IsLifeFull())},
    {"ThemeTask", GLIMVALE_SELF(Whole(self.ThemeTask()))},
    {"GainGoldCount", GLIMVALE_SELF(Whole(GainGoldCount))},
    {"PlayerInfo", GLIMVALE_SELF(Whole(0))},
    {"BoosterBombCount", GLIMVALE_PROGRESS(BombBoosterCount)},
    {"BoosterRocketCount", GLIMVALE_PROGRESS(RocketBoosterCount)},
    {"BoosterSpinnerCount", GLIMVALE_PROGRESS(SpinnerBoosterCount)},
    {"HammerPowerUpCount", GLIMVALE_PROGRESS(HammerPowerUp)},
    {"WreckingBallPowerUpCount", GLIMVALE_PROGRESS(WreckingBallPowerUp)},
    {"MagicBrushPowerUpCount", GLIMVALE_PROGRESS(MagicBrushPowerUp)},
    {"ThemeName", [](const LocalizationComponent&, const Progress* p) -> Value {
         // A missing record and a theme without a name both give an empty text.
         return p ? p->CurrentThemeName().value_or(std::string()) : std::string();
     }},
    {"BuyLifeButton", GLIMVALE_SELF(Whole(BuyLifeButton))},
    {"AddMoveCount", GLIMVALE_SELF(Whole(AddMoveCount))},
    {"BuyExtraMoveCount", GLIMVALE_SELF(Whole(self.BuyExtraMoveCount()))},
    {"BuyExtraHammerCost", GLIMVALE_SELF(Whole(PowerUpCost(Constants::PowerUpType::Hammer)))},
    {"BuyExtraWreckCost", GLIMVALE_SELF(Whole(PowerUpCost(Constants::PowerUpType::WreckingBall)))},
    {"BuyExtraBrushCost", GLIMVALE_SELF(Whole(PowerUpCost(Constants::PowerUpType::MagicBrush)))},
    {"HammerPowerUpUnlockLevel", GLIMVALE_SELF(Whole(UnlockLevel(Constants::PowerUpType::Hammer)))},
    {"WreckingBallPowerUpUnlockLevel", GLIMVALE_SELF(Whole(UnlockLevel(Constants::PowerUpType::WreckingBall)))},
    {"MagicBrushPowerUpUnlockLevel", GLIMVALE_SELF(Whole(UnlockLevel(Constants::PowerUpType::MagicBrush)))},
    {"CurrentThemeProgressAmount", GLIMVALE_SELF(Whole(self.CurrentThemeProgressAmount()))},
    {"CurrentThemeTargetAmount", GLIMVALE_SELF(Whole(self.CurrentThemeTargetAmount()))},
    {"ConsecutiveDovrasWinsCount", GLIMVALE_PROGRESS(ConsecutiveDovrasWinsCount)},
    {"DovrasGiftUnlockLevel", GLIMVALE_SELF(Whole(DovrasGiftUnlockLevel))},
    {"NewPrizeCount", GLIMVALE_SELF(Whole(self.NewPrizeCount))},
    {"MoveCount", GLIMVALE_SELF(Whole(self.MoveCount))},
}};

#undef GLIMVALE_PROGRESS
#undef GLIMVALE_SELF

}  // namespace

// With costs 100, 200, 50, nothing done and 250 stardust, it pays 100 and keeps 150, skips 200,
// then pays 50: two tasks. The result follows list order and is not a search for the largest
// possible number.
int CountAffordableThemeTasks(std::span<const int> costs, int done, int starDust) {
    const int count = static_cast<int>(costs.size());
    // Also covers an empty list and a done count beyond its end.
    if (count - done <= 0)
        return 0;
    int affordable = 0;
    for (int i = std::max(done, 0); i < count; ++i) {
        if (starDust >= costs[static_cast<std::size_t>(i)]) {
            starDust -= costs[static_cast<std::size_t>(i)];
            ++affordable;
        }
    }
    return affordable;
}

// Keeps plain pointers and owns none of them, so the objects have to outlive this component. The
// readers accept a null progress record, life manager or theme list and fall back to defaults.
// Call it before Awake, which needs the container.
void LocalizationComponent::InstallDependencies(Progress* progress, LifeManager* lifeManager,
                                                const IThemeTaskCosts* themes, di::Container& container) {
    _progress = progress;
    _lifeManager = lifeManager;
    _themes = themes;
    _container = &container;
}

void LocalizationComponent::Awake() {
    _localizedString = GetComponent<engine::LocalizedString>();
    // The board is optional: without one, BuyExtraMoveCount uses its fallback price.
    if (_container)
        _board = _container->TryResolve<Board>();
    // The binding may have woken, and formatted without values, before this did.
    if (engine::LocalizedString* binding = _localizedString.Get()) {
        // The arguments have to be set before the refresh, because formatting asks for the values
        // through Argument.
        binding->SetArguments(this);
        if (binding->isActiveAndEnabled())
            binding->RefreshString();
    }
}

void LocalizationComponent::OnEnable() {
    // A repeated enable must not subscribe the handlers a second time, or each event would refresh
    // the text twice.
    if (_subscribed)
        return;
    _subscribed = true;
    SubscribeAll(this, HubHandlers());
    // The name is compared only here, so an object renamed to the timer's name while enabled
    // starts ticking at its next enable.
    _subscribedToTick = gameObject().name() == TimerTextName;
    if (_subscribedToTick)
        EventManager::OnTickedForASecond.Subscribe(this, &LocalizationComponent::TickedForASecondEventHandler);
}

void LocalizationComponent::OnDisable() {
    if (!_subscribed)
        return;
    _subscribed = false;
    UnsubscribeAll(this, HubHandlers());
    if (_subscribedToTick)
        EventManager::OnTickedForASecond.Unsubscribe(this, &LocalizationComponent::TickedForASecondEventHandler);
    _subscribedToTick = false;
}

void LocalizationComponent::RefreshString() {
    // Does nothing before Awake has found the text, or when the object has none.
    if (engine::LocalizedString* binding = _localizedString.Get())
        binding->RefreshString();
}

// Values are read at the moment of the call and not cached, so a text shows the state of its last
// formatting. An unknown name returns false and leaves the value untouched.
bool LocalizationComponent::Argument(std::string_view name, engine::StringArgument& value) const {
    for (const Named& named : Names) {
        if (named.name == name) {
            value = named.read(*this, _progress);
            return true;
        }
    }
    return false;
}

int LocalizationComponent::PlayerLevel() const {
    // The record counts from zero: a stored 10 is shown as 11, and a missing record shows 1.
    return _progress ? _progress->PlayerLevel() + 1 : 1;
}

std::string LocalizationComponent::PlayerLife() const {
    // Unlimited lives take precedence over the count and give the sprite tag "<sprite=10>".
    if (_lifeManager && _lifeManager->InfiniteLifeIsActive())
        return std::string(Icon) + std::to_string(UnlimitedLivesIcon) + ">";
    return std::to_string(_progress ? _progress->Life() : 0);
}

std::string LocalizationComponent::LifeCountdownText() const {
    // Unlimited lives are tested first because their remaining time is worth showing even when the
    // lives are full. Otherwise the countdown appears only while a life is missing.
    if (_lifeManager && (_lifeManager->InfiniteLifeIsActive() || !_lifeManager->IsLifeFull()))
        return _lifeManager->GetLifeCountdownText();
    return std::string(FullLives);
}

std::string LocalizationComponent::LifeCountdown() const {
    // Unlike LifeCountdownText, this asks for the countdown even when the lives are full.
    return _lifeManager ? _lifeManager->GetLifeCountdownText() : std::string();
}

bool LocalizationComponent::IsLifeFull() const {
    return _lifeManager && _lifeManager->IsLifeFull();
}

// The result is a view into costs held by the theme list, so use it at once and do not keep it.
std::span<const int> LocalizationComponent::CurrentThemeCosts() const {
    if (!_themes || !_progress)
        return {};
    const int index = _progress->CurrentThemeIndex();
    // Past the last theme there is nothing to pay for.
    if (index < 0 || index >= _themes->ThemeCount())
        return {};
    return _themes->TaskCosts(index);
}

int LocalizationComponent::CurrentThemeProgressAmount() const {
    if (!_progress || !_progress->progressData().CurrentThemeData)
        return 0;
    // ThemeTask uses this count as the position of the first remaining task, which relies on tasks
    // being completed in list order.
    return static_cast<int>(_progress->progressData().CurrentThemeData->CompletedInteractions.size());
}

int LocalizationComponent::CurrentThemeTargetAmount() const {
    return static_cast<int>(CurrentThemeCosts().size());
}

int LocalizationComponent::ThemeTask() const {
    // Without a progress record the costs are empty as well, so the answer is 0.
    return CountAffordableThemeTasks(CurrentThemeCosts(), CurrentThemeProgressAmount(),
                                     _progress ? _progress->StarDust() : 0);
}

int LocalizationComponent::BuyExtraMoveCount() const {
    const Board* board = _board.Get();
    const LevelManagerComponent* manager = board ? board->LevelManager() : nullptr;
    // The price depends on how often the level has been retried, so it is worked out at each
    // formatting.
    return manager ? CostCalculator::CostOfExtraMoves(manager->RetryTimes()) : ExtraMovesWithoutABoard;
}

void LocalizationComponent::LevelEndedEventHandler(const LevelEndedEventArgs& args) {
    // Stored before the refresh, which reads it back through the table, and kept so that refreshes
    // for other events still show it.
    NewPrizeCount = args.PrizeCount;
    RefreshString();
}

void LocalizationComponent::MoveCountChangedEventHandler(const MoveCountChangedEventArgs& args) {
    MoveCount = args.newMoveCount;
    RefreshString();
}

void LocalizationComponent::PowerUpUsedEventHandler(const PowerUpEventArgs&) {
    RefreshString();
}

void LocalizationComponent::ProgressDataChangedEventHandler(const EventArgsBase&) {
    RefreshString();
}

void LocalizationComponent::TickedForASecondEventHandler(const TickedForASecondEventArgs&) {
    RefreshString();
}

void LocalizedStringRefreshComponent::Awake() {
    _localizeStringEvent = GetComponent<engine::LocalizedString>();
}

void LocalizedStringRefreshComponent::Start() {
    StartCoroutine(RefreshWhenReady());
}

engine::Routine LocalizedStringRefreshComponent::RefreshWhenReady() {
    // Waits for the string tables, since formatting earlier would have no entries to work from.
    co_await engine::WaitUntil{[] { return engine::Localization::Shared().IsInitialized(); }};
    // The text is looked up after the wait, because it may have been destroyed in the meantime.
    if (engine::LocalizedString* binding = _localizeStringEvent.Get())
        binding->RefreshString();
}

}  // namespace glimvale
