#pragma once

#include "items/Item.h"

namespace glimvale {

// The base of the blocker classes with behaviour of their own (item kinds 2000 and above).
// Its animator triggers and the gold coin's reset come with the blocker behaviour.
class Blocker : public Item {
public:
    // The gold coin flies to the task panel; every other blocker breaks.
    ItemState* GetNextStateAfterHealthBecomesZero() override;
};

}  // namespace glimvale
