/*
 * Keeps one language name for the whole process, asking the platform on the first read if none was
 * set. Get returns a reference to the stored string, so a later Set changes it.
 */
#include "game/ui/CurrentLanguage.h"

#include <optional>
#include <utility>

#include "engine/platform/Platform.h"

namespace rampion {
namespace {

std::optional<std::string>& Chosen() {
    static std::optional<std::string> chosen;
    return chosen;
}

}  // namespace

const std::string& CurrentLanguage::Get() {
    if (!Chosen()) Chosen() = engine::Platform::SystemLanguage();
    return *Chosen();
}

void CurrentLanguage::Set(std::string language) { Chosen() = std::move(language); }

void CurrentLanguage::ResetForTests() { Chosen().reset(); }

}  // namespace rampion
