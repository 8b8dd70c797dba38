#pragma once
#include "engine/Render/Renderer.h"

namespace Engine {

// The headless renderer: counts frames and remembers texture keys, draws nothing.
class NullRenderer final : public Renderer {
public:
    bool isHeadless() const override { return true; }
    void Render(Scene& scene) override;
    bool ReadPixels(PixelBuffer& out) override;

protected:
    bool SnapshotTree(std::uint64_t id, const GameObject& root, int size) override;
    bool UploadTexture(std::uint64_t id, const PixelBuffer& image) override;
    void ReleaseTexture(std::uint64_t id) override;
};

}  // namespace Engine
