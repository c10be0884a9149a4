#pragma once

#include <string>
#include <string_view>

namespace glimvale {

// A step's text: the "Tutorials" table's entry for the flow's name and the step's number
// ("Hedgehog-1"), in the normal style, with the one word written between two stars
// highlighted.
struct TutorialDescription {
    static constexpr std::string_view TableReference = "Tutorials";
    static constexpr std::string_view HighlightMarkup =
        "<font=\"PaytoneOne-Regular SDF\" material=\"PaytoneOne-Regular-Blue Material\"><color=#F9ECE6><size=140%>";
    static constexpr std::string_view NormalMarkup = "<font=\"default\"><color=#0D47A1><size=100%>";

    static std::string Key(std::string_view tutorialName, int stepIndex);
    static std::string GetDescription(std::string_view tutorialName, int stepIndex);
    // The markup put into a raw text.
    static std::string Markup(std::string_view raw);
};

}  // namespace glimvale
