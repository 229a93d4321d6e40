// What the main window shows, as plain data: the squares, panels, status
// lines, pieces, rest markers, die, die button, menus and timer. The game
// writes this model; the Qt layer only mirrors it on screen.
#pragma once

#include "engine/Rules.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace masu {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Color, Color) = default;
};

inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kGrey{128, 128, 128};
inline constexpr Color kMessageBack{64, 64, 64};

// Client area of the main window below the menu bar, in pixels.
inline constexpr int kBoardWidth = 585;
inline constexpr int kBoardHeight = 449;

// Font sizes in points, at 96 dpi.
inline constexpr double kSquareFontPt = 8.25;
inline constexpr double kBigSquareFontPt = 12.0;  // start and goal

// Captions of the start and goal squares and of the die button's three
// faces, as the game's own texts.
inline constexpr const char* kStartCaption = Listed("square", "スタート");
inline constexpr const char* kGoalCaption = Listed("square", "ゴール");
inline constexpr const char* kRollCaption = Listed("die", "さいころ");
inline constexpr const char* kStopCaption = Listed("die", "停止");
inline constexpr const char* kOkCaption = Listed("die", "OK");

// A square of the track. Index 0 is the start, the last the goal.
struct SquareLabel {
    std::string caption;
    std::string tag;  // event number in decimal on inner squares, else empty
    Color back = kWhite;
    double fontSize = kSquareFontPt;
    bool bold = false;
    int left = 0, top = 0, width = 49, height = 49;
    bool visible = true;
    bool operator==(const SquareLabel&) const = default;
};

// A player panel.
struct PanelLabel {
    Sentence caption;
    Color back;
    int left = 8, top = 304;
    static constexpr int width = 137, height = 65;
    // The seat's player's name, as the caption carries it; empty while no
    // player sits there.
    std::string_view PlayerName() const {
        if (caption.names.empty()) return {};
        return std::string_view(caption.text).substr(caption.names.front().at, caption.names.front().size);
    }
    bool operator==(const PanelLabel&) const = default;
};

// A rest marker "休", 33 x 33, riding on its piece.
struct RestMarker {
    float left = 8, top = 80;
    bool visible = false;
    static constexpr int width = 33, height = 33;
    bool operator==(const RestMarker&) const = default;
};

// A piece, 32 x 32.
struct PieceImage {
    float left = 0, top = 0;
    bool visible = false;
    int square = -1;  // the square its player stands on; -1 while the seat is empty
    static constexpr int size = 32;
    bool operator==(const PieceImage&) const = default;
};

// The die surface: grey until the first face is drawn, then the
// last face drawn. Faces outside 1..7 show the white face without pips.
struct DieSurface {
    bool drawn = false;
    int face = 0;
    Color pipColor = kBlack;  // the single pip of face 1 is red or blue
    bool operator==(const DieSurface&) const = default;
};

// What the die button does when pressed: start the die, stop it, or
// confirm. Its caption says so in the player's language.
enum class ButtonFace { Roll, Stop, Ok };

struct ButtonState {
    std::string caption;
    ButtonFace face = ButtonFace::Roll;
    bool enabled = false;
    bool operator==(const ButtonState&) const = default;
};

// The menu items by their index in their menu.
enum class GameMenu { New = 0, Stop = 1, SameConditions = 2, Separator = 3, Quit = 4 };
enum class OptionsMenu { Speed = 0, Sound = 1 };
enum class SpeedMenu { Fast = 0, Normal = 1, Slow = 2 };
enum class HelpMenu { About = 0 };
inline constexpr int kGameMenuItems = 5;
inline constexpr int kSpeedMenuItems = 3;
constexpr int Index(GameMenu item) { return static_cast<int>(item); }
constexpr int Index(SpeedMenu item) { return static_cast<int>(item); }

// Enabled and checked states of the menu items.
struct MenuState {
    std::array<bool, kGameMenuItems> game{true, false, false, true, true};
    std::array<bool, kSpeedMenuItems> speedChecked{false, true, false};
    bool soundChecked = true;
    bool operator==(const MenuState&) const = default;
};

struct Screen {
    Color windowBack = kGrey;
    std::vector<SquareLabel> squares;  // the track, start to goal
    std::vector<PanelLabel> panels;    // one a player
    Sentence messageLine;
    Sentence infoBox;
    std::string stepCounter;
    std::array<RestMarker, kMaxPlayers> restMarkers;
    std::array<PieceImage, kMaxPlayers> pieces;
    DieSurface die;
    ButtonState dieButton;
    MenuState menus;
    int timerInterval = 30;  // the game loop's tick, milliseconds
    bool operator==(const Screen&) const = default;
};

// Fixed places of the controls that never move.
struct Rect {
    int left, top, width, height;
};
inline constexpr Rect kMessageRect{96, 376, 393, 65};
inline constexpr Rect kInfoRect{8, 376, 81, 65};
inline constexpr Rect kCounterRect{192, 128, 201, 193};
inline constexpr Rect kDieRect{520, 376, 32, 32};
inline constexpr Rect kButtonRect{496, 416, 81, 25};

// Player colours and words, by seat.
Color PlayerColor(int player, bool strong);  // black outside the seats
Color MarkerColor(int player);               // text colour of the rest marker
// Empty outside the seats.
std::string ColorName(int player, const Texts& texts = OwnTexts());

// Texts of the panels and the info box.
std::string PlayerKindName(bool isCom, const Texts& texts = OwnTexts());  // "COM" / "MAN"
std::string DifficultyName(int difficulty, const Texts& texts = OwnTexts());  // empty outside the levels

// Pip pattern of a die face: nine characters '0'/'1', read column by column,
// or nullptr for a face outside 1..7. Pip i is centred at
// x = (i / 3) * 10 + 6, y = (i % 3) * 10 + 6, radius 3.
const char* DiePattern(int face);

// The line break the game puts into label texts: LF then CR.
inline constexpr const char* kLineBreak = "\n\r";

}  // namespace masu
