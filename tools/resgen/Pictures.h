// The pictures of the four pieces and of the window icon, written as SVG and
// rendered from that SVG into PNG at the sizes the game and the desktop use.
#pragma once

#include <string>

class QImage;

namespace masu::resgen {

// The standing figure of player 0 (red), 1 (blue), 2 (yellow) or 3 (green),
// on a 32 x 32 grid.
std::string MakePieceSvg(int player);

// The same figure in all four player colours: upper body red and yellow,
// legs blue and green.
std::string MakeIconSvg();

// Renders an SVG onto a transparent square of size x size pixels. Edges
// are smoothed where asked; unsmoothed, every edge falls on a whole pixel,
// which keeps a figure drawn on a grid crisp at sizes where its units are
// not whole pixels.
QImage RenderSvg(const std::string& svg, int size, bool smooth = true);

}  // namespace masu::resgen
