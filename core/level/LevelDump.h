#pragma once

#include <string>

#include "core/extensions/Timestamp.h"
#include "core/level/LevelFormat.h"

namespace glimvale {

// A level snapshot that developers stored from a board, as the developer tools
// list it.
struct LevelDump {
    glimvale::LevelFormat LevelFormat;
    std::string Description;            // given when it was stored
    std::string DeviceName;             // of the device that stored it
    std::string LastMove;               // the last move made before the snapshot
    std::string LevelName;              // of the level it was taken from
    Orvek::Extensions::Timestamp Time;  // when it was stored
};

}  // namespace glimvale
