#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Render/PixelBuffer.h"

namespace Engine {

class GameObject;
class Scene;
struct Prefab;

// What the last rendered frame cost.
struct RenderStats {
    int drawCalls = 0;         // draw calls issued (0 headless)
    int meshInstances = 0;     // mesh renderers drawn
    int particles = 0;         // billboard particles drawn
    int uiQuads = 0;           // UI rectangles and glyphs drawn
    std::uint64_t frames = 0;  // frames rendered since the renderer was made
};

// Turns a scene into pictures: each frame the main camera's view (opaque pieces, then blended
// ones back to front, then particles) and the UI canvases over it. Also keeps the textures UI
// images show, by key: icon snapshots of object trees and images handed in by the game.
// The engine has one current renderer (a NullRenderer until the app installs another).
class Renderer {
public:
    // Edge of an icon snapshot in pixels when the caller does not say.
    static constexpr int kDefaultIconSize = 128;

    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    virtual ~Renderer();

    // True for the null renderer: nothing is drawn and textures are only names.
    virtual bool isHeadless() const = 0;

    // Draws one frame of the scene into the renderer's target (sized by Screen).
    virtual void Render(Scene& scene) = 0;
    // The last frame's picture; false (and `out` untouched) when there is none.
    virtual bool ReadPixels(PixelBuffer& out) = 0;
    const RenderStats& stats() const { return m_Stats; }

    // An icon of a template: the tree is built in a scratch scene, pictured from the fixed
    // three-quarter camera into a size x size texture and kept under `key`. Only the first
    // request for a key renders; later ones reuse the texture. Returns the key, which is what
    // Image::sprite takes. Headless, the key is only remembered.
    std::string RequestIcon(const std::string& key, const Prefab& prefab, int size = kDefaultIconSize);
    // The same for a live object tree (its active mesh renderers, as they are now).
    std::string RequestIcon(const std::string& key, const GameObject& root, int size = kDefaultIconSize);

    // Keeps an image under `key` (replacing an earlier one of that key). False for an empty image
    // or a key that is empty.
    bool RegisterTexture(const std::string& key, const PixelBuffer& image);
    // Drops a texture; the next icon request for the key renders again.
    void ForgetTexture(std::string_view key);
    bool HasTexture(std::string_view key) const { return m_Textures.find(key) != m_Textures.end(); }
    // The id a Material takes (Material::SetTextureId) to show the texture; 0 for an unknown key.
    std::uint64_t TextureId(std::string_view key) const;
    // Pixel size of a known texture, or (0, 0).
    void TextureSize(std::string_view key, int& width, int& height) const;

    // The engine's renderer; a NullRenderer is made on first use when none was installed.
    static Renderer& Current();
    // Makes `renderer` current (nullptr: back to a null renderer) and hands back the previous one.
    static std::unique_ptr<Renderer> Install(std::unique_ptr<Renderer> renderer);
    // Destroys the current renderer (the GL one must go before its context does).
    static void Shutdown();

protected:
    struct TextureEntry {
        std::uint64_t id = 0;
        int width = 0, height = 0;
    };
    // Backend hooks: picture a tree into the texture `id`, take an image, free a texture.
    virtual bool SnapshotTree(std::uint64_t id, const GameObject& root, int size) = 0;
    virtual bool UploadTexture(std::uint64_t id, const PixelBuffer& image) = 0;
    virtual void ReleaseTexture(std::uint64_t id) = 0;
    // The entry of a key, or nullptr.
    const TextureEntry* FindTexture(std::string_view key) const;

    RenderStats m_Stats;

private:
    TextureEntry& NewEntry(const std::string& key, int width, int height);

    std::map<std::string, TextureEntry, std::less<>> m_Textures;
    std::uint64_t m_NextTextureId = 0;
};

}  // namespace Engine
