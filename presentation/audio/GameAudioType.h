/*
 * Names each sound and fixes its number in a single list of X(name, value) rows, which the
 * declaration at the end turns into an enum. Every row carries its own number, so rows can be
 * moved without changing a value. The numbers leave gaps between the families, for instance from
 * 123 to 201 and from 234 to 1001, where a family can grow. A // comment inside the list would
 * swallow the rows after it, because the backslashes join them into one line before comments are
 * removed.
 */
#pragma once

#include "core/constants/EnumNames.h"
#include "core/events/GameTypes.h"

namespace glimvale {

// The identifier of every sound, by family; the value is the key stored in the sound table.
// Types that no event names are played when a fly-to-target event carries them.
#define GLIMVALE_GAME_AUDIO_TYPE_VALUES(X)                                                          \
    X(None, 0)                                                                                     \
    X(MainMenuMusic, 1) X(LevelMusic, 2)                                                           \
    X(ButtonClick, 101) X(LevelSuccess, 102) X(LevelFail, 103) X(Congratulations, 104)             \
    X(StarDustParticle, 105) X(NoMovesLeft, 106) X(LoseCollectedItems, 107)                        \
    X(FlyBundleBuyItem, 108) X(FlyZuzidUvuzPrize, 109) X(OpenChestAreaReward, 110)                 \
    X(ShowRewardAfterOpenChest, 111) X(FlownRewardToTarget, 112) X(DovrasOpenChest, 113)           \
    X(FlyingGoldToTarget, 114) X(FlyingStarDustToTarget, 115) X(FlyingCollectedPieces, 116)        \
    X(FlyingCollectedItems, 117) X(ArrivedStarDust, 118) X(ArrivedGold, 119)                       \
    X(ArrivedCollectedPieces, 120) X(ArrivedCollectedItems, 121)                                   \
    X(VerarudIvadodiGiveRewardStart, 122) X(OpenChestLoop, 123)                                    \
    X(AddTileToLink, 201) X(RemoveTileFromLink, 202) X(ItemDamage, 203) X(MagicBallSpawn, 204)     \
    X(MagicBallActivate, 205) X(MagicBallExplode, 206) X(BombExplode, 207)                         \
    X(RocketHorizontal, 208) X(RocketVertical, 209) X(SpinnerActivate, 210)                        \
    X(SpinnerActivationComplete, 211) X(ToolDetonation, 212) X(SpinnerEnergySend, 213)             \
    X(ItemTap, 214) X(ItemCreate, 215) X(ItemDestroy, 216) X(TaskItemCollected, 217)               \
    X(PieceShuffle, 218) X(HammerPowerUpUsed, 219) X(WreckingBallPowerUpUsed, 220)                 \
    X(MagicBrushPowerUpUsed, 221) X(SpreadingBlockerSpread, 222)                                   \
    X(PieceEndedFlyingToCurtain, 223) X(CurtainRollUp, 224) X(ItemFly, 225)                        \
    X(FlyingParticleToMagicBall, 226) X(ArrivedParticleToMagicBall, 227)                           \
    X(MagicBallJrStartFlying, 228) X(DovrasGiftEnterBoard, 229) X(DovrasGiftExitBoard, 230)        \
    X(DovrasGiftItemCreate, 231) X(LongLinkStart, 232) X(LongLinkLoop, 233)                        \
    X(LongLinkExplode, 234)                                                                        \
    X(ComboBombBomb, 1001) X(ComboBombRocket, 1002) X(ComboBombSpinner, 1003)                      \
    X(ComboRocketRocket, 1004) X(ComboRocketSpinner, 1005) X(ComboSpinnerSpinner, 1006)            \
    X(ComboMagicBallBomb, 1007) X(ComboMagicBallRocket, 1008) X(ComboMagicBallSpinner, 1009)       \
    X(ComboMagicBallMagicBall, 1010) X(ComboMegaSpinnerMegaSpinner, 1011)                          \
    X(EventItemJump, 5001)                                                                         \
    X(Theme1, 10001) X(Theme2, 10002) X(Theme3, 10003)

// Since the values are keys in stored data, renumbering a sound makes existing table rows point at
// another one; a new sound needs a number not yet in the list. C++ itself accepts two enumerators
// with the same value, which would leave two names for one key. Values reach 10003, so they do not
// fit in a single byte. None is 0, the value a zero-initialised variable of this type has.
GLIMVALE_DECLARE_ENUM(GameAudioType, GLIMVALE_GAME_AUDIO_TYPE_VALUES);

}  // namespace glimvale
