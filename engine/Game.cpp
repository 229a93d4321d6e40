// The main window as designed, its load, and the entry points of the menus
// and the die button.
#include "engine/Game.h"

#include "engine/Board.h"
#include "engine/EventCatalogue.h"
#include "engine/Reset.h"
#include "engine/Version.h"

namespace masu {

namespace {

// Designed places of the pieces: the 2 x 2 grid on the start square.
constexpr float kPieceHome[kMaxPlayers][2] = {{8, 8}, {40, 8}, {8, 40}, {40, 40}};

}  // namespace

// Builds the screen as it stands before Load: the labels of the shortest track, two panels and the
// pieces at home. The game state keeps its defaults here, so FramesPerStep is still 0 and no piece
// can be moved until Load has run.
Game::Game(RandomSource& random, Dialogs& dialogs, Speaker& speaker, const Texts& texts)
    : table_(random, dialogs, speaker, texts) {
    Screen& screen = table_.screen;
    // The start square and squares 1 to 15 belong to the window's design.
    SquareLabel start;
    start.left = 8;
    start.top = 8;
    start.width = 65;
    start.height = 65;
    start.fontSize = kBigSquareFontPt;
    start.bold = true;
    // One label more than the track's length, because index 0 is the start square.
    screen.squares.assign(kShortestTrack + 1, SquareLabel{});
    screen.squares[0] = start;
    // Needs the labels to exist already, so it follows the assign.
    PlaceIdleSquares(screen);

    screen.panels.resize(2);
    for (int i = 0; i < 2; ++i) {
        // The panels stand 144 apart: the first at 8, the second at 152.
        screen.panels[i].left = 8 + 144 * i;
        screen.panels[i].back = PlayerColor(i, false);
    }
    for (int i = 0; i < kMaxPlayers; ++i) {
        screen.pieces[i].left = kPieceHome[i][0];
        screen.pieces[i].top = kPieceHome[i][1];
    }
    table_.ShowButtonFace(ButtonFace::Roll);
}

// Brings the designed window to its full size and prepares the state for play. The total that
// BuildEventTable returns is not needed here, as each deal builds the table again at the
// difficulty then set.
void Game::Load() {
    SetSquareCount(table_.screen, kLongestTrack);
    SetPanelCount(table_.screen, kMaxPlayers - 1);
    BuildEventTable(table_.state);
    // StartStep divides by this and copies it to FramesLeft, so it must be above 0 before the
    // first move.
    table_.state.FramesPerStep = kFramesPerStep;
}

void Game::ClickDieButton() {
    PressDieButton(table_);
    // Comes after the press, so that it works from the state the press left behind.
    table_.ShowPieceSquares();
}

void Game::ChooseGameMenu(GameMenu item) {
    // Disabled items cannot be chosen.
    const int index = Index(item);
    // The range is tested first, because the index is then used to look up the item's enabled
    // flag.
    if (index < 0 || index >= kGameMenuItems || !table_.screen.menus.game[index]) return;
    switch (item) {
    case GameMenu::New:
        StartGame(table_, Start::NewGame);
        break;
    case GameMenu::Stop:
        table_.screen.messageLine = table_.Translate("message", "ゲームは中止されました。");
        ResetGame(table_, ResetMode::StopGame);
        break;
    case GameMenu::SameConditions:
        StartGame(table_, Start::SameConditions);
        break;
    case GameMenu::Quit:
        table_.dialogs->CloseMainWindow();
        break;
    case GameMenu::Separator:
        break;
    }
    table_.ShowPieceSquares();
}

void Game::ChooseOptionsMenu(OptionsMenu item) {
    MenuState& menus = table_.screen.menus;
    if (item == OptionsMenu::Sound) menus.soundChecked = !menus.soundChecked;
}

// The speed items act as a radio group: the loop checks the chosen one and unchecks the others in
// one pass. A value outside the menu leaves both the checks and the timer interval as they were.
void Game::ChooseSpeed(SpeedMenu item) {
    // Keeps the interval lookup below in range for every index that passes the test.
    static_assert(kSpeedIntervals.size() == kSpeedMenuItems);
    const int index = Index(item);
    if (index < 0 || index >= kSpeedMenuItems) return;
    for (int i = 0; i < kSpeedMenuItems; ++i) table_.screen.menus.speedChecked[i] = i == index;
    table_.screen.timerInterval = kSpeedIntervals[index];
}

void Game::ChooseHelpMenu(HelpMenu item) {
    if (item == HelpMenu::About)
        table_.dialogs->ShowMessageBox(table_.Translate("about", "マスめぐり Ver:{version}", {{"version", kVersion}}).text,
                                       table_.Translate("about", "マスめぐり"));
}

}  // namespace masu
