#include "level/tutorial/TutorialDescription.h"

#include "platform/engine/Format.h"
#include "platform/localisation/Localization.h"

namespace glimvale {

std::string TutorialDescription::Key(std::string_view tutorialName, int stepIndex) {
    return engine::Format("{0}-{1}", tutorialName, stepIndex);
}

std::string TutorialDescription::GetDescription(std::string_view tutorialName, int stepIndex) {
    return Markup(engine::LocalizationUtility::GetLocalizedString(TableReference, Key(tutorialName, stepIndex)));
}

std::string TutorialDescription::Markup(std::string_view raw) {
    const std::size_t first = raw.find('*');
    std::string text;
    if (first == std::string_view::npos) {
        text.append(NormalMarkup).append(raw);
        return text;
    }
    if (first > 0)
        text.append(NormalMarkup);
    text.append(raw.substr(0, first)).append(HighlightMarkup);
    const std::string_view rest = raw.substr(first + 1);
    const std::size_t second = rest.find('*');
    if (second == std::string_view::npos)
        return text.append(rest);
    return text.append(rest.substr(0, second)).append(NormalMarkup).append(rest.substr(second + 1));
}

}  // namespace glimvale
