/*
 * Turns grants, spends, streak steps and settings into reads and writes on Progress, picking the
 * accessors by kind from three constant tables of member pointers. A grant reads a count, passes
 * it through Granted and hands the result to the matching setter; a spend compares the count with
 * the amount first. Grants over several purses run in two phases, PursesAfterGrant and then
 * StorePurses, so a refused amount leaves the counts as they were. Fixed indexes, bundle amounts
 * and bundle durations all rely on the row order of Boosters. Booster bonuses are timed on the
 * device clock, the life countdown on the time manager's current time.
 */
#include "progress/records/ProgressUtilities.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

#include "core/events/EventManager.h"
#include "core/level/LevelLibrary.h"
#include "progress/records/IAPProductBundle.h"
#include "platform/engine/Format.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

namespace {

using Constants::ItemType;
using Constants::PowerUpType;
using Constants::PreferenceType;

// How the record keeps each booster: its count and its unlimited bonus.
struct BoosterSlot {
    ItemType kind;
    std::string_view name;
    int (Progress::*count)() const;
    void (Progress::*setCount)(int);
    const std::optional<BonusData>& (Progress::*bonus)() const;
    void (Progress::*setBonus)(std::optional<BonusData>);
};
// Row order matters: Boosters[0], [1] and [2] stand for Bomb, Rocket and Spinner further down, and
// AddBundleToPlayer lists its amounts and durations in the same order. A row moved on its own
// would credit one kind with another's amount. The accessors are member pointers, so they need a
// Progress to act on, as in (progress.*slot.count)().
constexpr BoosterSlot Boosters[] = {
    {ItemType::Bomb, "BombBooster", &Progress::BombBoosterCount, &Progress::SetBombBoosterCount,
     &Progress::InfiniteBombBoosterBonus, &Progress::SetInfiniteBombBoosterBonus},
    {ItemType::Rocket, "RocketBooster", &Progress::RocketBoosterCount,
     &Progress::SetRocketBoosterCount, &Progress::InfiniteRocketBoosterBonus,
     &Progress::SetInfiniteRocketBoosterBonus},
    {ItemType::Spinner, "SpinnerBooster", &Progress::SpinnerBoosterCount,
     &Progress::SetSpinnerBoosterCount, &Progress::InfiniteSpinnerBoosterBonus,
     &Progress::SetInfiniteSpinnerBoosterBonus},
};

struct PowerUpSlot {
    PowerUpType kind;
    std::string_view name;
    int (Progress::*count)() const;
    void (Progress::*setCount)(int);
};
// A power-up has no unlimited bonus, so taking one depends on the count alone. The order must
// match the amounts that AddBundleToPlayer passes: hammer, wrecking ball, magic brush.
constexpr PowerUpSlot PowerUps[] = {
    {PowerUpType::Hammer, "HammerPowerUp", &Progress::HammerPowerUp, &Progress::SetHammerPowerUp},
    {PowerUpType::WreckingBall, "WreckingBallPowerUp", &Progress::WreckingBallPowerUp,
     &Progress::SetWreckingBallPowerUp},
    {PowerUpType::MagicBrush, "MagicBrushPowerUp", &Progress::MagicBrushPowerUp,
     &Progress::SetMagicBrushPowerUp},
};

struct PreferenceSlot {
    PreferenceType kind;
    // The flag is the negative of the setting: true means switched off.
    bool (Progress::*isOff)() const;
    void (Progress::*setOff)(bool);
};
constexpr PreferenceSlot Preferences[] = {
    {PreferenceType::Music, &Progress::MusicOff, &Progress::SetMusicOff},
    {PreferenceType::Sounds, &Progress::SoundsOff, &Progress::SetSoundsOff},
    {PreferenceType::Vibrations, &Progress::VibrationsOff, &Progress::SetVibrationsOff},
    {PreferenceType::Hints, &Progress::HintsOff, &Progress::SetHintsOff},
    {PreferenceType::Notifications, &Progress::NotificationsOff, &Progress::SetNotificationsOff},
};

// Slot has to be named at the call, as in Find<BoosterSlot>(Boosters, kind), because a plain array
// does not let the compiler deduce the span's element type. The result points into the constant
// table itself, so it stays valid after the call; null means the kind has no row.
template <class Slot, class Kind>
const Slot* Find(std::span<const Slot> slots, Kind kind) {
    const auto found =
        std::find_if(slots.begin(), slots.end(), [kind](const Slot& slot) { return slot.kind == kind; });
    return found == slots.end() ? nullptr : &*found;
}

[[noreturn]] void Refuse(std::string_view name, std::int64_t value) {
    throw std::invalid_argument(engine::Format("Invalid {0} value '{1}'", name, value));
}

// Zero passes, so a grant or spend of 0 takes the normal path instead of being refused.
void RequireAmount(std::string_view name, int amount) {
    if (amount < 0)
        Refuse(name, amount);
}

// `current` + `amount`, stopping at the most a count holds; refused when the amount is
// negative. A grant never fails on the sum: a win booked at a full purse still books.
int Granted(std::string_view name, int current, int amount) {
    // The sign is checked before the sum, so CountAfterGrant gets only amounts of 0 or more from
    // here.
    RequireAmount(name, amount);
    // With a limit of M, a count of M - 10 granted 28 ends at M, not M + 18. A count already above
    // M is kept rather than pulled down.
    return ProgressData::CountAfterGrant(current, amount);
}

}  // namespace

