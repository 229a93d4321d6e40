// The square events: the catalogue's plain moves as its rows say, and the
// events that do more, case by case; the rests and the winner.
#include "engine/SquareEvents.h"

#include "engine/Board.h"
#include "engine/BoardEvents.h"
#include "engine/Dealing.h"
#include "engine/EventCatalogue.h"
#include "engine/Movement.h"
#include "engine/Reset.h"

#include <string>

namespace masu {

namespace {

constexpr const char* kNothingHere = Listed("message", "このマスはまだ作っていないので何も起こりません。");

}  // namespace

// Works in two stages: the event's number is turned into one message and one distance per seat,
// then the pieces are set moving or, if none moves, the message is shown at once. The event of the
// goal square leaves early, because it ends the game.
void ApplySquareEvent(Table& table) {
    GameState& state = table.state;
    int n = 0;
    // A pending surprise takes the place of the square's own event. It is cleared as it is read,
    // so it applies only once.
    if (state.SurprisePending) {
        n = state.SurpriseEvent;
        state.SurprisePending = false;
        state.SurpriseEvent = 0;
    } else {
        n = table.SquareEventNumber(state.Positions[state.CurrentPlayer]);
    }
    if (table.observer) table.observer->OnApply(n);
    table.PlaySoundEffect(AppliedSound(n));

    // A copy, because one event below replaces CurrentPlayer while the mover's seat is still
    // meant. P, in contrast, refers to the live positions, so no piece may be moved before the
    // last distance has been worked out.
    const int c = state.CurrentPlayer;
    const auto& P = state.Positions;  // positions before the event
    // A message about player i, with the name in it.
    const auto about = [&table](int i, std::string_view source) {
        return table.Translate("message", source, {{"name", table.state.PlayerNames[i]}});
    };
    // Starts at zero for every seat, so an event sets only the seats it moves.
    std::array<int, kMaxPlayers> deltas{};
    Sentence text;

    // An empty message marks a number that is no plain move and sends it to the switch.
    if (const EventMove move = PlainMove(n); *move.message != '\0') {
        // Stays -1 unless the row asks for a drawn player, so no seat matches it in the loop and
        // the message is filled without a name.
        const int drawn = move.movers == Movers::Drawn ? table.DrawAnyPlayer() : -1;
        text = drawn >= 0 ? about(drawn, move.message) : table.Translate("message", move.message);
        for (int i = 0; i < state.PlayerCount; ++i) {
            const bool moves = move.movers == Movers::Everyone || (move.movers == Movers::Mover && i == c) ||
                               (move.movers == Movers::Drawn && i == drawn);
            if (moves) deltas[i] = move.squares;
        }
    } else {
        int drawn = 0;
        switch (static_cast<Event>(n)) {
        case Event::GoToSomeone:
            drawn = table.DrawOtherPlayer();
            // From square 4 to a player on 9 this is +5; if both share a square it is 0 and nobody
            // moves.
            deltas[c] = P[drawn] - P[c];
            text = about(drawn, Listed("message", "{name}さんのいる所へ行きました。"));
            break;
        case Event::SomeonesTurn:
            // Someone's turn: the drawn player (maybe the same one) begins next.
            state.ExtraTurn = true;
            table.screen.panels[c].back = PlayerColor(c, false);
            state.CurrentPlayer = table.DrawAnyPlayer();
            text = about(state.CurrentPlayer, Listed("message", "次は{name}さんの番になります。"));
            break;
        case Event::CallSomeone:
            drawn = table.DrawOtherPlayer();
            deltas[drawn] = P[c] - P[drawn];
            text = about(drawn, Listed("message", "{name}さんを呼び寄せました。"));
            break;
        // With the mover on 4 and the other on 9 the distances are +5 and -5. Both come from the
        // old positions, so neither depends on the other having moved.
        case Event::SwapWithSomeone:
            drawn = table.DrawOtherPlayer();
            deltas[c] = P[drawn] - P[c];
            deltas[drawn] = P[c] - P[drawn];
            text = about(drawn, Listed("message", "{name}さんと位置を入れ替えました。"));
            break;
        case Event::AllGatherHere:
            // The mover's own distance comes out as 0, so only players on other squares move.
            for (int i = 0; i < state.PlayerCount; ++i) deltas[i] = P[c] - P[i];
            text = table.Translate("message", "全員{square}マス目に集合しました。", {{"square", std::to_string(P[c])}});
            break;
        case Event::Warp: {
            const int square = table.DrawSquare();
            deltas[c] = square - P[c];
            text = table.Translate("message", "{square}マス目にワープしました。", {{"square", std::to_string(square)}});
            break;
        }
        case Event::Redeal:
            DealSquareEvents(table);
            text = table.Translate("message", "マスが再配置されました。");
            break;
        case Event::SomeoneRests:
            drawn = table.DrawAnyPlayer();
            // The wording is chosen before AddRests raises the count; afterwards a first rest
            // would read as a further one.
            text = about(drawn, state.Rests[drawn] == 0 ? Listed("message", "{name}さんが一回休みになりました。")
                                                         : Listed("message", "{name}さんはさらに休みが一回増えました。"));
            AddRests(table, drawn, 1);
            break;
        case Event::AllWarp:
            // Each player gets a separate draw, taken in seat order.
            for (int i = 0; i < state.PlayerCount; ++i) deltas[i] = table.DrawSquare() - P[i];
            text = table.Translate("message", "全員どこかへワープしました。");
            break;
        case Event::SquareVanishes:
            ApplyBoardRemoval(table, deltas, text);
            break;
        case Event::AllToGoal:
            // SquareCount is the index of the goal, so on a track of 30 a player on 12 moves 18.
            for (int i = 0; i < state.PlayerCount; ++i) deltas[i] = state.SquareCount - P[i];
            text = table.Translate("message", "全員ゴール上に移動しました。");
            break;
        case Event::BlankTurn:
            StartBlankTurn(table);
            text = table.Translate("message", "一ターンの間すべて空白マスになります。");
            break;
        case Event::Goal:
            DeclareWinner(table);
            // Skips the steps below, which would put up a message and ask for an OK in a game that
            // has already been stopped.
            return;
        default:  // rolling again, rests and surprises are settled on landing
            text = table.Translate("message", kNothingHere);
            break;
        }
    }

    // Deltas are known from the positions before the event; only now do the
    // pieces start to move, all together.
    bool moves = false;
    // Each distance is tested by itself; a sum would miss a swap, where +5 and -5 cancel out.
    for (int i = 0; i < state.PlayerCount; ++i) moves = moves || deltas[i] != 0;
    if (moves) {
        // While pieces are to move, the text is kept in the state and not yet put on the message
        // line.
        state.PendingMessage = text;
        for (int i = 0; i < state.PlayerCount; ++i) {
            if (deltas[i] != 0) MovePlayerBy(table, i, deltas[i]);
        }
    } else {
        table.screen.messageLine = text;
        table.AwaitOk(AfterOk::EndTurn);
    }
}

// Adds to the rests still owed, so one left plus two new ones makes three. The marker is placed at
// the piece before it is shown, so it does not appear at an old spot.
void AddRests(Table& table, int player, int count) {
    table.state.Rests[player] += count;
    SnapRestMarker(table, player);
    table.screen.restMarkers[player].visible = true;
}

// The reset must come last: it sets CurrentPlayer back to 0, and the name, the colour and the
// observer's call all need the winner's seat. Stopping leaves the message line and the window
// colour alone, so the win stays on screen until the board is cleared.
void DeclareWinner(Table& table) {
    const int player = table.state.CurrentPlayer;
    table.screen.messageLine =
        table.Translate("message", "{name}さんの優勝です!!", {{"name", table.state.PlayerNames[player]}});
    table.screen.windowBack = PlayerColor(player, false);
    if (table.observer) table.observer->OnWin(player);
    ResetGame(table, ResetMode::StopGame);
}

}  // namespace masu
