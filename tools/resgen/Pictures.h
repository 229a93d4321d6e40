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

// Renders an SVG onto a transparent square of size x size pixels.
QImage RenderSvg(const std::string& svg, int size);

}  // namespace masu::resgen
