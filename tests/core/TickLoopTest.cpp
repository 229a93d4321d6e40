// The tick loop: the spinning die, whole-pixel frames, the snap that ends a
// die step, event moves without a snap, and idle ticks that change nothing.
#include "tests/core/RulesHold.h"

#include <gtest/gtest.h>

namespace masu {
namespace {


// Starting from 7 makes the first tick the edge case: it has to show 1, neither 8 nor a repeated
// 7. The eight expected faces then run once past six, so the ordinary wrap from 6 to 1 is covered
// too.
TEST(TickLoop, SpinningDieCyclesOneToSixAndAFaceOfSevenGoesOnWithOne) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    g.probe.state().DieFace = 7;  // left from a rare seven
    g.game.ClickDieButton();
    const int expected[] = {1, 2, 3, 4, 5, 6, 1, 2};
    for (const int face : expected) {
        ASSERT_TRUE(TicksKeepRules(g, 1));
        EXPECT_EQ(g.game.state().DieFace, face);
        EXPECT_EQ(g.game.screen().die.face, face);
        // Only the one has a red pip, so the colour has to change back to black when the face
        // moves on to two.
        EXPECT_EQ(g.game.screen().die.pipColor, (face == 1 ? Color{255, 0, 0} : kBlack));
    }
    EXPECT_EQ(g.game.state().Positions[0], 0) << "a spinning die moves nothing";
    EXPECT_EQ(g.random.Remaining(), 0u) << "spinning draws nothing";
}

// A die step lasts eight frames, so the expected movement per frame is the distance divided by 8
// and rounded to a whole pixel, a half going to the even neighbour.
struct FrameCase {
    const char* name;
    int distanceX, distanceY;  // from the piece to its next anchor
    int perFrameX, perFrameY;
};

TEST(TickLoop, DieStepMovesWholePixelsRoundedHalfToEvenAndSnapsOnTheAnchor) {
    // The halves tell the rounding rules apart: 12 / 8 = 1.5 gives 2, which cutting off would
    // miss, and 20 / 8 = 2.5 gives 2, which rounding halves away from zero would miss. The last
    // row rounds each axis by itself: 7.5 to 8 and -1.5 to -2.
    const FrameCase cases[] = {
        {"56 px: 7 a frame, nothing to correct", 56, 0, 7, 0},
        {"20 px: 2.5 rounds to 2, the snap adds 4", 20, 0, 2, 0},
        {"4 px: 0.5 rounds to 0, the piece jumps at the end", 4, 0, 0, 0},
        {"12 px: 1.5 rounds to 2, the snap takes 4 back", 12, 0, 2, 0},
        {"-4 px: -0.5 rounds to 0", -4, 0, 0, 0},
        {"-20 px: -2.5 rounds to -2", -20, 0, -2, 0},
        {"downwards 20 px", 0, 20, 0, 2},
        {"both ways", 60, -12, 8, -2},
    };
    // Seat 0 on square 1 walks to square 2, whose anchor is (136, 16).
    constexpr int kTargetX = 136, kTargetY = 16;
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGame g;
        g.StartDealt(Seats({false, false}), Event::Blank);
        PutPiece(g.game, 0, 1);
        // This has to be a reference: writing through it moves the game's own piece, and the later
        // checks read where the ticks have taken it.
        PieceImage& piece = g.probe.screen().pieces[0];
        const float fromX = static_cast<float>(kTargetX - c.distanceX);
        const float fromY = static_cast<float>(kTargetY - c.distanceY);
        // Only the picture is moved here; the seat still counts as standing on square 1. For the
        // 20 px case the piece starts at 136 - 20 = 116.
        piece.left = fromX;
        piece.top = fromY;
        // The draws must be queued before the second click, which stops the die and uses them. The
        // movement per frame is already set after that click, before any tick.
        g.random.Push({FaceDraw(2), kPlainRoll});
        g.game.ClickDieButton();
        g.game.ClickDieButton();
        EXPECT_EQ(g.game.state().StepDX[0], c.perFrameX);
        EXPECT_EQ(g.game.state().StepDY[0], c.perFrameY);
        // The first seven frames show the bare rounded movement, and the seat keeps its old square
        // until the step ends. In the 20 px case the piece has gone 14 px by frame 7.
        for (int frame = 1; frame < 8; ++frame) {
            ASSERT_TRUE(TicksKeepRules(g, 1));
            EXPECT_EQ(piece.left, fromX + static_cast<float>(frame * c.perFrameX)) << "frame " << frame;
            EXPECT_EQ(piece.top, fromY + static_cast<float>(frame * c.perFrameY)) << "frame " << frame;
            EXPECT_EQ(g.game.state().Positions[0], 1);
        }
        // The eighth frame makes its move and then snaps: 8 * 2 = 16 px of the 20, and the snap
        // supplies the other 4.
        ASSERT_TRUE(TicksKeepRules(g, 1));
        EXPECT_EQ(piece.left, kTargetX);
        EXPECT_EQ(piece.top, kTargetY);
        EXPECT_EQ(g.game.state().Positions[0], 2);
        EXPECT_EQ(g.game.screen().stepCounter, "1");
        // The next step starts in the same tick, from the anchor.
        EXPECT_EQ(g.game.state().FramesLeft, 8);
        // Whatever the first step rounded away is not carried over: from 136 to square 3 at 192 is
        // 56 px, so 7 a frame in every case.
        EXPECT_EQ(g.game.state().StepDX[0], 7);
        EXPECT_EQ(g.game.state().StepDY[0], 0);
    }
}

