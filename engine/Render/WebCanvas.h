#pragma once
#include <functional>
#include <memory>
#include <string>

namespace Engine {

// The browser's counterpart of Window: the page's <canvas id="canvas"> with a WebGL 2 (OpenGL
// ES 3.0) context, its drawing buffer kept at the canvas's CSS size times the device pixel
// ratio, so it is sharp on a phone. Touches (each finger its own pointer id, the first one 0)
// and the left mouse button become InputSource calls, and so does the wheel (in notches), positions
// in drawable pixels from the bottom-left; Screen follows the drawable size. Only in the browser build.
class WebCanvas {
public:
    // Creates the context and hooks the page's events, or returns nullptr and says why.
    static std::unique_ptr<WebCanvas> Open(std::string& error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Called at once when the page is hidden (false: another tab, the phone's home button, a
    // reload) and shown again (true). The browser may run no further frame until it is shown,
    // so whatever must happen on leaving (saving) happens inside this call.
    std::function<void(bool hasFocus)> onFocus;

    // Matches the drawing buffer to the canvas's size on the page; call once a frame.
    void FollowPageSize();

    int drawableWidth() const { return m_Width; }
    int drawableHeight() const { return m_Height; }
    float devicePixelRatio() const { return m_Ratio; }
    // "WebGL 2 (OpenGL ES 3.0 ..., <renderer>)" as the browser reports it.
    const std::string& glDescription() const { return m_GlDescription; }

    // Event plumbing for the page's callbacks; not for the game.
    struct Hooks;

private:
    WebCanvas() = default;
    float ToScreenX(double cssX) const;
    float ToScreenY(double cssY) const;
    void LiftEverything();

    int m_Context = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    int m_Width = 0, m_Height = 0;
    double m_CssWidth = 0.0, m_CssHeight = 0.0;
    float m_Ratio = 1.0f;
    std::string m_GlDescription;
    static constexpr int kMaxFingers = 10;
    long m_Fingers[kMaxFingers] = {};  // touch identifier per pointer id; -1 when free
    bool m_MouseDown = false;
    float m_LastX = 0.0f, m_LastY = 0.0f;
    bool m_Visible = true;
};

}  // namespace Engine
