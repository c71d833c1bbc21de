#include "content/runner/RunnerParts.h"

#include "engine/scene/GameObject.h"

namespace content::runner {

void AddPlayerParts(engine::GameObject& /*root*/) {}

void AddNpcParts(engine::GameObject& /*root*/) {}

}  // namespace content::runner
