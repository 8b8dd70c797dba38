/*
 * Sets the shared screen size and density, replacing values that are not positive.
 */
#include "engine/Render/Screen.h"

namespace Engine {

void Screen::SetResolution(int width, int height) {
    s_Width = width > 0 ? width : 1;
    s_Height = height > 0 ? height : 1;
}

// NaN fails this comparison too and gives the default.
void Screen::SetDpi(float dpi) { s_Dpi = dpi > 0.0f ? dpi : kDefaultDpi; }

void Screen::Reset() {
    s_Width = kDefaultWidth;
    s_Height = kDefaultHeight;
    s_Dpi = kDefaultDpi;
}

}  // namespace Engine
