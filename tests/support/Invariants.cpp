/*
 * Checks that a game's state and its screen model agree with each other, and that a tick the game
 * calls idle really changes nothing. CheckInvariants only reads: it collects a sentence for each
 * broken rule it meets, so an empty result means that none was found. It runs from rules that hold
 * at any time, through those of an idle game, to those of a running one, and returns early where
 * the later checks would not apply or could not index safely. TickKeepingIdle does advance the
 * game, by one tick, and returns an empty string when all is well.
 */
#include "tests/support/Invariants.h"

#include "engine/Game.h"

#include <algorithm>
#include <optional>

namespace masu {

namespace {

bool IsButtonCaption(const std::string& caption) {
    return caption == kRollCaption || caption == kStopCaption || caption == kOkCaption;
}

}  // namespace

std::vector<std::string> CheckInvariants(const Game& game) {
    std::vector<std::string> broken;
    const GameState& s = game.state();
    const Screen& screen = game.screen();
    const auto fail = [&broken](std::string what) { broken.push_back(std::move(what)); };

    for (int i = 0; i < kMaxPlayers; ++i) {
        if (s.Rests[i] < 0) fail("rests of seat " + std::to_string(i) + " are negative");
    }
    const ButtonState& button = screen.dieButton;
    if (!IsButtonCaption(button.caption)) fail("die button caption '" + button.caption + "'");
    // The caption is a single string, so this check and the next together also rule out a die that
    // spins while an OK is pending.
    if ((button.caption == kStopCaption) != s.Rolling) fail("caption 停止 without a spinning die, or the reverse");
    if ((button.caption == kOkCaption) != s.OkPending) fail("caption OK without a waiting OK, or the reverse");

    if (!game.Playing()) {
        if (button.enabled) fail("die button enabled while no game runs");
        if (button.caption != kRollCaption) fail("die button caption '" + button.caption + "' while idle");
        if (s.AutoPressTicks != 0 || s.AutoStopTicks != 0 || s.StepsLeft != 0 || s.FramesLeft != 0 ||
            s.EventMoving) {
            fail("counters running while no game runs");
        }
        // The seats, track and panels are judged only while a game runs.
        return broken;
    }

    const int players = s.PlayerCount;
    if (players < kMinPlayers || players > kMaxPlayers) {
        fail("player count " + std::to_string(players));
        // The count bounds the seat loops below, so nothing after this can be checked with a wrong
        // one.
        return broken;
    }
    if (static_cast<int>(s.IsCom.size()) != players || static_cast<int>(s.PlayerNames.size()) != players ||
        static_cast<int>(s.Positions.size()) != players) {
        fail("seat arrays do not match the player count");
        return broken;
    }
    // Reported without returning; the checks that index by the current player test the range
    // again.
    if (s.CurrentPlayer < 0 || s.CurrentPlayer >= players) fail("current player out of range");
    if (s.SquareCount < kShortestTrack || s.SquareCount > s.ChosenSquareCount) {
        fail("square count " + std::to_string(s.SquareCount) + " outside " + std::to_string(kShortestTrack) + ".." +
             std::to_string(s.ChosenSquareCount));
    }
    // Positions run from 0 to SquareCount inclusive, so a count of 30 needs 31 squares.
    if (static_cast<int>(screen.squares.size()) != s.SquareCount + 1) fail("track has the wrong number of squares");
    for (int i = 0; i < players; ++i) {
        if (s.Positions[i] < 0 || s.Positions[i] > s.SquareCount) {
            fail("seat " + std::to_string(i) + " stands on square " + std::to_string(s.Positions[i]));
        }
    }
    if (static_cast<int>(screen.panels.size()) != players) fail("panel count does not match the player count");
    // The board shows the names a text carries as names: each must lie in
    // its text and be a seat's, and each panel carries its own seat's.
    const auto name = [](const Sentence& shown, const NameSpan& span) {
        // The first test keeps the subtraction from wrapping below zero, and subtracting avoids a
        // sum that could overflow. In a text of 10 bytes, a span at 8 of size 3 fails, since 3 is
        // more than the 2 left.
        const bool inside = span.at <= shown.text.size() && span.size <= shown.text.size() - span.at;
        return inside ? std::optional<std::string>(shown.text.substr(span.at, span.size)) : std::nullopt;
    };
    for (int i = 0; i < static_cast<int>(screen.panels.size()); ++i) {
        const Sentence& caption = screen.panels[i].caption;
        // The size is tested first so that names[0] exists. A span outside its text yields
        // nullopt, which equals no name and so fails as well.
        if (caption.names.size() != 1 || name(caption, caption.names[0]) != s.PlayerNames[i])
            fail("panel " + std::to_string(i) + " does not carry its seat's name");
    }
    for (const NameSpan& span : screen.messageLine.names) {
        const std::optional<std::string> named = name(screen.messageLine, span);
        if (!named || std::find(s.PlayerNames.begin(), s.PlayerNames.end(), *named) == s.PlayerNames.end())
            fail("the message line carries a name no seat has");
    }
    for (int i = 0; i < kMaxPlayers; ++i) {
        // Pieces without a seat must be told -1: with two players, that is every piece from index
        // 2 on.
        if (screen.pieces[i].square != (i < players ? s.Positions[i] : -1)) {
            fail("the board is told piece " + std::to_string(i) + " stands on square " +
                 std::to_string(screen.pieces[i].square));
        }
    }
    int strongPanels = 0;
    for (int i = 0; i < static_cast<int>(screen.panels.size()); ++i) {
        if (screen.panels[i].back == PlayerColor(i, true)) ++strongPanels;
    }
    // Event 18 takes the highlight off until the drawn player's turn begins.
    const bool handingOver = s.ExtraTurn && s.OkPending;
    // None is accepted only during the handover; two or more are wrong even then.
    if (strongPanels != 1 && !(handingOver && strongPanels == 0)) {
        fail(std::to_string(strongPanels) + " panels in their strong colour");
    }

    if (s.CurrentPlayer >= 0 && s.CurrentPlayer < players) {
        const bool human = !s.IsCom[s.CurrentPlayer];
        // A person stops the die with the button, so it must be enabled; for a computer seat it
        // must be disabled, and the countdown in AutoStopTicks stops the die instead.
        if (s.Rolling && button.enabled != human) fail("spinning die button enabled for the wrong kind");
        if (s.Rolling && !human && s.AutoStopTicks <= 0) fail("computer's die spins with no stop due");
        if (button.caption == kRollCaption && button.enabled &&
            (!human || s.StepsLeft != 0 || s.EventMoving || s.AutoPressTicks != 0)) {
            fail("die button enabled while nobody may roll");
        }
        if (s.OkPending) {
            if (s.OkAction == AfterOk::Nothing) fail("OK with no action pending");
            // Equal means both or neither: an enabled button with a countdown running, or a
            // disabled one with none. Exactly one of the two must be there to answer the OK.
            if (button.enabled == (s.AutoPressTicks > 0)) fail("OK both pressed by hand and automatically, or neither");
            if (button.enabled && !human) fail("OK left to a computer seat");
        }
        // With the button disabled, something else has to carry the game on: a spinning die, an
        // automatic press, steps left to walk or a move made by an event.
        if (!button.enabled && !s.Rolling && s.AutoPressTicks == 0 && s.StepsLeft == 0 &&
            !s.EventMoving) {
            fail("die button disabled with nothing pending: the game would stall");
        }
    }
    return broken;
}

std::string TickKeepingIdle(Game& game) {
    // A tick not called idle may change anything, so there is nothing to compare.
    if (!game.TickIsIdle()) {
        game.Tick();
        return {};
    }
    // Full copies, because the tick changes the game in place and a reference would be compared
    // with itself.
    const GameState state = game.state();
    const Screen screen = game.screen();
    game.Tick();
    if (game.state() != state) return "a tick the game called idle changed its state";
    if (game.screen() != screen) return "a tick the game called idle changed the screen";
    return {};
}

}  // namespace masu
