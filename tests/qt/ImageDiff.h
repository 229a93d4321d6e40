// Comparing pictures in tests: a failure says how many pixels differ and
// where, and leaves both pictures and their difference as PNG files in the
// test's output folder for a person to look at.
#pragma once

#include <QImage>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// A picture in a failure message: its size, format and a digest of its
// pixels, not its raw bytes.
void PrintTo(const QImage& image, std::ostream* out);

namespace masu::qttest {

// Whether actual is pixel for pixel expected (both taken as 32-bit RGB with
// alpha). On a difference, the files are named after `what`.
testing::AssertionResult SameImage(const QImage& actual, const QImage& expected, const std::string& what);

// The folder where the running test leaves its files, made on first use.
std::string TestOutputDir();

}  // namespace masu::qttest
