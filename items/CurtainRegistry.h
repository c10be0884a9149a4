#pragma once

#include <map>
#include <vector>

#include "core/constants/Constants.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace glimvale {

class CurtainBlocker;

// A curtain as the pieces that fly into it see it. Implemented by a scene component, so
// that the registry's handles read as none once it is gone.
class ICurtain {
public:
    virtual ~ICurtain() = default;
    // How many more pieces may start flying to it.
    virtual int Capacity() const = 0;
    // The world position the pieces fly to.
    virtual engine::Vector3 CounterPosition() const = 0;
    // The blocker named in PieceStartedFlyingToCurtain: a curtain counts the pieces raised
    // with itself.
    virtual engine::Ref<CurtainBlocker> Blocker() const = 0;
};

// The active curtains of each curtain kind, in the order they became active. Shared by all
// curtains of the running level: a curtain joins the list of its kind when it starts and
// leaves it when its break begins or it is destroyed. Main thread only.
class CurtainRegistry {
public:
    CurtainRegistry() = delete;

    using CurtainList = std::vector<engine::Ref<ICurtain>>;

    // Appends the curtain to its kind's list; a curtain already listed keeps its place. The
    // curtain must be a scene object.
    static void Add(Constants::ItemType curtainType, ICurtain& curtain);
    // Takes the curtain out of its kind's list, with any curtain that no longer exists.
    static void Remove(Constants::ItemType curtainType, ICurtain& curtain);
    // Whether any curtain of the kind is active.
    static bool HasActiveCurtains(Constants::ItemType curtainType);
    // The first active curtain of the kind, in list order, whose capacity is above 0;
    // nullptr when none has room.
    static ICurtain* FindCurtainWithCapacity(Constants::ItemType curtainType);

private:
    static std::map<Constants::ItemType, CurtainList>& CurtainType2ActiveCurtains();
};

}  // namespace glimvale
