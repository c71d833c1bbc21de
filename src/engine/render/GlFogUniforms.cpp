/*
 * Copies the camera position and the settings of both fogs, by distance and by height, from the
 * frame into shader uniforms.
 */
#include "engine/render/GlFogUniforms.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {

// The glUniform calls write to whichever program is current, so `program` must be in use before
// this call. A disabled fog still has its values sent; its flag alone marks it as off.
void SetFogUniforms(GlProgram& program, const RenderFrame& frame) {
    glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(frame.camera.position));
    glUniform1i(program.Uniform("uFogEnabled"), frame.fog.enabled ? 1 : 0);
    glUniform3fv(program.Uniform("uFogColor"), 1, glm::value_ptr(frame.fog.color));
    glUniform1f(program.Uniform("uFogStart"), frame.fog.startDistance);
    glUniform1f(program.Uniform("uFogEnd"), frame.fog.endDistance);
    const HeightFogData& mist = frame.heightFog;
    glUniform1i(program.Uniform("uHeightFogEnabled"), mist.enabled ? 1 : 0);
    glUniform3fv(program.Uniform("uHeightFogColor"), 1, glm::value_ptr(mist.color));
    glUniform1f(program.Uniform("uHeightFogHeight"), mist.height);
    glUniform1f(program.Uniform("uHeightFogDensity"), mist.density);
    glUniform1f(program.Uniform("uHeightFogFalloff"), mist.falloff);
}

}  // namespace engine
