// The squares pieces can come to stand on are found by playing the rules on
// a copy of the game: a piece on each such square rolls each face, and on
// each square a roll lands on a piece has the square's event applied, once
// for every outcome of the draws the event makes, with the other pieces on
// each such square in turn. The squares found are added until no roll finds
// a new one. A roll that wins
// answers the question; a board that a removed square changes is followed
// in the same way; a new deal can always be won (it may deal every square
// 一回休み, which every difficulty deals, and the pieces walk to the goal).
//
// What is found is a superset of what can happen: any piece may stand on
// any square found, a blank turn, once it has come, may come again, and
// rests and the order of turns are left out. So a board called dead is dead.
#include "engine/Reachability.h"

#include "engine/TurnCycle.h"

#include <array>
#include <bitset>
#include <map>
#include <string>
#include <vector>

namespace masu {

bool PiecesAtRest(const Game& game) {
    const GameState& s = game.state();
    return game.Playing() && s.StepsLeft == 0 && !s.EventMoving && s.OkAction != AfterOk::ApplyEvent &&
           !s.SurprisePending;
}

namespace {

// Every index below n comes up among this many evenly spread draws, for
// every n an event draws from: at most the squares of the longest track
// with its goal.
constexpr int kDrawSteps = kLongestTrack + 1;

// Ticks from a roll to the end of its event: far more than the longest
// move, event move and confirmations take.
constexpr int kProbeTicks = 1000;

// Boards left by removed squares that are followed; past that the game
// counts as one that can be won.
constexpr int kMostBoards = 256;

using Squares = std::bitset<kLongestTrack + 1>;  // by square, the goal of the longest track included

// The draws of one roll and its event, every combination in turn.
class BranchingDraws final : public RandomSource {
public:
    double Next() override {
        if (used_ == choices_.size()) choices_.push_back(0);
        return (choices_[used_++] + 0.5) / kDrawSteps;
    }
    // Moves on to the next combination of the draws the last roll made;
    // false when every one has been tried.
    bool Advance() {
        choices_.resize(used_);
        used_ = 0;
        while (!choices_.empty() && ++choices_.back() == kDrawSteps) choices_.pop_back();
        return !choices_.empty();
    }

private:
    std::vector<int> choices_;
    std::size_t used_ = 0;
};

class NoDialogs final : public Dialogs {
public:
    std::optional<SetupForm> RunSetupDialog(const SetupForm&) override { return std::nullopt; }
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void CloseMainWindow() override {}
};

// What a roll led to besides the pieces' new squares.
class RollWatch final : public GameObserver {
public:
    void OnDeal(const std::vector<int>&) override { dealt = true; }
    void OnRemoved(int) override { removed = true; }
    void OnBlankTurn() override { blankTurn = true; }
    void OnWin(int) override { won = true; }
    void Clear() { dealt = removed = blankTurn = won = false; }

    bool dealt = false, removed = false, blankTurn = false, won = false;
};

// A board and the squares pieces can stand on there.
struct Board {
    GameState state;
    Screen screen;
    Squares held;
    bool blankTurns = false;  // a blank turn is on or can come
};

std::vector<std::string> Tags(const Screen& screen) {
    std::vector<std::string> tags;
    for (const SquareLabel& square : screen.squares) tags.push_back(square.tag);
    return tags;
}

}  // namespace

// Plays the rules on a table of its own, set up as a copy of the game's.
class GoalSearch {
public:
    GoalSearch() : table_(draws_, dialogs_, silence_, OwnTexts()) { table_.observer = &watch_; }

    bool CanWin(Board board);

private:
    enum class End { Settled, Won, Unknown };
    void Place(const Board& board, int square, int other, bool blank);
    End Settle();
    int Landing(const Board& board, int from, DieRoll move);
    End Land(const Board& board, int square, int other);

