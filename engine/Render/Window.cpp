/*
 * Opens a desktop window with its OpenGL context through SDL, then turns SDL's event queue into
 * input calls, size updates and a few flags for the caller. Open sets the driver hints first,
 * because TryOpen starts the video subsystem that reads them; TryOpen then builds subsystem,
 * window and context in that order. A Window object exists only after all of that succeeded, so it
 * owns the three and its destructor gives them back in reverse. Between calls to PollEvents,
 * m_LeftDown and m_Fingers remember what is still pressed, so that presses and releases can be
 * matched across frames.
 */
#include "engine/Render/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Core/Debug.h"
#include "engine/Input/InputSource.h"
#include "engine/Input/Key.h"
#include "engine/Render/Screen.h"

namespace Engine {

namespace {

// The header stores the window as void* so that its users need no SDL headers; this cast brings
// the type back.
SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL's codes for letters and digits are their ASCII values (letters in lower case), so an offset
// is enough: SDLK_c is SDLK_a + 2 and becomes Key::A + 2. This relies on Key keeping A to Z and
// Alpha0 to Alpha9 consecutive. Anything unmapped gives Key::None, which PollEvents drops.
Key KeyFor(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        default:
            return Key::None;
    }
}

// Keeps Mesa's driver loaded for the rest of the process once a context has used it. Closing the
// last window would unload it, so every later window (tests, icon tools) pays for loading LLVM
// again, and the driver's one-time allocations would be left unreachable for leak checkers.
void PinGraphicsDriver() {
    // Walks the shared objects loaded right now, so it finds the driver only after a context has
    // been created.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium"))) {
                // RTLD_NOLOAD gives a handle only for a library that is already loaded, and
                // RTLD_NODELETE marks that library as never to be unloaded. The mark outlasts the
                // handle, so dlclose just returns the reference taken here.
                if (void* h = dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
            }
            // Zero tells dl_iterate_phdr to go on, so each matching library is pinned, not just
            // the first.
            return 0;
        },
        nullptr);
}

// The game's icon, drawn here so no image file has to ship: a small wall of warm bricks on a
// sky-blue tile.
void SetIcon(SDL_Window* window) {
    constexpr int kSize = 64;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    // The icon is optional: without a surface the window simply keeps its default one.
    if (!icon) return;
    auto* px = static_cast<Uint32*>(icon->pixels);
    // SDL's pitch is in bytes and may include padding; divided by 4 it becomes the row step in
    // 32-bit pixels.
    const int pitch = icon->pitch / 4;
    const Uint32 sky = SDL_MapRGBA(icon->format, 120, 185, 235, 255);
    const Uint32 mortar = SDL_MapRGBA(icon->format, 240, 228, 205, 255);
    const Uint32 bricks[3] = {SDL_MapRGBA(icon->format, 200, 90, 55, 255), SDL_MapRGBA(icon->format, 220, 120, 60, 255),
                              SDL_MapRGBA(icon->format, 180, 75, 50, 255)};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Uint32 c = sky;
            // The wall covers x 6 to 57 and y 14 to 57: 44 pixels high, which is four rows of 11.
            if (x >= 6 && x < 58 && y >= 14 && y < 58) {
                const int row = (y - 14) / 11, inRow = (y - 14) % 11;
                // Bricks repeat every 18 pixels, and odd rows shift by half of that for the
                // staggered bond. The first 2 pixels of each row and column step are mortar. For x
                // = 20, y = 30: row 1, inRow 5, offset 9, col 23 / 18 = 1, inCol 5, so the pixel
                // takes bricks[2].
                const int offset = (row % 2) * 9, col = (x - 6 + offset) / 18, inCol = (x - 6 + offset) % 18;
                c = (inRow < 2 || inCol < 2) ? mortar : bricks[(row + col) % 3];
            }
            px[y * pitch + x] = c;
        }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Opens the video subsystem, the window and its context with the driver SDL picks now.
