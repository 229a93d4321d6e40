// A file of random draws: decimal numbers in [0, 1) separated by white
// space, handed to the game in order, one per draw the rules make. Used to
// play a game again exactly, or to set up a game a test wants.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace masu {

struct DrawsFile {
    std::vector<double> draws;
    std::string error;  // empty when every number was good
};

// Reads the draws from text; the error names the first bad number by its
// place (1-based) and line.
DrawsFile ParseDraws(std::istream& text);

// Reads the draws from the file at path; the error also covers a file that
// cannot be read.
DrawsFile ReadDrawsFile(const std::string& path);

}  // namespace masu
