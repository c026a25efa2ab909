#pragma once
#include <QFont>

#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// The designer's font sizes are points at 96 pixels per inch; Height is the negative character
// height in pixels (a positive Height is the cell height, internal leading included).
int fontSizeOfHeight(int height);
int fontHeightOfSize(int size);

// The screen font for a definition's font: the family when the system has it, else the system's
// sans-serif (monospace or serif when the name says so); the style names are fsBold, fsItalic,
// fsUnderline and fsStrikeOut.
QFont screenFont(std::string_view family, int height, const std::vector<std::string>& style);

}  // namespace dialogs
