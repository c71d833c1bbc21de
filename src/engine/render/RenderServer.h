#pragma once
// The renderer behind the scene: it draws a RenderFrame (RenderFrame.h) into the window and can read
// the picture back. Two backends: GlRenderBackend (OpenGL 3.3 core on the SDL window) for windowed
// runs and NullRenderBackend for headless runs and tests, which keeps what it was given instead of
// drawing it. The scene never talks to it: the render system (RenderSystem.h) extracts the frame
// from the scene's components and hands it over, so game code never learns which backend runs.
//
// Left open for the later layers: particles, text, the 2D interface and screen effects reach the
// server as further lists of the RenderFrame, drawn after the 3D scene and before the capture.
#include <optional>
#include <string>

#include "engine/render/RenderFrame.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ViewMath.h"

namespace engine {

class Engine;

class RenderServer {
public:
    virtual ~RenderServer() = default;

    // The engine's renderer, made on first use from its backends (registered here with the
    // defaults when nobody registered others).
    static RenderServer& Of(Engine& engine);

    // "OpenGL", "null": for the log.
    virtual std::string name() const = 0;
    // False when the backend cannot draw (no GL context): frames are then dropped, without error
    // after the first message in the log.
    virtual bool usable() const = 0;
    // False when nobody looks at the pictures (a bot, a server, a benchmark): the render system
    // then builds no frame at all and hands nothing over. Nothing the simulation reads is made
    // while a frame is built, so a run plays the same either way.
    virtual bool wantsFrames() const { return true; }
    // The surface drawn into, in points and pixels; the projection's aspect comes from it.
    virtual DrawingSurface surface() const = 0;
    // Draws the frame into the current target (the window's back buffer), replacing what was there.
    virtual void Draw(const RenderFrame& frame) = 0;
    // The picture drawn so far this frame, rows top first; nothing when there is no picture (a
    // null backend, no GL context). Read before the buffers are swapped.
    virtual std::optional<Image> ReadPixels() = 0;
};

// The renderer's backends: OpenGL for windowed runs (the window must be open, its context
// current, before the renderer is first used), the null one for headless runs.
void RegisterRenderBackends(Engine& engine);

}  // namespace engine
