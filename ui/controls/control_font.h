#pragma once
// The windows' control font: "MS Sans Serif" 8.25 pt, falling back to a close sans-serif face
// (Liberation Sans, then DejaVu Sans) where that family is not installed.

#include <QFont>

namespace kt {

inline constexpr const char* kControlFontFamily = "MS Sans Serif";
inline constexpr double kControlFontPoints = 8.25;

QFont ControlFont(bool bold = true, double points = kControlFontPoints);

}  // namespace kt