ProgressUtilities::ProgressUtilities(Progress& progress, LifeManager& lifeManager,
                                     TimeManager& timeManager, const LevelLibrary& levelLibrary)
    : _progress(progress),
      _lifeManager(lifeManager),
      _timeManager(timeManager),
      _levelLibrary(levelLibrary) {}

// --- Unlocks --------------------------------------------------------------------------------

bool ProgressUtilities::IsBoosterActive(ItemType boosterType) const {
    // A kind without a row is inactive at every level. For the three boosters the unlock level
    // itself counts: with an unlock at 7, level 6 gives false and level 7 gives true.
    return Find<BoosterSlot>(Boosters, boosterType) &&
           _progress.PlayerLevel() >= Constants::BoosterUnlockLevel;
}
bool ProgressUtilities::IsVerarudIvadodiUnLocked() const {
    return _progress.PlayerLevel() >= Constants::VerarudIvadodiUnlockLevel;
}
bool ProgressUtilities::IsDovrasTreasureUnLocked() const {
    return _progress.PlayerLevel() >= Constants::DovrasTreasureUnlockLevel;
}
bool ProgressUtilities::IsZuzidUvuzUnlocked() const {
    return _progress.PlayerLevel() >= Constants::ZuzidUvuzUnlockLevel;
}
bool ProgressUtilities::IsDovrasGiftUnlock() const {
    return _progress.PlayerLevel() >= Constants::DovrasGiftUnlockLevel;
}
bool ProgressUtilities::IsMegaSpinnerUnLock() const {
    return _progress.PlayerLevel() >= Constants::MegaSpinnerUnlockLevel;
}
bool ProgressUtilities::AvailableLevelsCompleted() const {
    // Measured against the fixed LevelCap, not against the size of the level library that bounds
    // IncreasePlayerLevel.
    return _progress.PlayerLevel() >= Constants::LevelCap;
}
bool ProgressUtilities::IsMegaSpinnerActive() const {
    // Tests for equality, and IncreaseMegaSpinnerWinsCount uses this as its stop: with the mark at
    // ten, a ninth win is raised to ten and further wins leave the count there.
    return _progress.MegaSpinnerWinsCount() == MegaSpinnerActiveWins;
}

// --- Counts by kind -------------------------------------------------------------------------

