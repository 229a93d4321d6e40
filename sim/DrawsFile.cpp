/*
 * Turns text into draws and hands draws out one at a time. The stream reader and the file reader
 * both feed blocks of bytes to a DrawsParser and stop at the first block it refuses; Finish then
 * gives either the draws or the error. The two sources at the end walk their draws by index and
 * throw DrawsExhausted past the last, differing in what a later call does.
 */
#include "sim/DrawsFile.h"

#include "text/Utf8.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace masu::sim {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The word as a draw, if it is a decimal number in [0, 1).
bool ReadDraw(const std::string& word, double& draw) {
    const char* end = word.data() + word.size();
    const auto [last, error] = std::from_chars(word.data(), end, draw, std::chars_format::general);
    // The whole word must be used up, so 0.5x is refused though its start parses. The words nan
    // and inf parse too, but fail the range test, since comparisons with nan are false.
    return error == std::errc() && last == end && draw >= 0.0 && draw < 1.0;
}

constexpr const char* kNotADraw = "not a decimal number from 0 up to but not including 1";

// Reads draws from bytes as they come, a block at a time, so that a file
// of any length costs no more than its draws and a word that can be no
// number is refused at once.
class DrawsParser {
public:
    explicit DrawsParser(std::uint64_t mostDraws) : mostDraws_(mostDraws) {}

    // False once the bytes read so far hold an error.
    bool Read(std::string_view bytes) {
        for (const char c : bytes) {
            if (IsSpace(c)) {
                if (!EndWord()) return false;
                if (c == '\n') ++line_;
            } else {
                if (word_.empty()) wordLine_ = line_;
                word_ += c;
                // Checked at each character, so a word without end is refused at its 65th and
                // word_ grows no further.
                if (word_.size() > kLongestDraw) {
                    return Fail("is more than " + std::to_string(kLongestDraw) + " characters long ('" +
                                text::Shown(word_, kShownWord) + "'), " + kNotADraw);
                }
            }
        }
        return true;
    }

    // After the last byte: the draws, or the first error.
    DrawsFile Finish() {
        DrawsFile file;
        // The last word needs no white space after it. After an error word_ can still hold the
        // refused word, and ending it again could replace the first error.
        if (error_.empty()) EndWord();
        if (!error_.empty()) {
            file.error = error_;
            return file;
        }
        // The blocks go as they are copied, so the draws are never held twice.
        file.draws.reserve(count_);
        for (std::vector<double>& block : blocks_) {
            file.draws.insert(file.draws.end(), block.begin(), block.end());
            std::vector<double>().swap(block);
        }
        return file;
    }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    static constexpr std::size_t kShownWord = 24;

    bool Fail(const std::string& what) {
        // The bad word is not counted yet: after three good draws it is number 4.
        error_ = "number " + std::to_string(count_ + 1) + " (line " + std::to_string(wordLine_) + ") " + what;
        return false;
    }

    bool EndWord() {
        if (word_.empty()) return true;
        double draw = 0;
        if (!ReadDraw(word_, draw)) return Fail("is '" + text::Shown(word_, kShownWord) + "', " + kNotADraw);
        // Tested before the draw is stored, so exactly mostDraws_ draws pass and the next good
        // number fails.
        if (count_ == mostDraws_) {
            error_ = "more than " + std::to_string(mostDraws_) + " draws, more than any game makes";
            return false;
        }
        // A full block is left alone and a new one begun, so no stored draw is moved to make room:
        // draw 65537 opens the second block.
        if (blocks_.empty() || blocks_.back().size() == kBlock) {
            blocks_.emplace_back().reserve(kBlock);
        }
        blocks_.back().push_back(draw);
        ++count_;
        word_.clear();
        return true;
    }

    std::uint64_t mostDraws_;
    std::vector<std::vector<double>> blocks_;
    std::string word_;
    std::uint64_t count_ = 0;
    std::uint64_t line_ = 1;
    std::uint64_t wordLine_ = 1;
    std::string error_;
};

std::string ShownPath(const std::string& path) { return "'" + text::Shown(path) + "'"; }

}  // namespace

// A stream without a buffer gives no draws and no error, just as empty text does.
DrawsFile ParseDraws(std::istream& text, std::uint64_t mostDraws) {
    DrawsParser parser(mostDraws);
    std::streambuf* in = text.rdbuf();
    char buffer[1 << 14];
    try {
        for (std::streamsize n; in != nullptr && (n = in->sgetn(buffer, sizeof buffer)) > 0;) {
            if (!parser.Read(std::string_view(buffer, static_cast<std::size_t>(n)))) break;
        }
    } catch (const std::ios_base::failure& failure) {
        DrawsFile file;
        file.error = std::string("cannot read the draws: ") + failure.what();
        return file;
    }
    return parser.Finish();
}

DrawsFile ReadDrawsFile(const std::string& path, std::uint64_t mostDraws) {
    const auto cannotRead = [&path](int error) {
        DrawsFile file;
        file.error = "cannot read the draws file " + ShownPath(path) + ": " + std::strerror(error);
        return file;
    };
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return cannotRead(errno);
    DrawsParser parser(mostDraws);
    std::vector<char> buffer(1 << 16);
    int readError = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        // Kept now, because close may change errno.
        if (n < 0) readError = errno;
        if (n <= 0 || !parser.Read(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) break;
    }
    close(fd);
    if (readError != 0) return cannotRead(readError);
    DrawsFile file = parser.Finish();
    if (!file.error.empty()) file.error = "draws file " + ShownPath(path) + ": " + file.error;
    return file;
}

// A call past the end leaves next_ alone, so every later call throws as well.
double DrawsInOrder::Next() {
    if (next_ >= draws_.size()) {
        throw DrawsExhausted("the draws ran out after " + std::to_string(next_) + " draws");
    }
    return draws_[next_++];
}

// With two recorded draws, the first two calls return them, the third throws, and from the fourth
// on fresh_ answers. spent_ is set before the throw, so this happens once.
double RecordedDraws::Next() {
    if (next_ < draws_.size()) return draws_[next_++];
    if (!spent_) {
        spent_ = true;
        throw DrawsExhausted("the draws file " + ShownPath(path_) + " ran out after all its " +
                             std::to_string(draws_.size()) + " draws");
    }
    return fresh_.Next();
}

}  // namespace masu::sim
