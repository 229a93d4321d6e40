// What a screen reader is told as the game goes on, worked out from the
// screen model alone (so a window that only mirrors a game tells the same):
// each call of Take() compares the board with the one before and gives the
// texts to tell now, each to be spoken as a notification.
//
// A turn is told as it goes, each part once, as soon as it shows: the roll
// as the step counter first shows it (not its count down, nor the spinning
// face), the square's event as the piece lands, and once the square has
// done its part where the pieces went, "5マス目へ", or what it did when no
// piece moved. A turn the listener only watches (the die button never
// theirs to press) gives its roll with the player's name, "プレーヤー2: 6"
// (where two play, the roll alone: the turn is the other seat's), and says
// nothing before; one the listener plays is told by the first line of the
// turn's message (its second only asks for what the die button's
// announcement says; and whose turn goes without saying while one person
// plays), and what the die button does whenever it may be pressed anew.
// Speech then keeps up with the game: a turn is said while it is played.
// The end of a blank turn, when every square shows its event again, is told.
//
// At the fast speed turns nobody here plays come quicker than a screen
// reader can say them. One that follows another such turn is passed over
// while what was told before is reckoned still being said a few seconds
// on, so that the listener is never far behind; the board on request still
// says where every piece stands.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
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
    // the words of `texts`, which the board shows; `nowMs` is the time on a
    // steady clock, in milliseconds.
    std::vector<QString> Take(const Texts& texts, std::int64_t nowMs);
    // Roughly how long a screen reader takes to say one notification of
    // `text` at its usual rate.
    static std::int64_t SayingMs(const QString& text);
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
        bool rolled = false;                      // the die has stopped
        bool landed = false;                      // the piece has landed
        bool passedOver = false;                  // nothing of it told, speech being behind
        std::array<int, kMaxPlayers> landedOn{};  // the pieces' squares when last told
    };

    // What Take() tells, before it reckons how long that takes to say.
    // A blank turn's end (squaresBack) is told with the turn that ends then
    // and cleared; if no turn ends, the caller tells it first.
    std::vector<QString> Changes(bool playing, bool& squaresBack, std::int64_t nowMs);
    int CurrentPlayer() const;
    // Whether a watched turn that begins to be told now is passed over.
    bool PassOver(std::int64_t nowMs) const;
    // The first line of a turn message of `player`; empty outside the seats.
    QString TurnMessage(const char* source, int player) const;
    std::string_view SeatName(int player) const;  // empty for a seat nobody sits in
    int Seated() const;                           // the seats in the game
    int PeopleSeated() const;                     // the seats whose panels say MAN
    // Whether `line` is the first line of `player`'s turn message.
    bool BeginsTurn(const QString& line, int player) const;
    // Where the pieces went since last told in a turn that has landed, in
    // one line; empty if none moved.
    QString Moves(const Turn& turn) const;
    // The roll as told: a watched turn's with the player's name where more
    // than two play.
    QString Rolled(const Turn& turn, const QString& face) const;
    QString Translated(const char* source) const;

    const Screen& screen_;
    const Texts* texts_ = &OwnTexts();  // those of the last Take()
    QString message_, counter_, button_;  // as last told
    std::optional<Turn> turn_;
    bool lastWatched_ = false;          // the turn before was one nobody here played
    bool blankTurn_ = false;            // every square shown blank in a game
    std::int64_t sayingUntilMs_ = 0;    // when what was told is reckoned said
};

}  // namespace masu::ui
