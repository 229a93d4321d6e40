/*
 * Compares two pictures pixel by pixel and turns a mismatch into a readable test failure.
 * SameImage brings both to one 32-bit format first, so a different storage format alone is no
 * difference. On a mismatch it describes both through PrintTo and, if the sizes agree, counts and
 * bounds the differing pixels and saves three PNG files in the folder from TestOutputDir.
 */
#include "tests/qt/ImageDiff.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPainter>

#include <cstdlib>
#include <sstream>

// Stands in the global namespace, where QImage lives, because googletest finds PrintTo by
// argument-dependent lookup.
void PrintTo(const QImage& image, std::ostream* out) {
    if (image.isNull()) {
        *out << "QImage(null)";
        return;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash digest(QCryptographicHash::Sha1);
    // Each row adds width * 4 bytes, four per ARGB32 pixel: a row of 585 pixels adds 2340.
    for (int y = 0; y < argb.height(); ++y)
        digest.addData(QByteArrayView(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4));
    *out << "QImage(" << image.width() << "x" << image.height() << ", format " << int(image.format())
         << ", dpr " << image.devicePixelRatio() << ", sha1 " << digest.result().toHex(0).left(12).toStdString()
         << ")";
}

namespace masu::qttest {

namespace {

// Keeps a file name to letters, digits and a few safe marks.
std::string FileSafe(const std::string& text) {
    // Works on bytes, so each byte of a UTF-8 character becomes its own underscore, and "the menu"
    // becomes "the_menu".
    std::string safe;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        safe += plain ? c : '_';
    }
    // Only ASCII is left by now, so the cut at 80 cannot split a character.
    return safe.empty() ? std::string("image") : safe.substr(0, 80);
}

}  // namespace

std::string TestOutputDir() {
    const char* root = std::getenv("MASU_TEST_OUTPUT");
    // An unset or empty variable falls back to the folder compiled in.
    QString dir = QString::fromLocal8Bit(root != nullptr && *root != '\0' ? root : MASU_TEST_OUTPUT_DIR);
    // Outside a running test there is no test info, and the root folder itself is used.
    if (const auto* test = testing::UnitTest::GetInstance()->current_test_info(); test != nullptr)
        dir += QStringLiteral("/%1.%2").arg(QString::fromStdString(FileSafe(test->test_suite_name())),
                                            QString::fromStdString(FileSafe(test->name())));
    // The result is not looked at here; a folder that could not be made shows up in SameImage as a
    // failed save.
    QDir().mkpath(dir);
    return dir.toStdString();
}

testing::AssertionResult SameImage(const QImage& actual, const QImage& expected, const std::string& what) {
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    if (a.size() == e.size() && a == e) return testing::AssertionSuccess();

    std::ostringstream failure;
    failure << what << ": the pictures differ\n  actual   ";
    PrintTo(actual, &failure);
    failure << "\n  expected ";
    PrintTo(expected, &failure);
    // Pixels can be paired only when the sizes agree; otherwise the message ends here and no files
    // are written.
    if (a.size() != e.size()) {
        failure << "\n  sizes differ";
    } else {
        // The difference: black where equal, the channel differences where not.
        QImage diff(a.size(), QImage::Format_RGB32);
        // Starts empty and grows to the smallest rectangle around the differing pixels: (3,5) and
        // (10,7) give 8x3 at (3,5).
        QRect box;
        long count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = e.pixel(x, y);
                // Alpha counts in p == q but not in this colour, so a pixel that differs in alpha
                // alone is counted yet drawn black.
                diff.setPixel(x, y, qRgb(std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                         std::abs(qBlue(p) - qBlue(q))));
                if (p == q) continue;
                ++count;
                box |= QRect(x, y, 1, 1);
            }
        // The width is widened to long before the multiplication, so the product is not computed
        // in int.
        failure << "\n  " << count << " of " << long(a.width()) * a.height() << " pixels differ, within ("
                << box.x() << "," << box.y() << ") " << box.width() << "x" << box.height();
        const QString base = QString::fromStdString(TestOutputDir() + "/" + FileSafe(what));
        if (a.save(base + QStringLiteral("-actual.png")) && e.save(base + QStringLiteral("-expected.png")) &&
            diff.save(base + QStringLiteral("-diff.png")))
            failure << "\n  saved " << base.toStdString() << "-{actual,expected,diff}.png";
        else
            failure << "\n  could not save the pictures under " << base.toStdString();
    }
    return testing::AssertionFailure() << failure.str();
}

}  // namespace masu::qttest
