#pragma once

namespace backends {

// SDL with its text and image parts, initialised for as long as a session lives. Sessions
// count: SDL shuts its parts down when the last one ends. std::runtime_error with SDL's reason when a part cannot start (no display for video).
class SdlSession {
public:
    explicit SdlSession(bool video);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // Whether a window could open here: a display is named (X11 or Wayland) or SDL is told
    // which video driver to use.
    static bool DisplayAvailable();

private:
    unsigned _subsystem;
};

}  // namespace backends
