/*
 * Satisfies the renderer interface without drawing: uploads and snapshots report success and
 * ignore their arguments, while reading pixels reports failure.
 */
#include "engine/Render/NullRenderer.h"

namespace Engine {

void NullRenderer::Render(Scene& /*scene*/) {
    // Saved first, since the reset replaces the whole struct.
    const std::uint64_t frames = m_Stats.frames + 1;
    m_Stats = RenderStats{};
    m_Stats.frames = frames;
}

bool NullRenderer::ReadPixels(PixelBuffer& /*out*/) { return false; }

bool NullRenderer::SnapshotTree(std::uint64_t /*id*/, const GameObject& /*root*/, int /*size*/) { return true; }

bool NullRenderer::UploadTexture(std::uint64_t /*id*/, const PixelBuffer& /*image*/) { return true; }

void NullRenderer::ReleaseTexture(std::uint64_t /*id*/) {}

}  // namespace Engine
