#pragma once
#include <memory>
#include <string>

#include "engine/Render/Renderer.h"

namespace Engine {

// The OpenGL 3.3 core renderer (its shaders port to GLES 3.0 by their version line). It needs
// a Window's context current on this thread for its whole life, so destroy it (Renderer::
// Shutdown) before the window. Frames go into its own multisampled framebuffer of the Screen's
// size, so screenshots and benchmarks work the same with or without a visible window; Present
// copies the frame to the window.
class GLRenderer final : public Renderer {
public:
    struct Settings {
        int samples = 4;  // multisampling of the frame (0: none); clamped to what the driver offers
    };

    // A renderer on the current context, or nullptr with the reason in `error`.
    static std::unique_ptr<GLRenderer> Create(std::string& error, const Settings& settings);
    static std::unique_ptr<GLRenderer> Create(std::string& error) { return Create(error, Settings{}); }
    ~GLRenderer() override;

    bool isHeadless() const override { return false; }
    void Render(Scene& scene) override;
    bool ReadPixels(PixelBuffer& out) override;
    // Copies the last frame into the window's framebuffer, scaled to the drawable size.
    void Present(int drawableWidth, int drawableHeight);
    // Blocks until the GPU has finished everything handed to it (benchmarks time whole frames).
    void Finish();

protected:
    bool SnapshotTree(std::uint64_t id, const GameObject& root, int size) override;
    bool UploadTexture(std::uint64_t id, const PixelBuffer& image) override;
    void ReleaseTexture(std::uint64_t id) override;

private:
    GLRenderer();

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Engine
