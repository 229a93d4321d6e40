// A file of random draws: decimal numbers in [0, 1) separated by white
// space, handed to the game in order, one per draw the rules make. Used to
// play a game again exactly, or to set up a game a test wants.
#pragma once

#include "engine/Ports.h"

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <vector>

namespace masu::sim {

// Far more draws than any game makes; a longer file is refused.
inline constexpr std::uint64_t kMostDraws = 10'000'000;
// Longer than any draw needs to be written: a longer word is refused as
// soon as it is read.
inline constexpr std::size_t kLongestDraw = 64;

struct DrawsFile {
    std::vector<double> draws;
    std::string error;  // empty when every number was good
};

// Reads the draws from text; the error names the first bad number by its
// place (1-based) and line, or says that there are more than `mostDraws`.
DrawsFile ParseDraws(std::istream& text, std::uint64_t mostDraws = kMostDraws);

// Reads the draws from the file at path (a pipe will do); the error also
// covers a file that cannot be opened or read.
DrawsFile ReadDrawsFile(const std::string& path, std::uint64_t mostDraws = kMostDraws);

// Hands out the draws of a file in order, without a copy of them, and
// fails with DrawsExhausted after the last.
class DrawsInOrder final : public RandomSource {
public:
    explicit DrawsInOrder(std::span<const double> draws) : draws_(draws) {}
    double Next() override;

private:
    std::span<const double> draws_;
    std::size_t next_ = 0;
};

// The draws of a recorded game, then fresh ones from a seed: a window game
// played again from a file. The first draw the record cannot give fails
// with DrawsExhausted, which stops the game it belongs to; a game started
// after that plays on the fresh draws.
class RecordedDraws final : public RandomSource {
public:
    RecordedDraws(std::string path, std::vector<double> draws, std::uint64_t seed)
        : path_(std::move(path)), draws_(std::move(draws)), fresh_(seed) {}
    double Next() override;

private:
    std::string path_;
    std::vector<double> draws_;
    std::size_t next_ = 0;
    bool spent_ = false;
    SeededRandom fresh_;
};

}  // namespace masu::sim