bool TryOpen(const WindowSettings& s, SDL_Window*& window, SDL_GLContext& context, std::string& error) {
    // Each successful init must be matched by one quit: the failure paths below do it themselves,
    // and after success the Window destructor does.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The text is copied before any cleanup, since further SDL calls may replace the stored
        // error.
        error = std::string("video: ") + SDL_GetError();
        return false;
    }
    // Clears what an earlier attempt may have left. The attributes have to be in place before the
    // window is created, because they influence the pixel format it gets.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own multisampled framebuffer and copies it over, so the
    // window's buffer needs neither depth nor samples.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    int width = s.width, height = s.height;
    SDL_Rect usable{};
    const char* driverName = SDL_GetCurrentVideoDriver();
    // The driver's name is known only once the subsystem is running, so this check cannot move
    // above the init.
    const bool offscreen = driverName && std::strcmp(driverName, "offscreen") == 0;
    if (s.fitToDisplay && !offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        height > usable.h * 9 / 10) {
        // With 1000 usable points, a 540 x 1200 window gets height 900 and width 540 * 900 / 1200
        // = 405. The width must be computed first, while height still holds the old value.
        const int fitted = usable.h * 9 / 10;
        width = std::max(1, width * fitted / height);
        height = fitted;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= s.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        error = std::string("window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        // From here on a failure also has to undo the earlier steps and null the outputs, so that
        // a retry starts from nothing.
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Epoxy reports the version as major * 10 + minor, so 33 means 3.3 and 21 would be printed as
    // 2.1. The query needs a current context, which SDL_GL_CreateContext has just provided.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    PinGraphicsDriver();
    return true;
}

}  // namespace

// Looks only at the environment and connects to nothing, so a true result does not promise that a
// window can open.
bool Window::HasDisplay() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"); }

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    // The player's choice of driver wins; without a display only the offscreen driver can work.
    const bool driverChosen = EnvSet("SDL_VIDEODRIVER");
    if (!driverChosen && !HasDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // One finger: touches arrive as the left mouse button, mouse clicks never as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Sharp on high-DPI screens: the drawable gets every pixel and Screen reports them.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!TryOpen(settings, window, context, error)) {
        // A display that is set but unusable (a stale DISPLAY over ssh) still leaves offscreen.
        if (driverChosen || !HasDisplay()) return nullptr;
        // Logged now because a second failure overwrites the text. If the retry succeeds, error
        // still holds the first failure, so callers must judge by the returned pointer.
        Debug::LogWarning("window: " + error + "; trying the offscreen driver");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (!TryOpen(settings, window, context, error)) return nullptr;
    }

    SetIcon(window);
    std::unique_ptr<Window> w(new Window());
    w->m_Window = window;
    w->m_Context = context;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL may return null here, and a std::string must not be built from null.
    w->m_Driver = driver ? driver : "";
    const auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    w->m_GlDescription = "OpenGL " + str(GL_VERSION) + ", " + str(GL_RENDERER);
    w->UpdateScreenSize();
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window);
    // When SDL cannot tell the density, Screen keeps the value it had.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for, and the video subsystem last.
    if (m_Context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window) SDL_DestroyWindow(Sdl(m_Window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Sdl(m_Window), &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Sdl(m_Window), &w, &h);
    return h;
}

void Window::UpdateScreenSize() { Screen::SetResolution(drawableWidth(), drawableHeight()); }

