/*
 * Keeps one language name for the whole process and settles it on the first read if none was set.
 */
#include "game/ui/LocalizationService.h"

#include <optional>
#include <utility>

#include "engine/platform/Platform.h"

namespace rampion {

namespace {

std::optional<std::string>& Current() {
    static std::optional<std::string> current;
    return current;
}

}  // namespace

const std::string& LocalizationService::CurrentLanguage() {
    std::optional<std::string>& current = Current();
    if (!current) {
        const std::string system = engine::Platform::SystemLanguage();
        // A system language such as "French" becomes "English" here, while SetCurrentLanguage
        // stores its argument without such a check.
        current = system == "German" ? system : std::string("English");
    }
    return *current;
}

void LocalizationService::SetCurrentLanguage(std::string language) { Current() = std::move(language); }

void LocalizationService::ResetForTests() { Current().reset(); }

}  // namespace rampion