TEST(TickLoop, EventMoveEndsWithoutASnapAndTheNextDieStepEndsOnTheAnchor) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    LayEvent(g.game, 3, Event::Forward1);
    g.random.Push({FaceDraw(3), kPlainRoll});
    g.game.ClickDieButton();
    g.game.ClickDieButton();
    // Three squares at eight frames each bring the piece to the event on square 3.
    ASSERT_TRUE(TicksKeepRules(g, 24));
    PieceImage& piece = g.probe.screen().pieces[0];
    ASSERT_EQ(piece.left, 192);  // square 3
    piece.left += 20;            // the piece stands off its anchor
    // 14 ticks pass on the landing before the event move starts, then its eight frames run.
    ASSERT_TRUE(TicksKeepRules(g, 14 + 8));
    ASSERT_EQ(g.game.state().Positions[0], 4);
    EXPECT_EQ(g.game.screen().messageLine, "一マス進みました。");
    // 36 px to square 4 at 248: 4.5 a frame rounds to 4, so it stops 4 short.
    EXPECT_EQ(piece.left, 244);
    // From 192 + 20 = 212, eight frames of 4 px end at 244, while the anchor is at 248.
    EXPECT_EQ(piece.top, 16);
    EXPECT_EQ(g.game.screen().stepCounter, "0") << "event moves leave the step counter alone";
    // The first 14 ticks end the turn; the other 100 pass while seat 1, a person, has not clicked.
    ASSERT_TRUE(TicksKeepRules(g, 14 + 100));
    EXPECT_EQ(piece.left, 244) << "nothing corrects it while it waits";
    EXPECT_EQ(g.game.state().CurrentPlayer, 1);

    // Seat 1 walks its turn away; seat 0's next step starts where the piece stands.
    g.random.Push({FaceDraw(1), kPlainRoll});
    g.game.ClickDieButton();
    g.game.ClickDieButton();
    ASSERT_TRUE(TicksKeepRules(g, 8 + 14));
    ASSERT_EQ(g.game.state().CurrentPlayer, 0);
    g.random.Push({FaceDraw(1), kPlainRoll});
    g.game.ClickDieButton();
    g.game.ClickDieButton();
    EXPECT_EQ(g.game.state().StepDX[0], 8) << "60 px to square 5: 7.5 rounds to 8";
    ASSERT_TRUE(TicksKeepRules(g, 7));
    EXPECT_EQ(piece.left, 244 + 7 * 8);
    // Eight frames of 8 px would reach 308, so this time the snap takes 4 px back to the anchor at
    // 304.
    ASSERT_TRUE(TicksKeepRules(g, 1));
    EXPECT_EQ(piece.left, 304);
}

