#pragma once

// The game's classes that event records refer to, declared here so that the hub needs none
// of the subsystems that define them. Records hold scene objects through engine::Ref (a
// handle that reads as null once its target is destroyed), read-only configuration data
// through const pointers into the loaded asset, and service records through shared handles.
// Define each with the class-key it has here.

#include "platform/engine/Fwd.h"

namespace services {
class CloudUser;
struct Purchase;
enum class PurchaseFailureReason : int;
}

namespace glimvale {

// Board and items.
class Tile;
class Item;
class Piece;
class CurtainBlocker;

// Tools and power-ups.
class Tool;
class Spinner;
class MegaSpinner;
class MagicBallJr;
class PowerUp;

// Meta screens: a theme with its tasks (configuration data) and a theme task's button.
struct ThemeFormat;
struct ThemeTask;
class ThemeInteraction;

// Store: what a product contains (configuration data).
struct IAPProductBundle;

// The identifier of every sound; defined with the sound service as
// `enum class GameAudioType : int`.
enum class GameAudioType : int;

// What the platform's cloud sign-in and in-app purchase services report.
using CloudUser = services::CloudUser;
using Purchase = services::Purchase;
using PurchaseFailureReason = services::PurchaseFailureReason;

}  // namespace glimvale
