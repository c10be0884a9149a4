#pragma once

#include <string>

namespace engine {

// The calls that led here, innermost first, one "at function (module+0xoffset)" line each.
// Functions are named from the dynamic symbol table, so a static or inlined one shows by its
// module and offset only (`addr2line -e module offset` names it). Safe on any thread; it
// allocates, so it is for log lines worth their stack, not for every frame.
class StackTrace {
public:
    static constexpr int MaxFrames = 48;

    // `skipFrames` leaves out that many callers nearest to the call (the logging machinery).
    static std::string Capture(int skipFrames = 0);
};

}  // namespace engine