int ProgressUtilities::GetBoosterCount(ItemType boosterType) const {
    const BoosterSlot* slot = Find<BoosterSlot>(Boosters, boosterType);
    // A kind without a row reads as 0, the same answer as for a booster that has run out.
    return slot ? (_progress.*slot->count)() : 0;
}

std::optional<BonusData> ProgressUtilities::GetBoosterBonusData(ItemType boosterType) const {
    const BoosterSlot* slot = Find<BoosterSlot>(Boosters, boosterType);
    // The caller gets its own copy, so a later change to the record does not show in it.
    return slot ? (_progress.*slot->bonus)() : std::nullopt;
}

bool ProgressUtilities::InfiniteBoosterIsActive(ItemType boosterType) const {
    const std::optional<BonusData> bonus = GetBoosterBonusData(boosterType);
    // A missing bonus counts as inactive. The clock is read at the call, so a stored bonus turns
    // inactive once its time is over, without anyone clearing it from the record.
    return bonus && bonus->BonusIsActive(_timeManager.ReadDeviceClock());
}

int ProgressUtilities::GetPowerUpCount(PowerUpType powerUpType) const {
    const PowerUpSlot* slot = Find<PowerUpSlot>(PowerUps, powerUpType);
    return slot ? (_progress.*slot->count)() : 0;
}

// --- Gold and stardust ----------------------------------------------------------------------

void ProgressUtilities::AddGoldToPlayer(int amount) {
    _progress.SetGold(Granted("Gold", _progress.Gold(), amount));
}

void ProgressUtilities::RemoveGoldFromPlayer(int amount) {
    // Must come before the comparison: an amount of -5 would pass the test for enough gold, and
    // the subtraction would then add 5.
    RequireAmount("Gold", amount);
    // Only a shortfall is refused, so spending exactly what is held leaves 0. Because the amount
    // is between 0 and the gold held from here on, the subtraction can't go below zero.
    if (_progress.Gold() < amount) {
        // Listeners are told before the throw, since nothing after it runs.
        EventManager::InsufficientGold();
        throw InsufficientGoldException();
    }
    // Raised while the record still holds the old gold; SetGold follows.
    EventManager::SpentVirtualCurrency(amount);
    _progress.SetGold(_progress.Gold() - amount);
    _progress.SyncProgressWithFirestoreAsyncFireAndForget();
}

void ProgressUtilities::AddStardustToPlayer(int amount) {
    _progress.SetStarDust(Granted("Stardust", _progress.StarDust(), amount));
}

void ProgressUtilities::RemoveStardustFromPlayer(int amount) {
    RequireAmount("Stardust", amount);
    // Unlike the gold path, this one raises no event of its own and asks for no synchronisation.
    if (_progress.StarDust() < amount)
        throw std::runtime_error("Insufficient stardust");
    _progress.SetStarDust(_progress.StarDust() - amount);
}

// --- Boosters and power-ups -----------------------------------------------------------------

void ProgressUtilities::GiveBoosterToPlayer(ItemType boosterType, int amount) {
    // The amount is checked only once a row is found, so a negative amount for an unlisted kind is
    // ignored rather than refused.
    if (const BoosterSlot* slot = Find<BoosterSlot>(Boosters, boosterType))
        (_progress.*slot->setCount)(Granted(slot->name, (_progress.*slot->count)(), amount));
}

void ProgressUtilities::RemoveBoosterFromPlayer(ItemType boosterType) {
    const BoosterSlot* slot = Find<BoosterSlot>(Boosters, boosterType);
    // While the bonus runs, the stored count is left alone, so the boosters owned before it are
    // still there when it ends.
    if (!slot || InfiniteBoosterIsActive(boosterType))
        return;
    // At 0 the call does nothing, so the count never drops below zero here and the caller is not
    // told that none was left.
    if (const int count = (_progress.*slot->count)(); count > 0)
        (_progress.*slot->setCount)(count - 1);
}

