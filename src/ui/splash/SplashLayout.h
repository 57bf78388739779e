#pragma once

#include <QRect>

// The splash window's design, in twips (15 to the pixel at 96 dots per inch).
namespace SplashLayout {

inline constexpr int ClientWidth = 4560;
inline constexpr int ClientHeight = 3030;
inline constexpr QRect Check1{120, 1200, 4215, 375};
inline constexpr QRect Image1{120, 240, 1215, 855};

// What SplashShow adds and leaves out when it fits the window to the picture.
inline constexpr float ExtraHeight = 300;  // below the picture
inline constexpr float CheckGap = 20;      // below Check1
inline constexpr float LineInset = 10;     // right and bottom lines
inline constexpr float LineFarEnd = 10000; // past every edge; the window clips

} // namespace SplashLayout
