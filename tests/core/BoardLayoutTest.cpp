// The track for every length, the goal square, where pieces stand on a
// square, the player panels and the square highlight.
#include "tests/core/RulesHold.h"
#include "tests/support/TrackPlaces.h"
#include "engine/Board.h"

#include <gtest/gtest.h>

namespace masu {
namespace {

// The whole track as it must stand for a length of 15, 20, 25 or 30.
void ExpectTrack(const Screen& screen, int length) {
    const auto& squares = screen.squares;
    // Square 0 is the start and square `length` the goal, so a track of 15 has 16 labels. The loop
    // indexes up to `length`, so a wrong size has to stop here; that leaves only this helper, and
    // the calling test goes on.
    ASSERT_EQ(static_cast<int>(squares.size()), length + 1);
    for (int k = 0; k <= length; ++k) {
        const SquareLabel& square = squares[k];
        SCOPED_TRACE("square " + std::to_string(k) + " of " + std::to_string(length));
        const SquarePlace place = ExpectedSquare(length, k);
        EXPECT_EQ(square.left, place.left);
        EXPECT_EQ(square.top, place.top);
        EXPECT_EQ(square.width, place.size);
        EXPECT_EQ(square.height, place.size);
        EXPECT_TRUE(square.visible);
    }
}

// The screen model of a window just loaded.
Screen LoadedScreen() { return ScriptedGame().game.screen(); }

TEST(BoardLayout, EveryLengthFromAnyOtherLaysTheTrackTable) {
    Screen screen = LoadedScreen();
    ExpectTrack(screen, kLongestTrack);  // right after load
    // The same screen is carried from one length to the next, so each step starts from the track
    // the last one left: growing (15 to 20), shrinking (30 to 20) and set to the length it already
    // has (30, 30 and 15, 15).
    for (const int length : {15, 20, 25, 30, 30, 20, 15, 15, 25, 15, 30}) {
        SetSquareCount(screen, length);
        ExpectTrack(screen, length);
    }
}

TEST(BoardLayout, OtherLengthsLeaveTheTrackAsItIs) {
    Screen screen = LoadedScreen();
    // The window loads with 30 squares. Starting from 20 instead tells a refused length from one
    // that falls back to the longest track.
    SetSquareCount(screen, 20);
    for (const int length : {14, 31, 0, -5}) {
        SetSquareCount(screen, length);
        ExpectTrack(screen, 20);
    }
}

TEST(BoardLayout, MadeSquaresAreEmptyWhitePlainSquares) {
    ScriptedGame g;
    // The range ends with square 30, the goal of the loaded track: it already has the goal's place
    // and size, but until a deal it carries neither the caption nor the big bold type.
    for (int k = kShortestTrack + 1; k <= kLongestTrack; ++k) {
        const SquareLabel& square = g.game.screen().squares[k];
        EXPECT_EQ(square.caption, "");
        EXPECT_EQ(square.tag, "");
        EXPECT_EQ(square.back, kWhite);
        EXPECT_EQ(square.fontSize, kSquareFontPt);
        EXPECT_FALSE(square.bold);
    }
    const SquareLabel& start = g.game.screen().squares[0];
    EXPECT_EQ(start.fontSize, kBigSquareFontPt);
    EXPECT_TRUE(start.bold);
}

TEST(BoardLayout, OnlyTheFourTrackLengthsGetAnEndOrGoalSquare) {
    Screen screen = LoadedScreen();
    SetSquareCount(screen, 25);
    // This has to be a copy, since both calls below work on the square in place.
    const SquareLabel before = screen.squares[19];
    ResetEndSquare(screen, 19);
    PlaceGoalSquare(screen, 19);
    const SquareLabel& after = screen.squares[19];
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    // Square 25 was the goal of this track. Resetting it gives it the place and size it has as an
    // inner square of the 30-square track, which is why the expected values come from length 30.
    ResetEndSquare(screen, 25);
    EXPECT_EQ(screen.squares[25].left, ExpectedSquare(30, 25).left);
    EXPECT_EQ(screen.squares[25].top, ExpectedSquare(30, 25).top);
    EXPECT_EQ(screen.squares[25].width, ExpectedSquare(30, 25).size);
}

TEST(BoardLayout, TheTrackTableHoldsAgainAfterManySquaresVanished) {
    ScriptedGame g;
    g.StartDealt(Seats({true, true}), Event::Blank);
    // Fifteen removals take the track from 30 to 15. The count shrinks each time, so the draw for
    // square 1 must be made from the current number of inner squares: one of 29 first, one of 15
    // last.
    for (int removal = 0; removal < kLongestTrack - kShortestTrack; ++removal) {
        // Square 1 vanishes each time: the surprise event of a vanishing square.
        g.random.Push(IndexDraw(0, g.game.state().SquareCount - 1));
        // Setting the pending surprise by hand lets the event apply without any square having to
        // hold it.
        g.probe.state().SurprisePending = true;
        g.probe.state().SurpriseEvent = Number(Event::SquareVanishes);
        g.probe.ApplySquareEvent();
        g.probe.ShowPieceSquares();
        ASSERT_TRUE(RulesHold(g.game));
    }
    ASSERT_EQ(g.game.state().SquareCount, kShortestTrack);
    g.game.ChooseGameMenu(GameMenu::Stop);
    // The dialog is answered with false and no draws are queued, so the whole track must be back
    // without a new deal.
    g.shell.QueueDialog({false, nullptr});
    g.game.ChooseGameMenu(GameMenu::SameConditions);
    ExpectTrack(g.game.screen(), kLongestTrack);
}

TEST(SquareAnchor, PiecesStandInATwoByTwoGridOverlappingOnSmallSquares) {
    struct Case {
        int length, player, square, x, y;
    };
    // Players 0 and 1 stand in the upper row, 2 and 3 in the lower. The step is 32 on the start
    // and goal and 16 on the other squares: on square 0 player 3 stands at 8 + 32 = 40 both ways,
    // on square 1 player 1 at 80 + 16 = 96.
    const Case cases[] = {
        {30, 3, 5, 320, 32},  {30, 3, 0, 40, 40},   {30, 1, 30, 504, 232}, {15, 2, 15, 288, 152},
        {30, 0, 0, 8, 8},     {30, 1, 0, 40, 8},    {30, 2, 0, 8, 40},     {30, 0, 1, 80, 16},
        {30, 1, 1, 96, 16},   {30, 2, 1, 80, 32},   {30, 2, 15, 304, 144}, {30, 1, 29, 432, 240},
        {20, 3, 20, 40, 152}, {25, 0, 25, 192, 232}, {25, 3, 24, 152, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.player) + " on square " + std::to_string(c.square) + " of " +
                     std::to_string(c.length));
        Screen screen = LoadedScreen();
        SetSquareCount(screen, c.length);
        const auto anchor = SquareAnchor(screen, c.player, c.square);
        ASSERT_TRUE(anchor);
        EXPECT_EQ(anchor->x, c.x);
        EXPECT_EQ(anchor->y, c.y);
    }
}

TEST(SquareAnchor, NoneOffTheTrack) {
    Screen screen = LoadedScreen();
    SetSquareCount(screen, 20);
    // On a track of 20 the goal still has an anchor, so 21 is the first square past the end.
    for (const int square : {-1, 21, 31}) EXPECT_FALSE(SquareAnchor(screen, 0, square)) << square;
}

TEST(Panels, SetPanelCountMakesPanelsInARowAndDestroysTheRest) {
    Screen screen = LoadedScreen();
    auto& panels = screen.panels;
    // The panels lie 144 apart, starting at 8.
    const int lefts[] = {8, 152, 296, 440};
    ASSERT_EQ(panels.size(), static_cast<std::size_t>(kMaxPlayers));
    for (int i = 0; i < kMaxPlayers; ++i) {
        EXPECT_EQ(panels[i].left, lefts[i]);
        EXPECT_EQ(panels[i].top, 304);
        EXPECT_EQ(panels[i].back, PlayerColor(i, false));
        EXPECT_EQ(panels[i].caption, "");
    }
    // The argument is the index of the last panel, not their number: 1 leaves panels 0 and 1.
    SetPanelCount(screen, 1);
    EXPECT_EQ(panels.size(), 2u);
    SetPanelCount(screen, 2);
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_EQ(panels[2].left, 296);
    EXPECT_EQ(panels[2].back, (Color{255, 255, 128}));
    SetPanelCount(screen, 1);
    // Two panels are made in one call here, and the last must land where it stood before.
    SetPanelCount(screen, kMaxPlayers - 1);
    ASSERT_EQ(panels.size(), static_cast<std::size_t>(kMaxPlayers));
    EXPECT_EQ(panels[3].left, 440);
    // One panel, or more than there are seats, is no count.
    for (const int last : {0, kMaxPlayers}) {
        SetPanelCount(screen, last);
        EXPECT_EQ(panels.size(), static_cast<std::size_t>(kMaxPlayers)) << last;
    }
}

TEST(ClearSquareColors, PaintsEverySquareWhite) {
    Screen screen = LoadedScreen();
    // The start and the goal are the coloured ones, so a loop that misses either end is noticed.
    screen.squares[0].back = PlayerColor(0, false);
    screen.squares[30].back = PlayerColor(3, false);
    ClearSquareColors(screen);
    for (const SquareLabel& square : screen.squares) EXPECT_EQ(square.back, kWhite);
}

}  // namespace
}  // namespace masu
