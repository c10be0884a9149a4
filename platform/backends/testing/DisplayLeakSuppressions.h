#pragma once

// The display's and the desktop bus's client libraries keep a little memory to the end of the
// process on purpose; the leak check leaves it out. Include in exactly one file of a test
// binary that starts SDL.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libX11-xcb.so\n";
}
