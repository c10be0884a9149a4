#pragma once

namespace glimvale {

// What the level asks of the tutorials: whether they run at all, and whether one holds the
// board now. The tutorial manager serves it; a level without tutorials has none.
class ITutorialState {
public:
    virtual bool Enabled() const = 0;
    virtual bool IsTutorialActive() const = 0;

protected:
    ~ITutorialState() = default;
};

}  // namespace glimvale
