// The Qt tests run GoogleTest inside one application object, on the
// offscreen platform unless told otherwise.
#include <QApplication>

#include <gtest/gtest.h>

#include "ui/Look.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    masu::ui::MapTypefaces();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