WindowEvents Window::PollEvents() {
    WindowEvents out;
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(Sdl(m_Window), &ww, &wh);
    SDL_GL_GetDrawableSize(Sdl(m_Window), &dw, &dh);
    // Mouse positions come in window points from the top-left; the game wants drawable pixels
    // from the bottom-left.
    const auto toScreenX = [&](int x) { return (static_cast<float>(x) + 0.5f) * dw / (ww > 0 ? ww : 1); };
    // The added half aims at the middle of a window point. With 1200 points on 2400 pixels, y = 0
    // becomes 2399 and y = 1199 becomes 1. The check on wh avoids dividing by zero.
    const auto toScreenY = [&](int y) { return dh - (static_cast<float>(y) + 0.5f) * dh / (wh > 0 ? wh : 1); };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        // Closing the last window usually brings SDL_QUIT as well; both set the
                        // same flag, so the caller sees one request.
                        out.closeRequested = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.focusLost = true;
                        // A finger that was down when the game lost the screen is lifted.
                        if (m_LeftDown) {
                            // A focus event carries no position, so the mouse is asked for its
                            // last one.
                            int mx = 0, my = 0;
                            SDL_GetMouseState(&mx, &my);
                            InputSource::PointerUp(toScreenX(mx), toScreenY(my));
                            m_LeftDown = false;
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out.focusGained = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // One resize can send both events; the second update just repeats the same
                    // sizes.
                    case SDL_WINDOWEVENT_RESIZED:
                        out.resized = true;
                        UpdateScreenSize();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !m_LeftDown) {
                    m_LeftDown = true;
                    InputSource::PointerDown(toScreenX(e.button.x), toScreenY(e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // A release without a recorded press is dropped, for instance when losing the
                // focus has already lifted the button.
                if (e.button.button == SDL_BUTTON_LEFT && m_LeftDown) {
                    m_LeftDown = false;
                    InputSource::PointerUp(toScreenX(e.button.x), toScreenY(e.button.y));
                }
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                // Some systems report reversed scrolling; negating a flipped value restores the
                // usual sign, so a flipped -1 counts as +1.
                const float notches =
                    static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                InputSource::Wheel(notches, toScreenX(mx), toScreenY(my));
                break;
            }
            // The first finger reaches the game as the mouse (SDL makes mouse events of it); the
            // others as secondary pointers, for pinching.
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const auto id = static_cast<long long>(e.tfinger.fingerId);
                auto it = std::find(m_Fingers.begin(), m_Fingers.end(), id);
                if (e.type == SDL_FINGERDOWN && it == m_Fingers.end()) {
                    m_Fingers.push_back(id);
                    it = m_Fingers.end() - 1;
                }
                // Movement or release of a finger whose press was not recorded is ignored.
                if (it == m_Fingers.end()) break;
                const int pointer = static_cast<int>(it - m_Fingers.begin());
                // Finger positions are fractions of the window from the top-left. On a 1080 x 2400
                // drawable, (0.25, 0.25) becomes (270, 1800).
                const float x = e.tfinger.x * static_cast<float>(dw), y = (1.0f - e.tfinger.y) * static_cast<float>(dh);
                if (pointer > 0) {
                    if (e.type == SDL_FINGERDOWN) InputSource::PointerDown(x, y, pointer);
                    if (e.type == SDL_FINGERMOTION) InputSource::PointerMove(x, y, pointer);
                    if (e.type == SDL_FINGERUP) InputSource::PointerUp(x, y, pointer);
                }
                if (e.type == SDL_FINGERUP) m_Fingers.erase(it);
                break;
            }
            case SDL_MOUSEMOTION:
                // Sent whether or not the button is down, so hovering is reported too.
                InputSource::PointerMove(toScreenX(e.motion.x), toScreenY(e.motion.y));
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat) {
                    // These keys also go on to InputSource if KeyFor maps them. Auto-repeat is
                    // filtered above, so holding Esc toggles once.
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_p) out.pauseToggled = true;
                    if (const Key k = KeyFor(e.key.keysym.sym); k != Key::None) InputSource::KeyDown(k);
                }
                break;
            case SDL_KEYUP:
                if (const Key k = KeyFor(e.key.keysym.sym); k != Key::None) InputSource::KeyUp(k);
                break;
            default:
                break;  // touches arrive as mouse events; further fingers are ignored
        }
    }
    return out;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(Sdl(m_Window)); }

// The swap interval belongs to the current context, so this window's context must be current on
// the calling thread.
bool Window::SetVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(Sdl(m_Window));
    // Zero covers a failed lookup here, and SDL itself also uses 0 for an unspecified rate.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

}  // namespace Engine
