// The sounds and pictures are built into every program that links masu_qt,
// under ":/", and the pictures' @2x versions are picked on a 2x screen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include "tests/qt/ImageDiff.h"

namespace {

const QString kCommitted = QStringLiteral(MASU_RESOURCE_DIR);

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LinkedResources, HoldTheCommittedFiles) {
    for (const char* folder : {"sounds", "pieces", "icon"}) {
        for (const QString& name : QDir(kCommitted + '/' + folder).entryList({"*.wav", "*.png"})) {
            const QString path = QStringLiteral("%1/%2").arg(folder, name);
            SCOPED_TRACE(path.toStdString());
            const QByteArray linked = ReadAll(":/" + path);
            EXPECT_FALSE(linked.isEmpty());
            EXPECT_TRUE(linked == ReadAll(kCommitted + '/' + path));
        }
    }
}

TEST(LinkedResources, PicturesComeSharpOnA2xScreen) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    // A plain QPixmap(":/pieces/piece0.png") stays at 1x in Qt 6; a QIcon
    // picks the @2x file for the screen, and so does naming it.
    const QPixmap piece = QIcon(":/pieces/piece0.png").pixmap(QSize(32, 32));
    EXPECT_EQ(piece.size(), QSize(64, 64));
    EXPECT_EQ(piece.devicePixelRatio(), 2.0);
    const QPixmap named(":/pieces/piece0@2x.png");
    EXPECT_EQ(named.devicePixelRatio(), 2.0);
    EXPECT_EQ(named.deviceIndependentSize(), QSizeF(32, 32));

    const QIcon icon(":/icon/masumeguri.png");
    const QPixmap window = icon.pixmap(QSize(32, 32));
    EXPECT_EQ(window.size(), QSize(64, 64));
    EXPECT_TRUE(masu::qttest::SameImage(window.toImage(), QImage(kCommitted + "/icon/masumeguri@2x.png"),
                                        "window icon at 2x"));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