    BranchingDraws draws_;
    NoDialogs dialogs_;
    Silence silence_;
    RollWatch watch_;
    Table table_;
    int boards_ = 0;
};

// Puts the game of `board` between moves with the piece whose turn it is on
// `square` and one other piece on `other`: two pieces are enough, since
// every event moves the piece that landed, one other piece, or each piece
// alike.
void GoalSearch::Place(const Board& board, int square, int other, bool blank) {
    table_.state = board.state;
    table_.screen = board.screen;
    GameState& s = table_.state;
    s.PlayerCount = 2;
    s.Positions = {square, other};
    s.CurrentPlayer = 0;
    s.Rolling = false;
    s.AutoStopTicks = 0;
    s.AutoPressTicks = 0;
    s.OkAction = AfterOk::Nothing;
    s.EventMoving = false;
    s.SurprisePending = false;
    s.ExtraTurn = false;
    s.RestAck = false;
    s.BlankTurn = blank;
    s.FramesPerStep = 1;
    s.StepsLeft = 0;
    s.Backward = false;
    watch_.Clear();
}

// Ticks on until the landing's event is done and the turn's last OK waits.
GoalSearch::End GoalSearch::Settle() {
    const GameState& s = table_.state;
    for (int tick = 0; tick < kProbeTicks; ++tick) {
        if (watch_.won || watch_.dealt) return End::Won;
        if (s.StepsLeft == 0 && !s.EventMoving && s.OkAction == AfterOk::EndTurn) return End::Settled;
        RunTick(table_);
    }
    return End::Unknown;
}

// Where `move` from `from` lands, or -1 when it cannot be told. The move is
// made in a blank turn, so the landing draws nothing and moves no piece.
int GoalSearch::Landing(const Board& board, int from, DieRoll move) {
    Place(board, from, from, true);
    table_.state.StepsLeft = move.steps;
    table_.state.Backward = move.backward;
    StartStep(table_, 0, 0);
    return Settle() == End::Settled ? table_.state.Positions[0] : -1;
}

// Lands the piece on `square` with the other on `other`, and plays the
// square's event for the draws' current combination.
GoalSearch::End GoalSearch::Land(const Board& board, int square, int other) {
    Place(board, square, other, false);
    LandOnSquare(table_);
    return Settle();
}

bool GoalSearch::CanWin(Board board) {
    if (++boards_ > kMostBoards) return true;
    const int goal = board.state.SquareCount;
    Squares walked;                              // held squares whose landings are known
    Squares landings;                            // squares a roll lands on
    std::vector<Squares> landed(goal + 1);       // [square]: the others' squares tried
    std::map<std::vector<std::string>, Board> afterRemoval;
    for (bool grew = true; grew;) {
        grew = false;
        for (int from = 0; from <= goal; ++from) {
            if (!board.held[from] || walked[from]) continue;
            walked.set(from);
            for (const DieRoll move : EveryRoll(from == 0)) {
                const int square = Landing(board, from, move);
                if (square < 0) return true;
                landings.set(square);
            }
        }
        // In a blank turn a piece stays where it lands.
        if (board.blankTurns && (board.held | landings) != board.held) {
            board.held |= landings;
            grew = true;
        }
        for (int square = 0; square <= goal; ++square) {
            for (int other = 0; other <= goal && landings[square]; ++other) {
                if (!board.held[other] || landed[square][other]) continue;
                landed[square].set(other);
                grew = true;
                do {
                    if (Land(board, square, other) != End::Settled) return true;
                    board.blankTurns = board.blankTurns || watch_.blankTurn;
                    const std::vector<int>& p = table_.state.Positions;
                    if (watch_.removed) {
                        const auto [next, added] = afterRemoval.try_emplace(Tags(table_.screen));
                        if (added) {
                            next->second.state = table_.state;
                            next->second.screen = table_.screen;
                        }
                        next->second.held.set(p[0]).set(p[1]);
                    } else {
                        board.held.set(p[0]).set(p[1]);
                    }
                } while (draws_.Advance());
            }
        }
    }
    for (auto& [tags, next] : afterRemoval) {
        next.blankTurns = board.blankTurns;
        if (CanWin(std::move(next))) return true;
    }
    return false;
}

bool GoalReachable(const Game& game) {
    if (!PiecesAtRest(game)) return true;
    Board board;
    board.state = game.state();
    board.screen = game.screen();
    board.blankTurns = game.state().BlankTurn;
    for (int i = 0; i < game.state().PlayerCount; ++i) board.held.set(game.state().Positions[i]);
    GoalSearch search;
    return search.CanWin(std::move(board));
}

}  // namespace masu
