#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "core/level/LevelFormat.h"

namespace glimvale {

// A level file is refused past this size, before it is read.
inline constexpr std::size_t MaxLevelFileBytes = 4 * 1024 * 1024;

// The level record of a file (--play-level): the shipped form of assets/Levels (with "grid"
// and "legend") or a record's cloud text, as a level dump is stored (with
// "tileFormatMatrix"). The record is named after the file's name without ".json". A file
// that cannot be read, is longer than MaxLevelFileBytes or that the level reader refuses is an
// std::invalid_argument naming the file and what is wrong.
std::shared_ptr<const LevelFormat> ReadLevelFile(const std::filesystem::path& file);

}  // namespace glimvale
