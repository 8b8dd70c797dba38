/*
 * Holds the one current renderer and the texture table common to the backends. The table maps a
 * key to a numeric id and a size; the pixels are the backend's business, reached through its
 * snapshot, upload and release hooks. Icons and registered images both get their id from NewEntry
 * before the hook runs, and a failed hook takes the entry out again.
 */
#include "engine/Render/Renderer.h"

#include <algorithm>

#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Render/NullRenderer.h"

namespace Engine {

namespace {

// A function-local static is built on first use, so static initialisation order does not matter.
std::unique_ptr<Renderer>& CurrentSlot() {
    static std::unique_ptr<Renderer> current;
    return current;
}

// Icons smaller than this say nothing; larger ones waste memory for a panel thumbnail.
int ClampIconSize(int size) { return std::clamp(size, 8, 1024); }

}  // namespace

// ReleaseTexture is not called for remaining entries: the derived part is already destroyed here,
// so a virtual call could not reach it.
Renderer::~Renderer() = default;

Renderer& Renderer::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<NullRenderer>();
    return *slot;
}

std::unique_ptr<Renderer> Renderer::Install(std::unique_ptr<Renderer> renderer) {
    auto& slot = CurrentSlot();
    // Moved out first, because assigning over the slot would destroy the old renderer instead of
    // handing it back.
    std::unique_ptr<Renderer> previous = std::move(slot);
    slot = std::move(renderer);
    return previous;
}

void Renderer::Shutdown() { CurrentSlot().reset(); }

Renderer::TextureEntry& Renderer::NewEntry(const std::string& key, int width, int height) {
    // A new key starts with id 0; any other id belongs to an earlier texture, which is released
    // before its id is lost.
    TextureEntry& e = m_Textures[key];
    if (e.id != 0) ReleaseTexture(e.id);
    // Ids start at 1 and are not reused, which leaves 0 to mean unknown. Replacing a key's texture
    // changes its id, so one fetched earlier no longer matches.
    e.id = ++m_NextTextureId;
    e.width = width;
    e.height = height;
    return e;
}

const Renderer::TextureEntry* Renderer::FindTexture(std::string_view key) const {
    const auto it = m_Textures.find(key);
    return it == m_Textures.end() ? nullptr : &it->second;
}

std::uint64_t Renderer::TextureId(std::string_view key) const {
    const TextureEntry* e = FindTexture(key);
    return e ? e->id : 0;
}

void Renderer::TextureSize(std::string_view key, int& width, int& height) const {
    const TextureEntry* e = FindTexture(key);
    width = e ? e->width : 0;
    height = e ? e->height : 0;
}

void Renderer::ForgetTexture(std::string_view key) {
    const auto it = m_Textures.find(key);
    if (it == m_Textures.end()) return;
    ReleaseTexture(it->second.id);
    m_Textures.erase(it);
}

bool Renderer::RegisterTexture(const std::string& key, const PixelBuffer& image) {
    if (key.empty() || image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Debug::LogError("renderer: texture '" + key + "' refused: empty key or malformed image");
        return false;
    }
    const std::uint64_t id = NewEntry(key, image.width, image.height).id;
    if (UploadTexture(id, image)) return true;
    // An earlier image of this key was released by NewEntry, so after a failed upload the key is
    // unknown.
    m_Textures.erase(key);
    return false;
}

std::string Renderer::RequestIcon(const std::string& key, const GameObject& root, int size) {
    if (key.empty()) {
        Debug::LogError("renderer: an icon needs a key");
        return key;
    }
    // The size is not compared: a key first requested at 64 stays 64 when asked for at 256.
    if (HasTexture(key)) return key;
    size = ClampIconSize(size);
    const std::uint64_t id = NewEntry(key, size, size).id;
    // Headless, the entry stays without a snapshot. After a failed one the key is still returned
    // but unknown, so the next request tries again.
    if (!isHeadless() && !SnapshotTree(id, root, size)) {
        Debug::LogError("renderer: icon '" + key + "' could not be rendered");
        m_Textures.erase(key);
    }
    return key;
}

std::string Renderer::RequestIcon(const std::string& key, const Prefab& prefab, int size) {
    if (key.empty()) {
        Debug::LogError("renderer: an icon needs a key");
        return key;
    }
    if (HasTexture(key)) return key;
    if (!prefab) {
        Debug::LogError("renderer: icon '" + key + "' asked for an empty template");
        return key;
    }
    // Nothing will be drawn, so the entry is made without building the tree.
    if (isHeadless()) {
        NewEntry(key, ClampIconSize(size), ClampIconSize(size));
        return key;
    }
    // A scratch scene keeps the template's copy out of the game: nothing of it updates, is hit
    // or shows in the main view, and it is gone once the picture is taken.
    Scene scratch;
    const GameObject& copy = Instantiate(prefab);
    return RequestIcon(key, copy, size);
}

}  // namespace Engine
