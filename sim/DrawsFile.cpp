#include "sim/DrawsFile.h"

#include <charconv>
#include <filesystem>
#include <fstream>

namespace masu {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The word as a draw, if it is a decimal number in [0, 1).
bool ReadDraw(const std::string& word, double& draw) {
    const char* end = word.data() + word.size();
    const auto [last, error] = std::from_chars(word.data(), end, draw, std::chars_format::general);
    return error == std::errc() && last == end && draw >= 0.0 && draw < 1.0;
}

// A bad word as the error shows it: long ones cut short.
std::string Shown(const std::string& word) {
    constexpr std::size_t kLongest = 24;
    return word.size() <= kLongest ? word : word.substr(0, kLongest) + "...";
}

}  // namespace

DrawsFile ParseDraws(std::istream& text) {
    DrawsFile file;
    std::string word;
    int line = 1;
    int wordLine = 1;
    const auto finishWord = [&]() {
        if (word.empty()) return true;
        double draw = 0;
        if (!ReadDraw(word, draw)) {
            file.error = "number " + std::to_string(file.draws.size() + 1) + " (line " +
                         std::to_string(wordLine) + ") is '" + Shown(word) +
                         "', not a decimal number from 0 up to but not including 1";
            return false;
        }
        file.draws.push_back(draw);
        word.clear();
        return true;
    };
    char c = 0;
    while (text.get(c)) {
        if (IsSpace(c)) {
            if (!finishWord()) return file;
            if (c == '\n') ++line;
        } else {
            if (word.empty()) wordLine = line;
            word += c;
        }
    }
    finishWord();
    return file;
}

DrawsFile ReadDrawsFile(const std::string& path) {
    std::error_code ignored;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ignored)) {
        DrawsFile file;
        file.error = "cannot read the draws file '" + path + "'";
        return file;
    }
    DrawsFile file = ParseDraws(in);
    if (!file.error.empty()) file.error = "draws file '" + path + "': " + file.error;
    return file;
}

}  // namespace masu
