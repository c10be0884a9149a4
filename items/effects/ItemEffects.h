#pragma once

// What happens to an item when it is part of a link, lies beside a finished link, lies on the
// back layer under a linked piece, or is hit by a tool. Templates carry the variant they want;
// the item hands each effect to its current state, which decides whether it acts at all. Each
// kind has a base that does nothing and a default that deals one hit (item.TakeDamage(), the
// damage protocol); the below-link and enclose effects deal their hit in the base already.

#include <vector>

#include "core/constants/Constants.h"
#include "platform/engine/MonoBehaviour.h"

namespace glimvale {

class Item;

class LinkEffect : public engine::MonoBehaviour {
public:
    virtual void Affect(Item& item);
};

class DefaultLinkEffect : public LinkEffect {
public:
    void Affect(Item& item) override;
};

class LinkNeighbourEffect : public engine::MonoBehaviour {
public:
    virtual void Affect(Item& item, const std::vector<Constants::ItemColor>& linkColors);
};

// One hit when the link has the item's colour, when the item has no colour, or when the
// link's colours hold None or Tool: a colourless blocker is hit by every neighbouring link, a
// coloured one only by a link of its colour, and a link with a tool in it hits every neighbour.
class DefaultLinkNeighbourEffect : public LinkNeighbourEffect {
public:
    void Affect(Item& item, const std::vector<Constants::ItemColor>& linkColors) override;
    static bool HitsItemOfColor(Constants::ItemColor itemColor,
                                const std::vector<Constants::ItemColor>& linkColors);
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

class BelowLinkEffect : public engine::MonoBehaviour {
public:
    virtual void Affect(Item& item);
};

// A ready one-hit strategy for an enclosing hit; no item operation calls it yet.
class EncloseEffect : public engine::MonoBehaviour {
public:
    virtual void Affect(Item& item);
};

}  // namespace glimvale
