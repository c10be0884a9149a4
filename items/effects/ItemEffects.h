#pragma once

// What happens to an item when it is part of a link, lies beside a finished link, lies on the
// back layer under a linked piece, or is hit by a tool. Templates carry the variant they want;
// the item hands each effect to its current state, which decides whether it acts at all.

#include <vector>

#include "core/constants/Constants.h"
#include "platform/engine/MonoBehaviour.h"

namespace glimvale {

class Item;

class LinkEffect : public engine::MonoBehaviour {
public:
    virtual void Affect(Item& item);
};

class LinkNeighbourEffect : public engine::MonoBehaviour {
public:
    virtual void Affect(Item& item, const std::vector<Constants::ItemColor>& linkColors);
};

class ToolEffect : public engine::MonoBehaviour {
public:
    virtual void Affect(Item& item);
};

// One hit for every tool hit the item's state lets through.
class DefaultToolEffect : public ToolEffect {
public:
    void Affect(Item& item) override;
};

// Unlike the other three, the base deals one hit.
class BelowLinkEffect : public engine::MonoBehaviour {
public:
    virtual void Affect(Item& item);
};

}  // namespace glimvale
