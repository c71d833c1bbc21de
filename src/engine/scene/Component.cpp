#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

std::string Component::TypeName() const { return ClassNameOf(typeid(*this)); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_) Lifecycle::Refresh(*gameObject_);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.valid()) return {};
    // Awake runs just before OnEnable: an enabled component waking on an active object may start
    // its routines there already.
    const bool waking = awoken_ && enabled_ && !destroyQueued_ && gameObject_ && gameObject_->IsLive() &&
                        gameObject_->activeInHierarchy() && !gameObject_->destroyQueued();
    if (!enabledState_ && !waking) {
        // As in any engine of this kind: an inactive component cannot run routines.
        log::Warning("Routine couldn't be started because the component " + TypeName() + " on '" +
                     name() + "' is inactive");
        return {};
    }
    return {Engine::Get().routines().Start(this, routine.Release())};
}

void Component::StopRoutine(RoutineHandle handle) {
    if (handle && Engine::Current()) Engine::Get().routines().Stop(handle.id);
}

void Component::StopAllRoutines() {
    if (Engine::Current()) Engine::Get().routines().StopAll(this);
}

}  // namespace engine
