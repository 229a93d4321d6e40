// Takes a picture of the real main window in the middle of a game: four
// seats, two people and two computers, a fixed seed, some turns played.
// Runs on the offscreen platform, so it needs no desktop.
//
//   masu_screenshot OUT.png [TURNS]
#include <QApplication>
#include <QAction>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <iostream>

#include "engine/GameState.h"
#include "engine/SetupForm.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"

namespace {

// Sets up the game as a player would in the dialog, and stays silent.
class ScriptedSetup final : public masu::Dialogs {
public:
    std::optional<masu::SetupForm> RunSetupDialog(const masu::SetupForm&) override {
        masu::SetupForm form;
        form.shuffle = false;
        form.com = {false, false, true, true};
        form.names = {"さくら", "たろう", "COM1", "COM2"};
        return form;
    }
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void CloseMainWindow() override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: masu_screenshot OUT.png [TURNS]\n";
        return 2;
    }
    const int turns = argc == 3 ? std::atoi(argv[2]) : 3;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    masu::ui::MapTypefaces();

    masu::SeededRandom random(20240101);
    ScriptedSetup dialogs;
    masu::Silence silence;
    masu::ui::MainWindow window(random, dialogs, silence);
    window.loop().Hold();  // the ticks below are the only ones
    window.show();
    window.gameAction(0)->trigger();

    // People press the die button a few ticks after it is offered; stop
    // while a person may roll, when the board shows their highlight.
    const masu::Game& game = window.game();
    int waited = 0;
    for (int tick = 0; tick < 20000; ++tick) {
        if (game.state().TurnNumber > turns && window.dieButton()->isEnabled() &&
            game.screen().dieButton.face == masu::ButtonFace::Roll)
            break;
        if (window.dieButton()->isEnabled() && ++waited == 12) {
            window.dieButton()->click();
            waited = 0;
        }
        window.Tick();
    }
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "masu_screenshot: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
