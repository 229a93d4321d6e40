// What a screen reader is told as the game goes on, worked out from the
// screen model alone (so a window that only mirrors a game tells the same):
// each call of Take() compares the board with the one before and gives the
// texts to tell now, each to be spoken as a notification.
//
// A turn the listener plays is told as they play it: the first line of the
// turn's message (its second only asks for what the die button's
// announcement says; and whose turn goes without saying while one person
// plays), what the die button does whenever it may be pressed
// anew, the die's result as the step counter first shows it (not its count
// down, nor the spinning face), then in one line once the turn ends the
// square's event and where the pieces went, "一マス戻る、5マス目へ". A turn
// the listener only watches (the die button never theirs to press) is told
// in one line once it ends, "プレーヤー2: 6、一マス戻る、5マス目へ": whose it
// was, the roll, the square's event and where the pieces went, or what the
// square did when no piece moved. Speech then keeps up with the game: a turn
// is said in about the time it takes.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Screen.h"

namespace masu::ui {

class Narration {
public:
    // Takes the board as it is now as told. The screen must outlive it.
    explicit Narration(const Screen& screen);

    // What to tell since the last call (or since Restart()), in order, in
    // the words of `texts`, which the board shows.
    std::vector<QString> Take(const Texts& texts);
    // Takes the board as it is now as told, saying nothing of it.
    void Restart();
    // The whole board on request: each player's panel with the event of the
    // square their piece stands on, whose turn it is, then the level and the
    // turn's number; nothing while no game was played.
    QString Board(const Texts& texts) const;

private:
    // A turn while it runs: what it has shown so far.
    struct Turn {
        int player = -1;
        bool watched = true;                      // the die button never the listener's
        bool rolled = false;                      // the listener's own die has stopped
        QStringList parts;                        // the roll (of a watched turn), the square's event
        QStringList results;                      // what the square did, as the message line said it
        std::array<int, kMaxPlayers> landedOn{};  // the pieces' squares as the piece landed
        bool landed = false;
    };

    int CurrentPlayer() const;
    // The first line of a turn message of `player`; empty outside the seats.
    QString TurnMessage(const char* source, int player) const;
    std::string_view SeatName(int player) const;  // empty for a seat nobody sits in
    int PeopleSeated() const;                     // the seats whose panels say MAN
    // Whether `line` is the first line of `player`'s turn message.
    bool BeginsTurn(const QString& line, int player) const;
    // The line that tells a turn that has ended: a watched one with the
    // player's name and roll, one of the listener's own without.
    QString Told(const Turn& turn) const;
    QString Translated(const char* source) const;

    const Screen& screen_;
    const Texts* texts_ = &OwnTexts();  // those of the last Take()
    QString message_, counter_, button_;  // as last told
    std::optional<Turn> turn_;
};

}  // namespace masu::ui
