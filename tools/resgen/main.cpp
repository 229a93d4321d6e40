// Writes the game's sounds, piece pictures and window icon into a folder:
//   masu_resgen OUTPUT_DIR
// The files are committed under resources/; running this again over that
// folder must leave them unchanged.
#include "Pictures.h"
#include "Sounds.h"
#include "engine/Rules.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace masu::resgen;

namespace {

void WriteBytes(const fs::path& path, const char* data, std::size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteText(const fs::path& path, const std::string& text) {
    WriteBytes(path, text.data(), text.size());
}

void WritePng(const fs::path& path, const std::string& svg, int size, bool smooth = true) {
    fs::create_directories(path.parent_path());
    if (!RenderSvg(svg, size, smooth).save(QString::fromStdString(path.string()), "PNG"))
        throw std::runtime_error("cannot write " + path.string());
}

void WriteAll(const fs::path& out) {
    for (int id : {101, 102, 103}) {
        const std::vector<std::uint8_t> wav = MakeSoundWav(id);
        WriteBytes(out / "sounds" / (std::to_string(id) + ".wav"),
                   reinterpret_cast<const char*>(wav.data()), wav.size());
    }
    for (int player = 0; player < masu::kMaxPlayers; ++player) {
        const std::string svg = MakePieceSvg(player);
        const std::string base = "piece" + std::to_string(player);
        WriteText(out / "pieces" / (base + ".svg"), svg);
        WritePng(out / "pieces" / (base + ".png"), svg, 32);
        // Each scale of today's screens gets its own, drawn at its size; at
        // 1.25x and 1.5x a unit of the grid is no whole number of pixels, so
        // its edges are not smoothed into blurred ones.
        WritePng(out / "pieces" / (base + "@1.25x.png"), svg, 40, false);
        WritePng(out / "pieces" / (base + "@1.5x.png"), svg, 48, false);
        WritePng(out / "pieces" / (base + "@2x.png"), svg, 64);
    }
    const std::string icon = MakeIconSvg();
    WriteText(out / "icon" / "masumeguri.svg", icon);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        WritePng(out / "icon" / ("masumeguri-" + std::to_string(size) + ".png"), icon, size);
    WritePng(out / "icon" / "masumeguri.png", icon, 32);
    WritePng(out / "icon" / "masumeguri@2x.png", icon, 64);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: masu_resgen OUTPUT_DIR\n";
        return 2;
    }
    try {
        WriteAll(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "masu_resgen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
