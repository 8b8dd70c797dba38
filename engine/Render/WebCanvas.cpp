#include "engine/Render/WebCanvas.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Input/InputSource.h"
#include "engine/Input/Key.h"
#include "engine/Render/Screen.h"

namespace Engine {

namespace {

constexpr const char* kCanvas = "#canvas";
// A CSS pixel is a phone's density-independent pixel: 160 of them to the inch.
constexpr float kCssPixelsPerInch = 160.0f;

// Where the canvas sits in the window, in CSS pixels (mouse events outside it are window-relative).
// clang-format off
EM_JS(double, brickwise_canvas_left, (), {
    const c = document.getElementById('canvas');
    return c ? c.getBoundingClientRect().left : 0;
});
EM_JS(double, brickwise_canvas_top, (), {
    const c = document.getElementById('canvas');
    return c ? c.getBoundingClientRect().top : 0;
});
// clang-format on

Key KeyFor(const EmscriptenKeyboardEvent& e) {
    const char* k = e.key;
    if (k[0] && !k[1]) {
        const char c = k[0];
        if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
        if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - '0'));
        if (c == ' ') return Key::Space;
        return Key::None;
    }
    struct Named {
        const char* name;
        Key key;
    };
    static constexpr Named kNamed[] = {{"Escape", Key::Escape},       {"Enter", Key::Return},
                                       {"Backspace", Key::Backspace}, {"Tab", Key::Tab},
                                       {"ArrowLeft", Key::LeftArrow}, {"ArrowRight", Key::RightArrow},
                                       {"ArrowUp", Key::UpArrow},     {"ArrowDown", Key::DownArrow}};
    for (const Named& n : kNamed)
        if (std::strcmp(k, n.name) == 0) return n.key;
    return Key::None;
}

}  // namespace

// The page's callbacks, each a thin translation into the input queue.
struct WebCanvas::Hooks {
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto& c = *static_cast<WebCanvas*>(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const float x = c.ToScreenX(static_cast<double>(t.targetX));
            const float y = c.ToScreenY(static_cast<double>(t.targetY));
            c.m_LastX = x;
            c.m_LastY = y;
            int id = -1;
            for (int k = 0; k < kMaxFingers; ++k)
                if (c.m_Fingers[k] == t.identifier) id = k;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (id >= 0) continue;  // already down (a repeated start)
                // The lowest free id, so the first finger down is the primary pointer.
                for (int k = 0; k < kMaxFingers && id < 0; ++k)
                    if (c.m_Fingers[k] < 0) id = k;
                if (id < 0) continue;  // more fingers than anyone plays with
                c.m_Fingers[id] = t.identifier;
                InputSource::PointerDown(x, y, id);
            } else if (id >= 0 && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                InputSource::PointerMove(x, y, id);
            } else if (id >= 0) {  // end or cancel
                c.m_Fingers[id] = -1;
                InputSource::PointerUp(x, y, id);
            }
        }
        return EM_TRUE;  // no emulated mouse events, no scrolling or zooming of the page
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto& c = *static_cast<WebCanvas*>(user);
        const float x = c.ToScreenX(static_cast<double>(e->clientX) - brickwise_canvas_left());
        const float y = c.ToScreenY(static_cast<double>(e->clientY) - brickwise_canvas_top());
        c.m_LastX = x;
        c.m_LastY = y;
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (e->button != 0 || c.m_MouseDown) return EM_FALSE;
                c.m_MouseDown = true;
                InputSource::PointerDown(x, y);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e->button != 0 || !c.m_MouseDown) return EM_FALSE;
                c.m_MouseDown = false;
                InputSource::PointerUp(x, y);
                return EM_TRUE;
            default:
                InputSource::PointerMove(x, y);
                return EM_FALSE;
        }
    }

    // Wheel notches as SDL counts them (positive away from the player); browsers report
    // distances: about 100 pixels or 3 lines a notch.
    static EM_BOOL Wheel(int, const EmscriptenWheelEvent* e, void* user) {
        auto& c = *static_cast<WebCanvas*>(user);
        const double perNotch = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
        const float notches = static_cast<float>(-e->deltaY / perNotch);
        if (notches == 0.0f) return EM_TRUE;
        const float x = c.ToScreenX(static_cast<double>(e->mouse.clientX) - brickwise_canvas_left());
        const float y = c.ToScreenY(static_cast<double>(e->mouse.clientY) - brickwise_canvas_top());
        InputSource::Wheel(notches, x, y);
        return EM_TRUE;  // the page itself neither scrolls nor zooms
    }

    static EM_BOOL Keys(int type, const EmscriptenKeyboardEvent* e, void*) {
        const Key k = KeyFor(*e);
        if (k == Key::None) return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
            if (!e->repeat) InputSource::KeyDown(k);
        } else {
            InputSource::KeyUp(k);
        }
        return EM_TRUE;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        auto& c = *static_cast<WebCanvas*>(user);
        const bool visible = !e->hidden;
        if (visible == c.m_Visible) return EM_FALSE;
        c.m_Visible = visible;
        if (!visible) c.LiftEverything();
        if (c.onFocus) c.onFocus(visible);
        return EM_FALSE;
    }

    static const char* BeforeUnload(int, const void*, void* user) {
        auto& c = *static_cast<WebCanvas*>(user);
        // Browsers that skip the hidden state on a reload still reach the save point here.
        if (c.m_Visible) {
            c.m_Visible = false;
            c.LiftEverything();
            if (c.onFocus) c.onFocus(false);
        }
        return nullptr;  // no "leave this page?" question
    }
};