TEST(TickLoop, TheLitSquareFollowsAWalkingPersonButNotAComputer) {
    for (const bool com : {false, true}) {
        SCOPED_TRACE(com ? "computer" : "person");
        ScriptedGame g;
        g.StartDealt(Seats({com, false}), Event::Blank);
        g.QueueRoll(3);
        // A person's two clicks start the walk without a tick passing, but a computer works the
        // die by itself in ticks, so those have to pass before the loop counts eight to a square.
        if (com) {
            ASSERT_TRUE(TicksKeepRules(g, 5 + 15 - 1));
        } else {
            g.game.ClickDieButton();
            g.game.ClickDieButton();
        }
        for (int square = 1; square <= 3; ++square) {
            ASSERT_TRUE(TicksKeepRules(g, 8));
            // Every square from 0 to 30 is checked, so a square left lit behind the walking piece
            // fails as well as one that was never lit.
            for (int k = 0; k <= 30; ++k) {
                const Color expected = (!com && k == square) ? PlayerColor(0, false) : kWhite;
                EXPECT_EQ(g.game.screen().squares[k].back, expected) << "square " << k << " after step " << square;
            }
        }
    }
}

TEST(TickLoop, IdleTicksChangeNothing) {
    ScriptedGame g;
    // This must be a copy. A reference would change along with the game, and the comparisons below
    // would then hold whatever the ticks did.
    const Screen before = g.game.screen();
    g.Ticks(1000);
    ASSERT_TRUE(RulesHold(g.game));
    const Screen& after = g.probe.screen();
    EXPECT_EQ(after.squares.size(), before.squares.size());
    EXPECT_EQ(after.dieButton.caption, before.dieButton.caption);
    EXPECT_FALSE(after.die.drawn);
    for (int i = 0; i < kMaxPlayers; ++i) {
        EXPECT_EQ(after.pieces[i].left, before.pieces[i].left);
        EXPECT_EQ(after.pieces[i].top, before.pieces[i].top);
    }
    EXPECT_EQ(g.game.state().DieFace, 0);
    EXPECT_EQ(g.random.Used(), 0u);
}

// When a tick would change nothing, and when it would: each row reaches a
// moment of a game and says whether the game calls the next tick idle. The
// checked tick after it proves the answer (an idle tick that changes
// anything breaks it).
TEST(TickLoop, TheGameSaysWhenTheNextTickChangesNothing) {
    // Each row starts from a fresh game, and `reach` plays it up to the moment in question.
    struct Row {
        const char* name;
        std::function<void(ScriptedGame&)> reach;
        bool idle;
    };
    const auto human = [](ScriptedGame& g) { g.StartDealt(Seats({false, false}), Event::Blank); };
    // The helpers build on one another, and capturing by value gives each its own copy of the one
    // before.
    const auto spinning = [=](ScriptedGame& g) {
        human(g);
        g.game.ClickDieButton();
    };
    const auto walking = [=](ScriptedGame& g) {
        spinning(g);
        g.QueueRoll(3);
        g.game.ClickDieButton();
    };
    const Row rows[] = {
        {"no game yet", [](ScriptedGame&) {}, true},
        {"a person's turn, the die still", human, true},
        {"a person's die spinning", spinning, false},
        {"a person's piece walking", walking, false},
        {"a person's landing counting down to its OK", [=](ScriptedGame& g) {
             // The roll of 3 takes 24 ticks to walk, so the question is put just after the piece
             // has landed.
             walking(g);
             g.Ticks(24);
         }, false},
        {"a resting person's OK, pressed by hand", [=](ScriptedGame& g) {
             human(g);
             // Seat 1 is given a rest, so once seat 0 has walked one square in 8 ticks and waited
             // out 14 more, the game stands at seat 1's OK, and only a click moves it on.
             g.probe.AddRests(1, 1);
             g.QueueRoll(1);
             g.game.ClickDieButton();
             g.game.ClickDieButton();
             g.Ticks(8 + 14);
         }, true},
        {"a computer's turn counting down to its roll",
         [](ScriptedGame& g) { g.StartDealt(Seats({true, false}), Event::Blank); }, false},
        {"the game stopped while a die spun", [=](ScriptedGame& g) {
             spinning(g);
             g.QueueRoll(4);  // a stop stops the die first
             g.game.ChooseGameMenu(GameMenu::Stop);
         }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedGame g;
        row.reach(g);
        // The answer is taken before the tick runs, since it speaks of the tick to come.
        EXPECT_EQ(g.game.TickIsIdle(), row.idle);
        EXPECT_TRUE(TicksKeepRules(g, 1));
    }
}

}  // namespace
}  // namespace masu
