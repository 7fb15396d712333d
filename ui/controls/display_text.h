#pragma once

#include <QString>
#include <string>

namespace kt {

// Bytes as the windows show them: UTF-8 when they are valid UTF-8 (names and paths from Qt),
// Latin-1 otherwise (analyser texts, names from setup files written in an 8-bit code page),
// so that no byte is lost.
QString DisplayText(const std::string& bytes);

}  // namespace kt
