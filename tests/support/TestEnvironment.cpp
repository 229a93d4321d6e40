// Every test program that paints or measures text sees the project's own
// font configuration (tests/fonts.conf): only the fonts the set-up installs,
// rendered the same way, whatever else the machine has and whether the test
// was started by ctest or by hand. Without a display named, it paints on the
// offscreen platform. The programs a test starts inherit both.
#include <cstdlib>

namespace {

const bool kTestEnvironment = [] {
    return setenv("FONTCONFIG_FILE", MASU_TEST_FONTS_CONF, 1) == 0 &&
           setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
}();

}  // namespace
