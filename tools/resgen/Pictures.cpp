#include "Pictures.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "engine/Rules.h"

namespace masu::resgen {
namespace {

struct Rgb {
    int r, g, b;
};

// A player's strong colour and the darker shade of it used for outline and
// shading (the colour of the player's rest marker).
struct Tint {
    Rgb strong;
    Rgb dark;
};

constexpr std::array<Tint, kMaxPlayers> kTints = {{
    {{255, 0, 0}, {128, 0, 0}},
    {{0, 0, 255}, {0, 0, 128}},
    {{255, 255, 0}, {128, 128, 0}},
    {{0, 255, 0}, {0, 128, 0}},
}};
constexpr Rgb kShadow = {128, 128, 128};

// Which tint each part of the figure wears; the figure is split down the
// middle, so "left" and "right" are the halves as seen on screen.
struct Outfit {
    Tint upperLeft, upperRight, legLeft, legRight;
};

std::string Hex(Rgb c) {
    static const char digits[] = "0123456789abcdef";
    std::string s = "#";
    for (int v : {c.r, c.g, c.b}) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

// All coordinates are whole units of the 32 x 32 grid, so the edges of the
// rectangles fall on pixel edges at 1x and 2x.
std::string Rect(int x, int y, int w, int h, Rgb fill) {
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + Hex(fill) +
           "\"/>\n";
}

// A box with a one-unit outline in the dark shade around the strong colour.
std::string Box(int x, int y, int w, int h, Tint t) {
    return Rect(x, y, w, h, t.dark) + Rect(x + 1, y + 1, w - 2, h - 2, t.strong);
}

// Half a disc around (cx, cy): the left half when left, else the right half.
std::string HalfDisc(int cx, int cy, int r, bool left, Rgb fill) {
    const std::string top = std::to_string(cy - r);
    const std::string bottom = std::to_string(cy + r);
    const std::string x = std::to_string(cx);
    const std::string radius = std::to_string(r);
    return "<path d=\"M" + x + "," + top + " A" + radius + "," + radius + " 0 0 " +
           (left ? "0 " : "1 ") + x + "," + bottom + " Z\" fill=\"" + Hex(fill) + "\"/>\n";
}

// Grey dots in a checker pattern filling an ellipse at the figure's feet,
// centred at (16, 28) with radii 9 and 3.
std::string Shadow() {
    std::string dots = "<g fill=\"" + Hex(kShadow) + "\">\n";
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Pixel centre (x + 0.5, y + 0.5) inside the ellipse, in integers.
            const int dx = 2 * x + 1 - 32;
            const int dy = 2 * y + 1 - 56;
            if ((x + y) % 2 == 0 && dx * dx * 9 + dy * dy * 81 <= 2916)
                dots += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                        "\" width=\"1\" height=\"1\"/>\n";
        }
    }
    return dots + "</g>\n";
}

std::string Figure(const Outfit& o) {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" "
        "width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n";
    svg += Shadow();
    // Legs, each with a shaded inner side.
    svg += Box(11, 21, 5, 7, o.legLeft) + Rect(14, 22, 1, 5, o.legLeft.dark);
    svg += Box(16, 21, 5, 7, o.legRight) + Rect(19, 22, 1, 5, o.legRight.dark);
    // Arms, then the body over their inner edges.
    svg += Box(7, 13, 4, 8, o.upperLeft);
    svg += Box(21, 13, 4, 8, o.upperRight);
    svg += Rect(10, 12, 6, 11, o.upperLeft.dark) + Rect(11, 13, 5, 9, o.upperLeft.strong);
    svg += Rect(16, 12, 6, 11, o.upperRight.dark) + Rect(16, 13, 5, 9, o.upperRight.strong);
    svg += Rect(19, 13, 2, 9, o.upperRight.dark);
    // Head: a disc with a dark rim, lit from the left, so shaded on the right.
    svg += HalfDisc(16, 7, 5, true, o.upperLeft.dark) + HalfDisc(16, 7, 5, false, o.upperRight.dark);
    svg += HalfDisc(16, 7, 4, true, o.upperLeft.strong) + HalfDisc(16, 7, 4, false, o.upperRight.strong);
    svg += "<path d=\"M16,3 A4,4 0 0 1 16,11 A2,4 0 0 0 16,3 Z\" fill=\"" + Hex(o.upperRight.dark) +
           "\"/>\n";
    return svg + "</svg>\n";
}

}  // namespace

std::string MakePieceSvg(int player) {
    if (player < 0 || player > 3) throw std::invalid_argument("no such player");
    const Tint t = kTints[player];
    return Figure({t, t, t, t});
}

std::string MakeIconSvg() {
    return Figure({kTints[0], kTints[2], kTints[1], kTints[3]});
}

QImage RenderSvg(const std::string& svg, int size, bool smooth) {
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    if (!renderer.isValid()) throw std::runtime_error("the figure's SVG does not parse");
    // The renderer always smooths: unsmoothed, the figure is drawn at four
    // times the size and each pixel takes the colour at its middle.
    const int drawn = smooth ? size : size * 4;
    QImage image(drawn, drawn, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, drawn, drawn));
    painter.end();
    if (!smooth) {
        QImage sampled(size, size, QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) sampled.setPixel(x, y, image.pixel(x * 4 + 2, y * 4 + 2));
        return sampled;
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace masu::resgen
