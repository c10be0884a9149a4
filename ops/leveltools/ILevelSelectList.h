#pragma once

#include <string>

#include "core/level/LevelDump.h"

namespace glimvale {

// The debug scene's list of uploaded level snapshots, as the scene fills and toggles it. The
// list adds one row (LevelSelectPanelEntry) per snapshot and configures it with the scene,
// the asset's document identifier and the snapshot.
class ILevelSelectList {
public:
    virtual ~ILevelSelectList() = default;

    virtual void AddLevelDocument(const std::string& documentId, const LevelDump& levelDump) = 0;
    virtual bool IsShown() const = 0;
    virtual void SetShown(bool shown) = 0;
};

}  // namespace glimvale
