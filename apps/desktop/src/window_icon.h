#pragma once
// The default window icon, compiled in at build time from icons/32x32.png.
#include <array>
#include <cstddef>

namespace tovrin_saphel_desktop_lib::generated {

inline constexpr int kWindowIconSize = 32;
using WindowIconPixels = std::array<unsigned char, std::size_t(kWindowIconSize) * kWindowIconSize * 4>;

// 32×32 pixels, row by row, four bytes each (red, green, blue, alpha).
const WindowIconPixels& window_icon_rgba();

}  // namespace tovrin_saphel_desktop_lib::generated
