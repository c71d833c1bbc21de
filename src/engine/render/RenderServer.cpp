/*
 * Gives an engine its one renderer: a running service comes back at once, otherwise default
 * backends are registered if none are, and only then is the service made and logged.
 */
#include "engine/render/RenderServer.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/scene/Engine.h"

namespace engine {

RenderServer& RenderServer::Of(Engine& engine) {
    if (RenderServer* running = engine.FindService<RenderServer>()) return *running;
    // Backends registered earlier, a test's own for instance, are kept.
    if (!engine.HasBackends<RenderServer>()) RegisterRenderBackends(engine);
    RenderServer& server = engine.Service<RenderServer>();
    log::Info("Renderer: " + server.name());
    return server;
}

void RegisterRenderBackends(Engine& engine) {
    engine.RegisterBackend<RenderServer>([] { return std::make_unique<GlRenderBackend>(); },
                                         [] { return std::make_unique<NullRenderBackend>(); });
}

}  // namespace engine
