/*
 * Publishes the request to load the menu scene, and registers the method by name so that the
 * intro's animation can call it.
 */
#include "game/ui/IntroController.h"

#include "engine/anim/MethodTable.h"
#include "game/foundation/Events.h"

namespace rampion {

IntroController::~IntroController() = default;

void IntroController::LoadMenue() { NotificationCenter::Publish(LoadSceneEvent("Menue")); }

namespace {
const bool kIntroControllerMethods = engine::MethodTable<IntroController>::Bind({
    {"LoadMenue", &IntroController::LoadMenue},
});
}  // namespace

}  // namespace rampion
