#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace services {

// The desktop's notification service: a notice shown now, in the corner of the screen. It
// cannot be scheduled for later and cannot wake a program that has ended, so whoever keeps a
// schedule shows each notice itself while the program runs. Main thread.
class IDesktopNotices {
public:
    virtual ~IDesktopNotices() = default;
    // False when the notice could not be shown (no service running); that is logged, never
    // thrown, since a player without the service loses nothing else.
    virtual bool Show(std::string_view title, std::string_view text) = 0;
};

// Keeps what it was asked to show, for tests and runs without a desktop.
class RecordingDesktopNotices final : public IDesktopNotices {
public:
    struct Notice {
        std::string title;
        std::string text;
        bool operator==(const Notice&) const = default;
    };
    bool Show(std::string_view title, std::string_view text) override {
        shown.push_back({std::string(title), std::string(text)});
        return true;
    }
    std::vector<Notice> shown;
};

}  // namespace services