void ProgressUtilities::GivePowerUpToPlayer(PowerUpType powerUpType, int amount) {
    if (const PowerUpSlot* slot = Find<PowerUpSlot>(PowerUps, powerUpType))
        (_progress.*slot->setCount)(Granted(slot->name, (_progress.*slot->count)(), amount));
}

void ProgressUtilities::RemovePowerUpFromPlayer(PowerUpType powerUpType) {
    const PowerUpSlot* slot = Find<PowerUpSlot>(PowerUps, powerUpType);
    if (!slot)
        return;
    if (const int count = (_progress.*slot->count)(); count > 0)
        (_progress.*slot->setCount)(count - 1);
}

// --- Player level and streaks ---------------------------------------------------------------

void ProgressUtilities::IncreasePlayerLevel() {
    // The size is made signed before the 1 is taken off. An empty library then gives -1 and no
    // level is raised, where the unsigned subtraction would wrap to a huge limit.
    const auto maxLevelIndex = static_cast<std::int64_t>(_levelLibrary.levelList.size()) - 1;
    // Levels are indexes into the list: with 10 levels the last index is 9, so level 8 moves to 9
    // and level 9 stays.
    if (_progress.PlayerLevel() < maxLevelIndex)
        _progress.SetPlayerLevel(_progress.PlayerLevel() + 1);
}

void ProgressUtilities::DecreasePlayerLevel() {
    _progress.SetPlayerLevel(_progress.PlayerLevel() - 1);
    _progress.SendProgressDataToFirestoreFireAndForget();
}

void ProgressUtilities::IncreaseConsecutiveWinsCount() {
    // Going through Granted instead of a plain + 1 keeps a streak at the limit from overflowing.
    _progress.SetConsecutiveWinsCount(Granted("ConsecutiveWinsCount",
                                              _progress.ConsecutiveWinsCount(), 1));
}
void ProgressUtilities::SetConsecutiveWinsCount(int value) {
    _progress.SetConsecutiveWinsCount(value);
}

void ProgressUtilities::IncreaseConsecutiveDovrasWinsCount() {
    // A count already past the cap is left as it is, not pulled back to it.
    if (_progress.ConsecutiveDovrasWinsCount() < MaxConsecutiveDovrasWins)
        _progress.SetConsecutiveDovrasWinsCount(_progress.ConsecutiveDovrasWinsCount() + 1);
}
void ProgressUtilities::SetConsecutiveDovrasWinsCount(int value) {
    _progress.SetConsecutiveDovrasWinsCount(value);
}

void ProgressUtilities::IncreaseMegaSpinnerWinsCount() {
    if (!IsMegaSpinnerActive())
        _progress.SetMegaSpinnerWinsCount(
            Granted("MegaSpinnerWinsCount", _progress.MegaSpinnerWinsCount(), 1));
}
void ProgressUtilities::SetMegaSpinnerWinsCount(int value) {
    _progress.SetMegaSpinnerWinsCount(value);
}

void ProgressUtilities::IncreaseConsecutiveFailCount() {
    _progress.SetConsecutiveFailCount(Granted("ConsecutiveFailCount",
                                              _progress.ConsecutiveFailCount(), 1));
}
void ProgressUtilities::ResetConsecutiveFailCount() {
    _progress.SetConsecutiveFailCount(0);
}

// --- Settings and times ---------------------------------------------------------------------

void ProgressUtilities::TogglePreferenceProperty(PreferenceType preferenceType) {
    // Reads the flag and writes its opposite, so two calls in a row restore the setting. A kind
    // without a row changes nothing.
    if (const PreferenceSlot* slot = Find<PreferenceSlot>(Preferences, preferenceType))
        (_progress.*slot->setOff)(!(_progress.*slot->isOff)());
}

