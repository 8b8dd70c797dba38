#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// How the game window opens.
struct WindowSettings {
    std::string title = "Brickwise";
    int width = 540;  // in screen points; the drawable may have more pixels on high-DPI displays
    int height = 1200;
    bool visible = true;  // hidden windows still render (screenshots, tests, benchmarks)
    bool resizable = true;
    // Shrinks the window (keeping its shape) to at most 90 % of the display's usable height, so a
    // phone-shaped window fits a laptop screen. Offscreen windows keep their size.
    bool fitToDisplay = true;
};

// What happened to the window since the last poll.
struct WindowEvents {
    bool closeRequested = false;
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;
    bool pauseToggled = false;  // Esc or P was pressed
};

// The desktop window with its OpenGL 3.3 core context, made current on the calling thread.
// Pointer and key events become InputSource calls (the left mouse button is the one finger;
// positions are drawable pixels from the bottom-left) and Screen follows the drawable size.
// With no display (neither DISPLAY nor WAYLAND_DISPLAY), SDL's offscreen driver is used: a
// context through EGL and Mesa's software renderer, with no X server.
class Window {
public:
    // Opens the window, or returns nullptr and says why in `error`.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    // Whether a display server is reachable through the environment.
    static bool HasDisplay();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes the events queued since the last call: input goes to InputSource, sizes to Screen.
    WindowEvents PollEvents();
    // Shows what was drawn into the default framebuffer.
    void SwapBuffers();
    // Asks for presentation in step with the display; true when the driver agreed.
    bool SetVsync(bool on);
    // The display's refresh rate in Hz, 0 when unknown.
    int refreshRate() const;

    int drawableWidth() const;
    int drawableHeight() const;
    // The SDL video driver in use ("x11", "wayland", "offscreen"...).
    const std::string& videoDriver() const { return m_Driver; }
    // "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe ..." as the driver reports it.
    const std::string& glDescription() const { return m_GlDescription; }

private:
    Window() = default;
    void UpdateScreenSize();

    void* m_Window = nullptr;   // SDL_Window*
    void* m_Context = nullptr;  // SDL_GLContext
    std::string m_Driver;
    std::string m_GlDescription;
    bool m_LeftDown = false;
    std::vector<long long> m_Fingers;  // fingers down, in the order they touched
};

}  // namespace Engine
