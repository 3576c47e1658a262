// Drawing shared by the main window's owner-drawn grids.
#pragma once
#include <string>

#include "platform/vcl/Graphics.h"

// A header cell as a raised button face: a one-pixel frame, highlight at
// the top and left, shadow at the bottom and right, and the text at the top
// left inside it in the canvas's brush and font.
void DrawRaisedHeaderCell(vcl::TCanvas& canvas, const vcl::TRect& rect, const std::string& text);
