/*
 * Loads the text table when the component awakes and writes its texts into the markers under the
 * canvas, then answers lookups by key. Code without a pointer to the component enters through
 * Text, which uses the registered instance or, without one, the caller's own text. Both ways end
 * in FormatOrWarn, where a text that cannot be formatted is caught. Loading the table again
 * changes later lookups, but does not refill the markers.
 */
#include "game/ui/UILocalization.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "game/ui/UILocalize.h"
#include "shared/localization/LocalizationTable.h"
#include "shared/track/TrackContent.h"

namespace rampion {

UILocalization* UILocalization::Instance() { return instance_; }

namespace {

// Registered and not on its way out: one whose object is queued for destruction this frame
// leaves the scene to the newcomer.
bool IsLive(const UILocalization* component) {
    return component != nullptr && !component->destroyed() && component->gameObject() != nullptr &&
           !component->gameObject()->destroyQueued();
}

}  // namespace

void UILocalization::Awake() {
    // A duplicate leaves before it touches the registration or reads files.
    if (instance_ != this && IsLive(instance_)) {
        engine::Destroy(gameObject());
        return;
    }
    instance_ = this;

    markers_.clear();
    if (canvas != nullptr)
        markers_ = canvas->GetComponentsInChildren<UILocalize>(true);
    else
        engine::log::Warning("UILocalization on " + gameObject()->name() + " has no canvas: no labels to fill");

    LoadLocalization();

    // A marker whose key is not in the table keeps the text its label already has.
    for (UILocalize* marker : markers_) {
        const auto entry = localization.find(marker->key);
        if (entry != localization.end()) marker->Localize(entry->second);
    }
}

void UILocalization::OnDestroy() {
    // A newcomer may have registered while this one was waiting for its destruction; its
    // registration must survive.
    if (instance_ == this) instance_ = nullptr;
}

void UILocalization::RemapReferences(const engine::InstanceMap& map) {
    if (canvas != nullptr) canvas = map.Remap(canvas);
}

std::filesystem::path UILocalization::OverrideFolder() {
    return std::filesystem::path(engine::Platform::DataDirectory()) / "Localization";
}

std::filesystem::path UILocalization::ShippedFolder() { return DefaultAssetDirectory() / "localization"; }

void UILocalization::LoadLocalization() {
    const std::string language = engine::Platform::SystemLanguage();
    const std::filesystem::path overrides = OverrideFolder();
    // Made at once, so that a player looking for where their own texts go finds the folder.
    std::error_code error;
    std::filesystem::create_directories(overrides, error);
    if (error)
        engine::log::Warning("Could not create the localization folder " + overrides.string() + ": " + error.message());

    LocalizationLoad load = LoadLocalizationTable(language, overrides, ShippedFolder());
    localization = std::move(load.table);
    source_ = std::move(load.source);
    // A new table may have new mistakes, so each key may warn once more.
    warnedKeys_.clear();
}

std::string UILocalization::FormatOrWarn(const std::string& key, const std::string& text,
                                         const FormatParameters& parameters, std::set<std::string>* warnedKeys) {
    try {
        return FormatComposite(text, parameters);
    } catch (const FormatError& error) {
        // The insertion succeeds just the first time for a key, which limits the warnings. Without
        // a set, as when no table is registered, each failure warns.
        if (warnedKeys == nullptr || warnedKeys->insert(key).second)
            engine::log::Warning("The text of the localization key \"" + key + "\" does not fit its parameters (" +
                                 error.what() + "); it is shown unformatted");
        return text;
    }
}

std::string UILocalization::Localize(const std::string& key, const std::string& value,
                                     const FormatParameters& parameters) const {
    const auto entry = localization.find(key);
    // An entry that is present wins even if its text is empty; the caller's value stands in for a
    // missing key only.
    return FormatOrWarn(key, entry != localization.end() ? entry->second : value, parameters, &warnedKeys_);
}

std::string UILocalization::Text(const std::string& key, const std::string& value, const FormatParameters& parameters) {
    if (const UILocalization* registered = Instance()) return registered->Localize(key, value, parameters);
    return FormatOrWarn(key, value, parameters, nullptr);
}

}  // namespace rampion