std::unique_ptr<WebCanvas> WebCanvas::Open(std::string& error) {
    std::unique_ptr<WebCanvas> c(new WebCanvas());
    for (long& f : c->m_Fingers) f = -1;

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The renderer draws into its own multisampled framebuffer and copies the result over, so
    // the page's buffer needs no depth, no samples (a blit into a multisampled one is refused)
    // and no alpha (the page behind must not show through).
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "this browser offers no WebGL 2 on the canvas (error " + std::to_string(context) + ")";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    c->m_Context = static_cast<int>(context);
    const auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    c->m_GlDescription = "WebGL 2 (" + str(GL_VERSION) + ", " + str(GL_RENDERER) + ")";
    c->FollowPageSize();

    void* user = c.get();
    emscripten_set_touchstart_callback(kCanvas, user, EM_TRUE, Hooks::Touch);
    emscripten_set_touchmove_callback(kCanvas, user, EM_TRUE, Hooks::Touch);
    emscripten_set_touchend_callback(kCanvas, user, EM_TRUE, Hooks::Touch);
    emscripten_set_touchcancel_callback(kCanvas, user, EM_TRUE, Hooks::Touch);
    // Down on the canvas, but moves and the release anywhere: a drag may leave the canvas.
    emscripten_set_mousedown_callback(kCanvas, user, EM_TRUE, Hooks::Mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, Hooks::Mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, Hooks::Mouse);
    emscripten_set_wheel_callback(kCanvas, user, EM_TRUE, Hooks::Wheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, Hooks::Keys);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, Hooks::Keys);
    emscripten_set_visibilitychange_callback(user, EM_TRUE, Hooks::Visibility);
    emscripten_set_beforeunload_callback(user, Hooks::BeforeUnload);
    return c;
}

WebCanvas::~WebCanvas() {
    emscripten_html5_remove_all_event_listeners();
    if (m_Context > 0) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(m_Context));
}

void WebCanvas::FollowPageSize() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const float ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
    if (cssWidth == m_CssWidth && cssHeight == m_CssHeight && ratio == m_Ratio && m_Width > 0) return;
    m_CssWidth = cssWidth;
    m_CssHeight = cssHeight;
    m_Ratio = ratio > 0.0f ? ratio : 1.0f;
    m_Width = std::max(1, static_cast<int>(std::lround(cssWidth * m_Ratio)));
    m_Height = std::max(1, static_cast<int>(std::lround(cssHeight * m_Ratio)));
    emscripten_set_canvas_element_size(kCanvas, m_Width, m_Height);
    Screen::SetResolution(m_Width, m_Height);
    Screen::SetDpi(kCssPixelsPerInch * m_Ratio);
}

float WebCanvas::ToScreenX(double cssX) const {
    const double scale = m_CssWidth > 0.0 ? m_Width / m_CssWidth : 1.0;
    return static_cast<float>((cssX + 0.5) * scale);
}

float WebCanvas::ToScreenY(double cssY) const {
    const double scale = m_CssHeight > 0.0 ? m_Height / m_CssHeight : 1.0;
    return static_cast<float>(m_Height - (cssY + 0.5) * scale);
}

// Fingers and the button that were down when the page went away are lifted where they were.
void WebCanvas::LiftEverything() {
    for (int k = 0; k < kMaxFingers; ++k)
        if (m_Fingers[k] >= 0) {
            m_Fingers[k] = -1;
            InputSource::PointerUp(m_LastX, m_LastY, k);
        }
    if (m_MouseDown) {
        m_MouseDown = false;
        InputSource::PointerUp(m_LastX, m_LastY);
    }
}

}  // namespace Engine