void ProgressUtilities::TouchLastPlay() {
    const Timestamp now = _timeManager.ReadDeviceClock();
    // Keeps the stored time from moving backwards. With 100 seconds stored, a device clock set
    // back to 40 is ignored.
    if (now >= _progress.LastPlay())
        _progress.SetLastPlay(now);
}

void ProgressUtilities::TouchLifeCountdownStartTimestamp() {
    // Uses the time manager's current time, not the device clock that the booster bonuses read.
    _lifeManager.TouchLifeCountdownStartTimestamp(_timeManager.GetCurrentTime());
}

// --- Unlimited bonuses ----------------------------------------------------------------------

void ProgressUtilities::IncreaseInfiniteLifeBonus(std::chrono::duration<double> duration) {
    _lifeManager.SetInfiniteLife(duration);
}

namespace {
// Extended works out the new bonus before the setter is called, so a duration it refuses leaves
// the stored one in place. An active bonus grows from its end: 10 minutes granted at minute 0 and
// 60 more at minute 1 end at minute 70, with the start unchanged.
void ExtendBoosterBonus(Progress& progress, const BoosterSlot& slot, Timestamp now,
                        std::chrono::duration<double> duration) {
    (progress.*slot.setBonus)(BonusData::Extended((progress.*slot.bonus)(), now, duration));
}
}  // namespace

void ProgressUtilities::IncreaseInfiniteBombBoosterBonus(std::chrono::duration<double> duration) {
    // The indexes here and in the next two methods follow the row order of Boosters.
    ExtendBoosterBonus(_progress, Boosters[0], _timeManager.ReadDeviceClock(), duration);
}
void ProgressUtilities::IncreaseInfiniteRocketBoosterBonus(std::chrono::duration<double> duration) {
    ExtendBoosterBonus(_progress, Boosters[1], _timeManager.ReadDeviceClock(), duration);
}
void ProgressUtilities::IncreaseInfiniteSpinnerBoosterBonus(
    std::chrono::duration<double> duration) {
    ExtendBoosterBonus(_progress, Boosters[2], _timeManager.ReadDeviceClock(), duration);
}

// --- Bundles of everything ------------------------------------------------------------------

namespace {

// The purses after a grant, every sum checked (and refused) before any of them is stored.
struct GrantedPurses {
    int gold = 0;
    // Sized from the table, so a new row gets a place here. The lists that callers pass do not
    // grow with it: an std::array given too few numbers fills the rest with 0 and still compiles,
    // so the new kind would silently be granted nothing.
    std::array<int, std::size(Boosters)> boosters{};
    std::array<int, std::size(PowerUps)> powerUps{};
};

// Only reads the record. Granted may throw at any row, and the sums made up to then are lost with
// the local result. `next` walks the amounts in step with the table rows, so amounts must come in
// table order.
GrantedPurses PursesAfterGrant(const Progress& progress, int gold,
                               const std::array<int, std::size(Boosters)>& boosters,
                               const std::array<int, std::size(PowerUps)>& powerUps) {
    GrantedPurses purses;
    purses.gold = Granted("Gold", progress.Gold(), gold);
    std::size_t next = 0;
    for (const BoosterSlot& slot : Boosters) {
        purses.boosters[next] = Granted(slot.name, (progress.*slot.count)(), boosters[next]);
        ++next;
    }
    next = 0;
    for (const PowerUpSlot& slot : PowerUps) {
        purses.powerUps[next] = Granted(slot.name, (progress.*slot.count)(), powerUps[next]);
        ++next;
    }
    return purses;
}

void StorePurses(Progress& progress, const GrantedPurses& purses) {
    // A grant that leaves the gold as it was, because it has none or the purse is full, does not
    // call SetGold. The booster and power-up setters below are called even for unchanged counts.
    if (purses.gold != progress.Gold())
        progress.SetGold(purses.gold);
    std::size_t next = 0;
    for (const BoosterSlot& slot : Boosters)
        (progress.*slot.setCount)(purses.boosters[next++]);
    next = 0;
    for (const PowerUpSlot& slot : PowerUps)
        (progress.*slot.setCount)(purses.powerUps[next++]);
}

}  // namespace

