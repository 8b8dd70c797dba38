#pragma once

namespace Engine {

// The size of the window's drawable area in pixels, set by the app when the window opens or
// resizes. Headless runs keep the portrait phone default of 1080 x 2400.
class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 2400;
    static constexpr float kDefaultDpi = 420.0f;

    static int width() { return s_Width; }
    static int height() { return s_Height; }
    // Pixels per inch of the display (used to turn physical distances into pixels).
    static float dpi() { return s_Dpi; }

    // Sizes below one pixel are a caller's mistake; they are clamped to 1 so that cameras
    // never divide by zero.
    static void SetResolution(int width, int height);
    // Non-positive values fall back to the default.
    static void SetDpi(float dpi);
    // Back to the headless defaults (tests call this between cases).
    static void Reset();

private:
    static inline int s_Width = kDefaultWidth;
    static inline int s_Height = kDefaultHeight;
    static inline float s_Dpi = kDefaultDpi;
};

}  // namespace Engine
