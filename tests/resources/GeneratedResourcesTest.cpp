// The committed sounds and pictures are exactly what masu_resgen makes, and
// they have the format and shape the game needs.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

#include "engine/Rules.h"

namespace {

// Runs the resource generator into a temporary folder and compares its output with the committed
// files, then examines the committed files on their own. The sound tests check the WAV header, the
// two sample levels and the pitch, which PitchAround works out from the level changes. The picture
// tests read single points through At, which maps one 32 x 32 design grid onto every picture size.
// The helpers return empty data or a null image for a file they cannot read, so the tests check
// sizes before they look at contents.
const QString kCommitted = QStringLiteral(MASU_RESOURCE_DIR);
// Samples per second. A sample is one byte, so a byte's index in the sample data divided by this
// is its time in seconds.
constexpr int kRate = 11025;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Generated files by path under the resource folder, e.g. "sounds/101.wav".
QStringList GeneratedFiles(const QString& root) {
    QStringList files;
    for (const char* folder : {"sounds", "pieces", "icon"}) {
        QDirIterator it(root + '/' + folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    }
    // Directory iteration has no promised order, so the lists are sorted before they are compared.
    // The paths are relative for the same reason: the two roots differ.
    files.sort();
    return files;
}

TEST(RegeneratedResources, MatchTheCommittedFiles) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess resgen;
    resgen.start(QStringLiteral(MASU_RESGEN), {out.path()});
    // This is also false when the generator cannot be started, not only when it takes longer than
    // a minute.
    ASSERT_TRUE(resgen.waitForFinished(60000));
    ASSERT_EQ(resgen.exitCode(), 0) << resgen.readAllStandardError().constData();

    const QStringList made = GeneratedFiles(out.path());
    // 34 files: 3 sounds, 20 piece pictures and 11 icons. Comparing the two lists alone would also
    // pass if both were empty.
    EXPECT_EQ(made.size(), 3 + 4 * 5 + 11);
    EXPECT_EQ(made, GeneratedFiles(kCommitted)) << "committed files differ from the generated set";
    for (const QString& name : made) {
        SCOPED_TRACE(name.toStdString());
        const QString fresh = out.path() + '/' + name;
        const QString committed = kCommitted + '/' + name;
        if (name.endsWith(".png")) {
            // PNG bytes depend on the compressor; the pixels must not change.
            const QImage a = QImage(fresh).convertToFormat(QImage::Format_ARGB32);
            const QImage b = QImage(committed).convertToFormat(QImage::Format_ARGB32);
            // Two null images compare equal, so a picture that cannot be loaded has to be stopped
            // here.
            ASSERT_FALSE(a.isNull());
            EXPECT_EQ(a.size(), b.size());
            EXPECT_TRUE(a == b) << "pixels differ";
        } else {
            EXPECT_TRUE(ReadAll(fresh) == ReadAll(committed)) << "bytes differ";
        }
    }
}

// --- Sounds -----------------------------------------------------------------

std::uint32_t Field(const QByteArray& wav, int at, int bytes) {
    std::uint32_t value = 0;
    // WAV numbers are little-endian, so the bytes are taken from last to first: 0x11 0x2B becomes
    // 0x2B, then 0x2B11, which is 11025. Without the cast, a byte of 0x80 or more could be
    // sign-extended and spoil the higher bits.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(wav[at + i]);
    return value;
}

class Sound : public ::testing::TestWithParam<int> {
protected:
    QByteArray wav = ReadAll(QStringLiteral("%1/sounds/%2.wav").arg(kCommitted).arg(GetParam()));
    // The samples start after the 44 header bytes that the first sound test checks field by field.
    QByteArray Samples() const { return wav.mid(44); }
};

TEST_P(Sound, IsOneSecondOfEightBitMonoAt11025Hz) {
    // 44 header bytes and 11025 samples. This stops the test on a short file, before Field reads
    // at offsets beyond its end.
    ASSERT_EQ(wav.size(), 11069);
    EXPECT_EQ(wav.left(4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 11069 - 8.
    EXPECT_EQ(Field(wav, 4, 4), 11061u);
    EXPECT_EQ(wav.mid(8, 4), "WAVE");
    EXPECT_EQ(wav.mid(12, 4), "fmt ");
    EXPECT_EQ(Field(wav, 16, 4), 16u);      // fmt chunk size
    EXPECT_EQ(Field(wav, 20, 2), 1u);       // PCM
    EXPECT_EQ(Field(wav, 22, 2), 1u);       // mono
    EXPECT_EQ(Field(wav, 24, 4), 11025u);   // samples per second
    EXPECT_EQ(Field(wav, 28, 4), 11025u);   // bytes per second
    EXPECT_EQ(Field(wav, 32, 2), 1u);       // block align
    EXPECT_EQ(Field(wav, 34, 2), 8u);       // bits per sample
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(Field(wav, 40, 4), 11025u);
}

TEST_P(Sound, SwingsBetweenTwoLevelsOnly) {
    for (char c : Samples()) {
        // Where char is signed, 204 would otherwise read as -52.
        const int v = static_cast<std::uint8_t>(c);
        ASSERT_TRUE(v == 49 || v == 204) << "sample value " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(AllSounds, Sound, ::testing::Values(101, 102, 103));

// The pitch of a square wave around a moment, from the level changes in a
// window wide enough for six periods of the expected pitch (20 ms at least).
double PitchAround(const QByteArray& samples, double seconds, double expectedHz) {
    // At 35 Hz the window is 6 / 35 = 0.171 s; at 1300 Hz six periods last under 5 ms, so the 20
    // ms minimum applies.
    const double width = std::max(0.02, 6 / expectedHz);
    const int from = std::max(0, static_cast<int>((seconds - width / 2) * kRate));
    // Windows near either end of the sound are cut to the samples there are: at 0.99 s and 110 Hz
    // the window would run to about 1.017 s.
    const int to = std::min(static_cast<int>(samples.size()), static_cast<int>((seconds + width / 2) * kRate));
    std::vector<int> changes;
    for (int i = from + 1; i < to; ++i)
        if (samples[i] != samples[i - 1]) changes.push_back(i);
    // The pitch is measured from the first change to the last, which leaves out the part periods
    // at the window's edges. Changes at samples 100, 155 and 210 make one period in 110 samples,
    // about 100 Hz. With fewer than two changes there is no span to divide by, and the 0 returned
    // matches no expected pitch.
    if (changes.size() < 2) return 0;
    // Two level changes per period.
    return (changes.size() - 1) / 2.0 / (double(changes.back() - changes.front()) / kRate);
}

// One measuring point. The expected hz also sets the width of the window it is measured in.
struct PitchCase {
    int id;
    double seconds;
    double hz;
};

// How each sound should sound: the good one buzzes low and then climbs ever
// faster, the bad one falls, the neutral one is a tune of seven notes.
const PitchCase kPitches[] = {
    {101, 0.075, 35},  {101, 0.2, 40},   {101, 0.4, 70},   {101, 0.5, 120},  {101, 0.6, 210},
    {101, 0.7, 350},   {101, 0.8, 620},  {101, 0.9, 1300}, {101, 0.95, 1800},
    {102, 0.01, 1100}, {102, 0.1, 830},  {102, 0.2, 585},  {102, 0.3, 385},  {102, 0.4, 225},
    {102, 0.5, 150},   {102, 0.75, 130}, {102, 0.99, 110},
    {103, 0.055, 245}, {103, 0.165, 315}, {103, 0.285, 560}, {103, 0.415, 420},
    {103, 0.545, 245}, {103, 0.67, 325},  {103, 0.865, 560},
};

TEST(SoundShape, FollowsThePitchTable) {
    for (const PitchCase& c : kPitches) {
        const QByteArray samples = ReadAll(QStringLiteral("%1/sounds/%2.wav").arg(kCommitted).arg(c.id)).mid(44);
        const double hz = PitchAround(samples, c.seconds, c.hz);
        // The pitch may glide within the window, so the measured value is an average and gets 12%
        // either way: 30.8 to 39.2 for 35 Hz.
        EXPECT_NEAR(hz, c.hz, c.hz * 0.12) << "sound " << c.id << " at " << c.seconds << " s";
    }
}

TEST(SoundShape, GoodSoundEndsAbove2kHzAndNeutralNotesAreSteady) {
    const QByteArray good = ReadAll(kCommitted + "/sounds/101.wav").mid(44);
    EXPECT_GT(PitchAround(good, 0.99, 2000), 2000);
    // Each note of the tune holds its pitch from its start to its end.
    const QByteArray tune = ReadAll(kCommitted + "/sounds/103.wav").mid(44);
    const double notes[][3] = {{0.00, 0.11, 245}, {0.11, 0.22, 315}, {0.22, 0.35, 560}, {0.35, 0.48, 420},
                               {0.48, 0.61, 245}, {0.61, 0.73, 325}, {0.73, 1.00, 560}};
    for (const auto& [from, to, hz] : notes) {
        // Measuring 20 ms inside the note keeps its neighbour out of the window: at 245 Hz the
        // window reaches only about 12 ms to each side.
        EXPECT_NEAR(PitchAround(tune, from + 0.02, hz), hz, hz * 0.05) << "note from " << from;
        EXPECT_NEAR(PitchAround(tune, to - 0.02, hz), hz, hz * 0.05) << "note to " << to;
    }
}

// --- Pictures ---------------------------------------------------------------

QImage Picture(const QString& name) {
    return QImage(kCommitted + '/' + name).convertToFormat(QImage::Format_ARGB32);
}

// The colour at a point of the 32 x 32 design, in a picture of any scale.
// The colour in the middle of unit (x, y) of the 32 x 32 grid.
QColor At(const QImage& image, int x, int y) {
    const double scale = image.width() / 32.0;
    // The half unit aims at the middle of the cell, away from its edges. In a 40-pixel picture the
    // scale is 1.25, so unit (13, 17) is read at pixel (16, 21).
    return image.pixelColor(static_cast<int>((x + 0.5) * scale), static_cast<int>((y + 0.5) * scale));
}

// Looks along the top row and the left and right columns, and needs a square image because one
// index serves both directions. A null image has no pixels to fail on and gives true, so callers
// check the size as well.
bool TransparentBorder(const QImage& image) {
    const int last = image.width() - 1;
    for (int i = 0; i <= last; ++i)
        for (QPoint p : {QPoint(i, 0), QPoint(0, i), QPoint(last, i)})
            if (image.pixelColor(p).alpha() != 0) return false;
    return true;
}

struct PieceColours {
    QColor strong, dark;
};

// Indexed by player number, so it needs an entry for each of the kMaxPlayers players.
const PieceColours kPieceColours[] = {
    {QColor(255, 0, 0), QColor(128, 0, 0)},
    {QColor(0, 0, 255), QColor(0, 0, 128)},
    {QColor(255, 255, 0), QColor(128, 128, 0)},
    {QColor(0, 255, 0), QColor(0, 128, 0)},
};
const QColor kGrey(128, 128, 128);

TEST(Pieces, StandInThePlayerColourWithShadeAndDottedShadow) {
    for (int player = 0; player < masu::kMaxPlayers; ++player) {
        const struct {
            const char* suffix;
            int size;
        } scales[] = {{"", 32}, {"@1.25x", 40}, {"@1.5x", 48}, {"@2x", 64}};
        for (const auto& scale : scales) {
            const QString name = QStringLiteral("pieces/piece%1%2.png").arg(player).arg(scale.suffix);
            SCOPED_TRACE(name.toStdString());
            const QImage piece = Picture(name);
            // The points below are only meaningful at the right size, so a wrong one ends the test
            // here.
            ASSERT_EQ(piece.size(), QSize(scale.size, scale.size));
            EXPECT_TRUE(TransparentBorder(piece));
            const PieceColours& c = kPieceColours[player];
            EXPECT_EQ(At(piece, 13, 17), c.strong) << "body";
            EXPECT_EQ(At(piece, 10, 17), c.dark) << "outline of the body";
            EXPECT_EQ(At(piece, 19, 17), c.dark) << "shaded side of the body";
            EXPECT_EQ(At(piece, 12, 24), c.strong) << "leg";
            EXPECT_EQ(At(piece, 14, 7), c.strong) << "head";
            // The shadow is a checker of grey dots beside the feet.
            EXPECT_EQ(At(piece, 8, 28), kGrey);
            // Dots are grey where x + y is even (8 + 28, 23 + 29) and clear where it is odd. Only
            // alpha is compared, as a clear pixel's colour does not show.
            EXPECT_EQ(At(piece, 9, 28).alpha(), 0);
            EXPECT_EQ(At(piece, 23, 29), kGrey);
            EXPECT_EQ(At(piece, 24, 29).alpha(), 0);
        }
    }
}

TEST(Icon, WearsAllFourColoursAtEverySize) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon = Picture(QStringLiteral("icon/masumeguri-%1.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(TransparentBorder(icon)) << size;
    }
    // The plain name must hold the 32-pixel icon and the @2x name the 64-pixel one, pixel for
    // pixel.
    EXPECT_TRUE(Picture("icon/masumeguri.png") == Picture("icon/masumeguri-32.png"));
    EXPECT_TRUE(Picture("icon/masumeguri@2x.png") == Picture("icon/masumeguri-64.png"));
    for (const char* name : {"icon/masumeguri.png", "icon/masumeguri@2x.png"}) {
        SCOPED_TRACE(name);
        const QImage icon = Picture(name);
        // The points lie on both sides of the figure's middle, above and below the waist, so each
        // of the four colours is looked for in its own quarter.
        EXPECT_EQ(At(icon, 13, 17), QColor(255, 0, 0)) << "upper body, left";
        EXPECT_EQ(At(icon, 14, 7), QColor(255, 0, 0)) << "head, left";
        EXPECT_EQ(At(icon, 17, 17), QColor(255, 255, 0)) << "upper body, right";
        EXPECT_EQ(At(icon, 12, 24), QColor(0, 0, 255)) << "left leg";
        EXPECT_EQ(At(icon, 17, 24), QColor(0, 255, 0)) << "right leg";
    }
}

}  // namespace