void ProgressUtilities::AddConsumablesToPlayer(int amount) {
    // Stardust has no place in GrantedPurses, so its sum is made here, ahead of the first store.
    // It is also the first to check the amount, so a negative one is reported under the name
    // Stardust.
    const int stardust = Granted("Stardust", _progress.StarDust(), amount);
    const GrantedPurses purses =
        PursesAfterGrant(_progress, amount, {amount, amount, amount}, {amount, amount, amount});
    _progress.SetStarDust(stardust);
    StorePurses(_progress, purses);
    _progress.SendProgressDataToFirestoreFireAndForget();
}

// Everything that may be refused is checked first: the durations in the loop, then the counts in
// PursesAfterGrant, which runs as an argument and so finishes before StorePurses starts. Moving a
// store ahead of either check could leave a bundle half granted.
void ProgressUtilities::AddBundleToPlayer(const IAPProductBundle& bundle) {
    const std::chrono::minutes bonusMinutes[] = {
        std::chrono::minutes(bundle.infiniteLifeDurationInMinutes),
        std::chrono::minutes(bundle.infiniteBombBoosterDurationInMinutes),
        std::chrono::minutes(bundle.infiniteRocketBoosterDurationInMinutes),
        std::chrono::minutes(bundle.infiniteSpinnerBoosterDurationInMinutes)};
    // Zero is allowed and means that the bundle has no such bonus.
    for (const auto minutes : bonusMinutes)
        if (minutes.count() < 0)
            throw std::invalid_argument(
                engine::Format("Invalid bonus duration '{0}' in the bundle of product {1}",
                               minutes.count(), static_cast<int>(bundle.gameProductId)));
    // In the order of the booster and power-up tables.
    StorePurses(_progress,
                PursesAfterGrant(_progress, bundle.goldAmount,
                                 {bundle.bombBoosterAmount, bundle.rocketBoosterAmount,
                                  bundle.spinnerBoosterAmount},
                                 {bundle.hammerPowerUpAmount, bundle.wreckingBallPowerUpAmount,
                                  bundle.magicBrushPowerUpAmount}));
    // The minutes convert to a duration in seconds by themselves, so 10 minutes arrive as 600.0.
    if (bonusMinutes[0].count() > 0)
        IncreaseInfiniteLifeBonus(bonusMinutes[0]);
    // Entry 0 is the life bonus, handled above; entries 1 to 3 line up with the rows of Boosters.
    std::size_t next = 1;
    for (const BoosterSlot& slot : Boosters) {
        if (bonusMinutes[next].count() > 0)
            ExtendBoosterBonus(_progress, slot, _timeManager.ReadDeviceClock(), bonusMinutes[next]);
        ++next;
    }
}

void ProgressUtilities::GiveStardustToPlayer() {
    AddStardustToPlayer(StardustGift);
    _progress.SendProgressDataToFirestoreFireAndForget();
}

void ProgressUtilities::RestartCurrentTheme() {
    // The theme's index, id and name stay, so the player begins the same theme again.
    _progress.SetCurrentThemeCompletedInteractions({});
    _progress.SendProgressDataToFirestoreFireAndForget();
}

void ProgressUtilities::ResetThemeProgress() {
    // These values must agree with a default ThemeData, which the test of this method compares the
    // saved theme with. The upload comes after the last setter, so it is asked for once, with the
    // whole reset in place.
    _progress.SetCurrentThemeIndex(0);
    _progress.SetCurrentThemeId("theme_1");
    _progress.SetCurrentThemeCompletedInteractions({});
    _progress.SetCurrentThemeName("Theme 1");
    _progress.SendProgressDataToFirestoreFireAndForget();
}

}  // namespace glimvale
