#pragma once

namespace glimvale {

// What the board generator asks of a connected blocker (a honey-like blocker whose sprite
// joins the neighbouring blockers of its kind) once every item of a level is placed: which
// first stage to show, and with which neighbours it joins. The blocker decides how a join
// looks. Implemented by the item classes of connected blockers.
class IConnectedBlocker {
public:
    virtual ~IConnectedBlocker() = default;

    // A blocker placed with less than its full health starts without its first stage.
    virtual void RemoveAndDisableFirstStage() = 0;
    virtual void SetPositionOfFirstStage() = 0;
    // Joins with a neighbour (side or diagonal).
    virtual void ConnectBlocker2(IConnectedBlocker& neighbour) = 0;
    // Joins with two neighbours that are side neighbours of each other, in ring order.
    virtual void ConnectBlocker3(IConnectedBlocker& first, IConnectedBlocker& second) = 0;
    // Joins with the three neighbours that close a 2 x 2 square with it, in ring order.
    virtual void ConnectBlocker4(IConnectedBlocker& first, IConnectedBlocker& second,
                                 IConnectedBlocker& third) = 0;
};

}  // namespace glimvale
