#pragma once
// The windows' fonts: the face a window asks for ("MS Sans Serif" 8.25 pt for controls),
// falling back to sans-serif faces of similar width where that face is not installed.

#include <QFont>

namespace kt {

inline constexpr const char* kControlFontFamily = "MS Sans Serif";
inline constexpr double kControlFontPoints = 8.25;

QFont ControlFont(bool bold = true, double points = kControlFontPoints,
                  const char* family = kControlFontFamily);

}  // namespace kt
