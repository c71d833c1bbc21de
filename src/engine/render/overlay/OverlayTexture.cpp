#include "engine/render/overlay/OverlayTexture.h"

#include <atomic>

namespace engine {

uint64_t OverlayTexture::NextId() {
    // Shared by every engine of the process: a renderer's cache keyed by id never mixes up the
    // textures of two runs.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

std::shared_ptr<const OverlayTexture> OverlayTexture::FromImage(const Image& image) {
    auto texture = std::make_shared<OverlayTexture>();
    texture->id = NextId();
    texture->format = Format::Rgba;
    const std::size_t needed =
        image.empty() ? 0 : static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (needed == 0 || image.rgba.size() < needed) return texture;  // empty: drawn as nothing
    texture->width = image.width;
    texture->height = image.height;
    texture->pixels.assign(image.rgba.begin(), image.rgba.begin() + static_cast<std::ptrdiff_t>(needed));
    return texture;
}

std::shared_ptr<OverlayTexture> OverlayTexture::MakeAlpha(int width, int height) {
    auto texture = std::make_shared<OverlayTexture>();
    texture->id = NextId();
    texture->format = Format::Alpha;
    if (width <= 0 || height <= 0) return texture;
    texture->width = width;
    texture->height = height;
    texture->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return texture;
}

}  // namespace engine
