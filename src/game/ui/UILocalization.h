#pragma once
// The game's own text table, one key=value file per language, read when its scene starts: it
// fills every marked label (UILocalize) under its canvas and answers Localize(key, ...).
//
// The file is the one for the device's language: the player's own copy in the data directory's
// "Localization" folder first, then the one shipped in the assets' "localization" folder, then
// the same two for English (see shared/localization/LocalizationTable.h for the format). The
// language picked in the settings does not change it; the table follows the system language, and
// a change of files or language shows from the next scene on.
//
// One per scene: a second one created while another is registered removes its own object.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "shared/localization/CompositeFormat.h"

namespace engine {
class GameObject;
}

namespace rampion {

class UILocalize;

class UILocalization : public engine::ComponentOf<UILocalization> {
public:
    // Set by the scene: where the markers are looked for.
    engine::GameObject* canvas = nullptr;
    std::map<std::string, std::string> localization;

    // The registered component; none before the first one is created and after it is destroyed.
    static UILocalization* Instance();

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::InstanceMap& map) override;

    // Reads the table for the device's language, replacing the one held.
    void LoadLocalization();

    // The table's text for `key`, or `value` without one, with the parameters put in ("{0}" is the
    // first). A text whose placeholders do not fit the parameters comes back as it is, with a
    // warning naming the key: the override files are the players' own, and a slip in one must not
    // take a screen down.
    std::string Localize(const std::string& key, const std::string& value, const FormatParameters& parameters = {}) const;

    // Localize on the registered table, or on `value` alone while there is none.
    static std::string Text(const std::string& key, const std::string& value, const FormatParameters& parameters = {});

    // The markers found under the canvas when this component was created, in hierarchy order.
    const std::vector<UILocalize*>& markers() const { return markers_; }
    // The file the table was read from; empty when there was none.
    const std::filesystem::path& source() const { return source_; }

    // The player's folder ("Localization" in the data directory) and the shipped one.
    static std::filesystem::path OverrideFolder();
    static std::filesystem::path ShippedFolder();

private:
    static std::string FormatOrWarn(const std::string& key, const std::string& text, const FormatParameters& parameters,
                                    std::set<std::string>* warnedKeys);

    std::vector<UILocalize*> markers_;
    std::filesystem::path source_;
    // A label refreshed every frame from a broken text would fill the log; one warning per key
    // and table says it.
    mutable std::set<std::string> warnedKeys_;

    static inline UILocalization* instance_ = nullptr;
};

}  // namespace rampion
