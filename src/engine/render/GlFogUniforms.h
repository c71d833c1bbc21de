#pragma once
// Sets the uniforms of the shared fog functions (GlShaderSources.h: kFogFunction) for a frame, on
// the program in use; every program that fogs what it draws calls it.
#include "engine/render/GlProgram.h"
#include "engine/render/RenderFrame.h"

namespace engine {

void SetFogUniforms(GlProgram& program, const RenderFrame& frame);

}  // namespace engine
