// A room's rules without a network: who may take which seat, when the game
// starts, and that each seat's presses count only on its own turn.
#include "net/Room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace masu::net {
namespace {

HostSetup TwoPeopleAndAComputer() {
    HostSetup setup;
    setup.players = 3;
    setup.com = {false, true, false, false};
    setup.squares = kShortestTrack;
    return setup;
}

TEST(Room, SeatsGoToPeopleOnlyOnceEach) {
    SeededRandom random(1);
    Room room("code", TwoPeopleAndAComputer(), random);
    EXPECT_FALSE(room.TakeSeat(1)) << "the computer's seat";
    EXPECT_FALSE(room.TakeSeat(3)) << "a seat outside the game";
    EXPECT_EQ(room.TakeSeat(2), 2);
    EXPECT_FALSE(room.TakeSeat(2)) << "taken";
    EXPECT_EQ(room.TakeSeat(std::nullopt), 0) << "the first free seat of a person";
    EXPECT_FALSE(room.TakeSeat(std::nullopt)) << "every person's seat is taken";
    room.FreeSeat(0);
    EXPECT_EQ(room.TakeSeat(0), 0) << "a seat left is free again";
}

TEST(Room, TheGameStartsOnceEveryPersonIsSeated) {
    SeededRandom random(1);
    Room room("code", TwoPeopleAndAComputer(), random);
    ASSERT_TRUE(room.TakeSeat(0));
    room.StartWhenSeated();
    EXPECT_FALSE(room.game().Playing());
    EXPECT_FALSE(room.Press(0, ButtonFace::Roll));
    ASSERT_TRUE(room.TakeSeat(2));
    room.StartWhenSeated();
    EXPECT_TRUE(room.game().Playing());
    EXPECT_FALSE(room.Over());
}

// A whole game in which, at every press a person may make, every other
// seat and every other face is refused first and changes nothing.
TEST(Room, EachSeatPressesOnlyOnItsOwnTurnToTheWinner) {
    SeededRandom random(5);
    Room room("code", TwoPeopleAndAComputer(), random);
    ASSERT_TRUE(room.TakeSeat(0));
    ASSERT_TRUE(room.TakeSeat(2));
    room.StartWhenSeated();
    int presses = 0;
    for (int step = 0; step < 1'000'000 && !room.Over(); ++step) {
        const Screen& screen = room.game().screen();
        if (!screen.dieButton.enabled) {
            room.Tick();
            continue;
        }
        const int player = room.game().state().CurrentPlayer;
        const ButtonFace face = screen.dieButton.face;
        const Screen before = screen;
        for (int seat = 0; seat < kMaxPlayers; ++seat) {
            if (seat == player) continue;
            EXPECT_FALSE(room.Press(seat, face)) << "seat " << seat << " on " << player << "'s turn";
        }
        for (const ButtonFace other : {ButtonFace::Roll, ButtonFace::Stop, ButtonFace::Ok}) {
            if (other == face) continue;
            EXPECT_FALSE(room.Press(player, other));
        }
        ASSERT_EQ(room.game().screen(), before) << "a refused press changed the board";
        ASSERT_TRUE(room.Press(player, face));
        ++presses;
    }
    EXPECT_TRUE(room.Over());
    EXPECT_NE(room.game().screen().messageLine.text.find("さんの優勝です!!"), std::string::npos);
    EXPECT_GT(presses, 10);
}

// Plays the room until `done` or its winner: every press the game asks of
// a seat in `pressing`, every tick when none is asked.
void PlayUntil(Room& room, std::initializer_list<int> pressing, const std::function<bool()>& done) {
    for (int step = 0; step < 1'000'000 && !room.Over() && !done(); ++step) {
        const Screen& screen = room.game().screen();
        const int player = room.game().state().CurrentPlayer;
        const bool asked = screen.dieButton.enabled && std::count(pressing.begin(), pressing.end(), player);
        if (!asked || !room.Press(player, screen.dieButton.face)) room.Tick();
    }
}

// A player who drops from a running game keeps the seat a minute: anyone
// may take it back with the room's code in that time (and nobody else's
// seat), and the room tells everyone what happens.
TEST(Room, ADroppedPlayerKeepsTheSeatAMinuteAndThenTheComputerPlaysIt) {
    SeededRandom random(5);
    Room room("code", TwoPeopleAndAComputer(), random);
    ASSERT_TRUE(room.TakeSeat(0));
    room.FreeSeat(0);
    EXPECT_FALSE(room.Keeps()) << "before the game a seat left is free at once";
    EXPECT_TRUE(room.TakeNotices().empty());
    ASSERT_TRUE(room.TakeSeat(0));
    ASSERT_TRUE(room.TakeSeat(2));
    room.StartWhenSeated();

    room.FreeSeat(2);
    EXPECT_EQ(room.TakeNotices(), std::vector<std::string>{
        "プレーヤー3さんの接続が切れました。60秒のうちに戻らなければ、以後はCOMが打ちます。"});
    EXPECT_TRUE(room.Keeps());
    // While it waits the game goes on to that seat's turn and stops there.
    PlayUntil(room, {0}, [&room] { return room.game().state().CurrentPlayer == 2 && room.game().TickIsIdle(); });
    ASSERT_FALSE(room.Over());
    EXPECT_FALSE(room.TakeSeat(0)) << "the seat of a player who stayed";
    room.PassTime(kSeatKeptMs - 1);
    EXPECT_EQ(room.TakeSeat(std::nullopt), 2) << "the kept seat, taken back in time";
    EXPECT_EQ(room.TakeNotices(), std::vector<std::string>{"プレーヤー3さんが戻りました。"});
    EXPECT_FALSE(room.Keeps());
    EXPECT_FALSE(room.game().state().IsCom[2]);
    EXPECT_TRUE(room.Press(2, ButtonFace::Roll));

    room.FreeSeat(2);
    room.TakeNotices();
    room.PassTime(kSeatKeptMs / 2);
    EXPECT_TRUE(room.TakeNotices().empty());
    room.PassTime(kSeatKeptMs / 2);
    EXPECT_EQ(room.TakeNotices(), std::vector<std::string>{"プレーヤー3さんが戻らないので、以後はCOMが打ちます。"});
    EXPECT_FALSE(room.Keeps());
    EXPECT_TRUE(room.game().state().IsCom[2]);
    EXPECT_FALSE(room.TakeSeat(2)) << "the computer's seat now";
    // The computer finishes the game with the person who stayed.
    PlayUntil(room, {0}, [] { return false; });
    EXPECT_TRUE(room.Over());
    EXPECT_NE(room.game().screen().messageLine.text.find("さんの優勝です!!"), std::string::npos);
}

TEST(Room, DeltasCarryWhatChangedAndTheSoundsInOrder) {
    SeededRandom random(5);
    Room room("code", TwoPeopleAndAComputer(), random);
    const Read whole = ReadHostMessage(room.WholeScreen(), Screen{});
    ASSERT_TRUE(whole.message) << whole.error;
    Screen mirrored = whole.message->screen;
    EXPECT_FALSE(room.TakeDelta()) << "nothing happened yet";
    ASSERT_TRUE(room.TakeSeat(0));
    ASSERT_TRUE(room.TakeSeat(2));
    room.StartWhenSeated();
    std::vector<int> heard;
    for (int step = 0; step < 1'000'000 && !room.Over(); ++step) {
        if (room.game().screen().dieButton.enabled) {
            room.Press(room.game().state().CurrentPlayer, room.game().screen().dieButton.face);
        } else {
            room.Tick();
        }
        if (const auto delta = room.TakeDelta()) {
            const Read read = ReadHostMessage(*delta, mirrored);
            ASSERT_TRUE(read.message) << read.error;
            mirrored = read.message->screen;
            heard.insert(heard.end(), read.message->sounds.begin(), read.message->sounds.end());
        }
        ASSERT_EQ(mirrored, room.game().screen());
    }
    EXPECT_FALSE(heard.empty());
}

}  // namespace
}  // namespace masu::net
