// The main window: menu bar, board, die button and the game loop. Every
// user action and every tick goes to one entry point of the game; afterwards
// Sync() mirrors the game's screen model on the widgets.
#pragma once

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/Game.h"
#include "ui/GameLoop.h"

class QAction;
class QPushButton;

namespace masu::net {
class Announcement;
class Joined;
class Mirror;
}

namespace masu::ui {

class BoardWidget;
class NetworkDialogs;

// A window of fixed size: title, system menu, minimise and close, but no
// maximise button, which could only do nothing. (openbox draws one all the
// same, as a disabled button, wherever it draws the minimise button.)
inline constexpr Qt::WindowFlags kFixedWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The random source, the dialogs, the speaker and the texts must outlive
    // the window; every text it and the game show comes from `texts`.
    MainWindow(RandomSource& random, Dialogs& dialogs, Speaker& speaker, const Texts& texts = OwnTexts(),
               QWidget* parent = nullptr);
    // A window joined to a game hosted elsewhere: it shows the host's board
    // as `joined` mirrors it and sends its die button's presses there; its
    // own game only answers the Help menu and quits, and once the link has
    // ended starts a game of its own. `joined` must outlive the window.
    MainWindow(net::Joined& joined, RandomSource& random, Dialogs& dialogs, Speaker& speaker,
               const Texts& texts = OwnTexts(), QWidget* parent = nullptr);
    ~MainWindow() override;

    const Game& game() const { return game_; }
    // What the window shows: its game's screen, or the hosted game's.
    const Screen& shown() const;
    BoardWidget* board() const { return board_; }
    QPushButton* dieButton() const { return dieButton_; }
    GameLoop& loop() { return loop_; }
    // Menu items by their index in the game: Game menu 0..4 (3 is the
    // separator), speed 0..2, the sound switch and About.
    QAction* gameAction(int index) const { return gameActions_.at(index); }
    QAction* speedAction(int index) const { return speedActions_.at(index); }
    QAction* soundAction() const { return soundAction_; }
    QAction* aboutAction() const { return aboutAction_; }

    // Adds the network menu: hosting a game here and joining one, asked
    // through `dialogs`, which must outlive the window.
    void OfferNetworkPlay(NetworkDialogs& dialogs);
    // Every game hosted or joined from now on writes its log to `path`
    // (net::Mirror::LogTo).
    void LogNetworkGames(const QString& path) { logPath_ = path; }
    QAction* hostAction() const { return hostAction_; }
    QAction* joinAction() const { return joinAction_; }
    // The game hosted or joined that the window shows; none while it plays
    // a game of its own.
    net::Mirror* mirror() const { return mirror_; }

    // One tick of the game, shown at once: for a caller that holds the loop
    // and runs every tick itself.
    void Tick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs one entry point of the game, then mirrors the screen model and
    // lets the loop run again if the game now moves.
    template <class Entry>
    void Run(Entry entry);
    void RunTick();
    void StopForLackOfDraws(const DrawsExhausted& error);
    // Tells the player in a message box why the game stopped or did not
    // start, once the draws of a recorded game ran out.
    void TellDrawsRanOut();
    void Sync();
    void BuildMenus();
    // Puts the middle of the window's frame, as far as it is known, on the
    // middle of the screen's free area.
    void Centre();
    void FollowScreen();  // the loop's frame period from the screen's refresh

    // Shows `mirror`'s game from now on (none: the window's own).
    void Follow(net::Mirror* mirror);
    // Ends the game hosted or joined here, if any: back to the window's own.
    void LeaveNetwork();
    void HostGame();
    void JoinGame();
    void StartLog(net::Mirror& mirror) const;
    // The sound switch stays as the player left it.
    void KeepSound(net::Mirror& mirror) const;

    Dialogs& dialogs_;
    RandomSource& random_;
    Speaker& speaker_;
    net::Mirror* mirror_ = nullptr;  // none: the window plays its own game
    std::unique_ptr<net::Mirror> network_;  // the game hosted or joined from the menu
    std::unique_ptr<net::Announcement> announcement_;  // the hosted game on the local network
    NetworkDialogs* networkDialogs_ = nullptr;
    std::optional<SetupForm> hostForm_;  // the last game hosted here
    QString logPath_;  // empty: no log
    QAction* hostAction_ = nullptr;
    QAction* joinAction_ = nullptr;
    Game game_;
    BoardWidget* board_;
    QPushButton* dieButton_;
    GameLoop loop_;
    std::array<QAction*, kGameMenuItems> gameActions_{};
    std::array<QAction*, kSpeedMenuItems> speedActions_{};
    QAction* soundAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    std::string buttonCaption_;  // the die button's caption as last shown
    QRect centredFrame_;      // the frame as last centred; none before the first show
    bool recentred_ = false;  // centred again once the frame's extents came
    const char* ranOutNote_ = nullptr;  // what TellDrawsRanOut() has yet to say
};

}  // namespace masu::ui
