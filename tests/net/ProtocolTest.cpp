// The message format: every screen of a real game goes over whole and as
// deltas and reads back equal; bad messages are refused whole, with a reason.
#include "net/Protocol.h"

#include "engine/Game.h"
#include "tests/support/ScriptedShell.h"

#include <gtest/gtest.h>

namespace masu::net {
namespace {

// A whole game of four computer seats on the longest track, played from a
// seed: every screen model the game goes through, in order.
std::vector<Screen> ScreensOfAGame() {
    // A fixed seed makes each call play the same game, so a failure at screen 120 comes back at
    // screen 120 on the next run, and both tests that call this see the same sequence.
    SeededRandom random(7);
    ScriptedShell shell;
    Game game(random, shell, shell);
    game.Load();
    // The setup dialog's answer has to be queued before New is chosen below. It accepts the dialog
    // and sets all four com flags, so no seat waits for a press and ticks alone can carry the game
    // to its end.
    shell.QueueDialog({true, [](SetupForm& form) { form.com.fill(true); }});
    // The list starts with the screen as loaded, before any game. Index 0 is therefore the board
    // before New and index 1 the board right after it.
    std::vector<Screen> screens{game.screen()};
    game.ChooseGameMenu(GameMenu::New);
    screens.push_back(game.screen());
    // The limit only ends a run in which nobody wins; the check after the loop then reports it.
    for (int tick = 0; tick < 200'000 && game.Playing(); ++tick) {
        game.Tick();
        // Ticks that leave the screen as it was add nothing, so neighbours in the list differ. The
        // delta test relies on this: it demands a delta for each pair, and equal screens with the
        // same player and no sounds give none.
        if (game.screen() != screens.back()) screens.push_back(game.screen());
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return the screens.
    EXPECT_FALSE(game.Playing()) << "the game found no winner";
    return screens;
}

TEST(Protocol, EveryScreenOfAGameReadsBackEqualWholeAndAsDeltas) {
    const std::vector<Screen> screens = ScreensOfAGame();
    // Guards against a game that ends early, which would leave the loops below with little or
    // nothing to compare.
    ASSERT_GT(screens.size(), 100u);
    // Whole screens now and then (each is a few kilobytes), every change as a delta.
    for (std::size_t i = 0; i < screens.size(); i += 16) {
        // The base passed in is a default Screen, not the one sent before, so a whole screen has
        // to carry all that it needs. With a step of 16 this reads screens 0, 16, 32 and so on.
        const Read whole = ReadHostMessage(ScreenMessage(static_cast<std::int64_t>(i), screens[i], 1, {}), Screen{});
        ASSERT_TRUE(whole.message) << whole.error;
        ASSERT_EQ(whole.message->screen, screens[i]) << "whole screen " << i;
    }
    // The mirror begins as the host's first screen, since a delta has meaning only against the
    // screen it was made from.
    Screen mirrored = screens[0];
    for (std::size_t i = 1; i < screens.size(); ++i) {
        // The player is 1 both before and after and there are no sounds, so the change of screen
        // alone must make the delta due.
        const std::optional<QByteArray> delta = DeltaMessage(static_cast<std::int64_t>(i), screens[i - 1], screens[i], 1, 1, {});
        ASSERT_TRUE(delta) << "screen " << i << " differs, so a delta is due";
        const Read read = ReadHostMessage(*delta, mirrored);
        ASSERT_TRUE(read.message) << read.error << "\n" << delta->toStdString();
        ASSERT_EQ(read.message->kind, Message::Kind::Delta);
        ASSERT_EQ(read.message->screen, screens[i]) << "delta " << i;
        // The next delta is applied to what was read, not to the host's copy, as a joined window
        // would do it. The equality check above stops the test at the first delta that drifts.
        mirrored = read.message->screen;
    }
}

TEST(Protocol, NoDeltaWhenNothingChangedButSoundsGoAlone) {
    const Screen screen;
    // Same screen, same player and no sounds: nothing is sent.
    EXPECT_FALSE(DeltaMessage(1, screen, screen, 0, 0, {}));
    // The fourth and fifth arguments are the player before and after. A turn passing from 0 to 1
    // is enough for a message though the screen is equal.
    const std::optional<QByteArray> turn = DeltaMessage(1, screen, screen, 0, 1, {});
    ASSERT_TRUE(turn) << "the turn passed on";
    EXPECT_EQ(ReadHostMessage(*turn, screen).message->player, 1);
    // The player stays at 0 here, so the two sounds are the only reason for a message. They must
    // come back in the order given.
    const std::optional<QByteArray> sound = DeltaMessage(2, screen, screen, 0, 0, {101, 103});
    ASSERT_TRUE(sound);
    const Read read = ReadHostMessage(*sound, screen);
    ASSERT_TRUE(read.message) << read.error;
    EXPECT_EQ(read.message->sounds, (std::vector<int>{101, 103}));
    EXPECT_EQ(read.message->seq, 2);
}

TEST(Protocol, ClientMessagesReadBack) {
    const Read join = ReadClientMessage(JoinMessage("0123456789abcdef", 2));
    ASSERT_TRUE(join.message) << join.error;
    EXPECT_EQ(join.message->kind, Message::Kind::Join);
    EXPECT_EQ(join.message->room, "0123456789abcdef");
    EXPECT_EQ(join.message->seat, 2);
    const Read anySeat = ReadClientMessage(JoinMessage("ab", std::nullopt));
    ASSERT_TRUE(anySeat.message) << anySeat.error;
    // A join without a seat must read back as no seat, which is different from asking for seat 0.
    EXPECT_FALSE(anySeat.message->seat);
    for (const ButtonFace face : {ButtonFace::Roll, ButtonFace::Stop, ButtonFace::Ok}) {
        const Read press = ReadClientMessage(PressMessage(face));
        ASSERT_TRUE(press.message) << press.error;
        EXPECT_EQ(press.message->face, face);
    }
    // Errors and notices carry no screen, so a default one serves as the base.
    const Read error = ReadHostMessage(ErrorMessage(Refusal::Room, "no such room"), Screen{});
    ASSERT_TRUE(error.message) << error.error;
    EXPECT_EQ(error.message->refusal, Refusal::Room);
    EXPECT_EQ(error.message->text, "no such room");
    const Read notice = ReadHostMessage(NoticeMessage("プレーヤー2さんが戻りました。"), Screen{});
    ASSERT_TRUE(notice.message) << notice.error;
    EXPECT_EQ(notice.message->kind, Message::Kind::Notice);
    EXPECT_EQ(notice.message->text, "プレーヤー2さんが戻りました。");
}

TEST(Protocol, AnotherVersionIsToldApart) {
    // The unknown member "extra" would be a fault of its own in a version 1 message. The version
    // has to be judged first, or a newer peer would be told of a bad member instead of its
    // version.
    const Read read = ReadClientMessage(R"({"version":2,"type":"join","room":"x","extra":[1,2]})");
    EXPECT_FALSE(read.message);
    ASSERT_TRUE(read.version);
    EXPECT_EQ(*read.version, 2);
    EXPECT_NE(read.error.find("version 2"), std::string::npos) << read.error;
}

TEST(Protocol, BadClientMessagesAreRefusedWhole) {
    // Seats run from 0 to 3, so 4 and -1 are both refused, as is the fraction 1.5. The room in the
    // last row is far longer than the sixteen characters accepted in the test above.
    const char* const bad[] = {
        "",
        "not json",
        "[]",
        R"({"type":"press","face":"roll"})",                       // no version
        R"({"version":"1","type":"press","face":"roll"})",         // version as text
        R"({"version":1.5,"type":"press","face":"roll"})",
        R"({"version":1,"type":"dance"})",
        R"({"version":1,"type":"welcome","seat":0})",              // the host's message
        R"({"version":1,"type":"press"})",
        R"({"version":1,"type":"press","face":"OK"})",
        R"({"version":1,"type":"press","face":"roll","seat":1})",  // a seat of its choosing
        R"({"version":1,"type":"join","room":7})",
        R"({"version":1,"type":"join","room":"ab","seat":4})",
        R"({"version":1,"type":"join","room":"ab","seat":-1})",
        R"({"version":1,"type":"join","room":"ab","seat":1.5})",
        R"({"version":1,"type":"join","room":"0123456789012345678901234567890123456789012345678901234567890123456789"})",
    };
    for (const char* text : bad) {
        const Read read = ReadClientMessage(text);
        EXPECT_FALSE(read.message) << text;
        EXPECT_FALSE(read.error.empty()) << text;
        // The version is reported only for a readable version other than this one. A missing
        // version, the text "1" and 1.5 are plain bad messages, not another version.
        EXPECT_FALSE(read.version) << text;
    }
    // The closing brace is cut off, the blanks go in and the brace is put back. JSON allows blanks
    // there, so the message is still well formed and only its length can be the reason to refuse
    // it.
    const QByteArray oversized = PressMessage(ButtonFace::Roll).chopped(1) + QByteArray(kLongestClientMessage, ' ') + "}";
    EXPECT_FALSE(ReadClientMessage(oversized).message);
}

// A delta that would leave the mirrored screen in a shape no host sends.
TEST(Protocol, BadDeltasChangeNothing) {
    // The screen right after New, so the deltas are judged against the board of a started game and
    // not a default Screen.
    const Screen before = ScreensOfAGame().at(1);
    // The pairs in "names" are a start and a length: [1,2] in "ab" would end at 3, past the text's
    // 2, and [0,2] with [1,2] in "abcd" overlap at position 1. A colour needs three parts of at
    // most 255, so [0,0,256] and [0,0] both fail. With four pieces the last index is 3, so an
    // entry for 4 is refused even when it changes nothing.
    const char* const bad[] = {
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"squares":{"size":40,"set":[]}},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"squares":{"size":32,"set":[]}},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"pieces":{"size":3,"set":[]}},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"pieces":{"size":4,"set":[[4,{}]]}},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"pieces":{"size":4,"set":[[0,{"left":1}]]}},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"windowBack":[0,0,256]},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"windowBack":[0,0]},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"timerInterval":0},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"messageLine":5},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"colour":"red"},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"messageLine":"a text without its names"},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"messageLine":{"text":"ab","names":[[1,2]]}},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"messageLine":{"text":"abcd","names":[[0,2],[1,2]]}},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"infoBox":{"text":"ab","names":[[0]]}},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"infoBox":{"text":"ab"}},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{},"sounds":[104]})",
        R"({"version":1,"type":"delta","seq":-1,"player":0,"changes":{},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":0,"changes":[],"sounds":[]})",
        R"({"version":1,"type":"screen","seq":1,"player":0,"screen":{},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"player":4,"changes":{},"sounds":[]})",
        R"({"version":1,"type":"delta","seq":1,"changes":{},"sounds":[]})",  // a whole screen lacks its members
        R"({"version":1,"type":"join","room":"ab"})",                         // the client's message
        R"({"version":1,"type":"error","code":"bored","text":"x"})",
        R"({"version":1,"type":"error","code":"room"})",
        R"({"version":1,"type":"notice","text":["x"]})",
        R"({"version":1,"type":"notice","text":"x","seat":1})",
        R"({"version":1,"type":"notice"})",
    };
    for (const char* text : bad) {
        // Each row is read against the same untouched screen, so no row depends on the one before
        // it. A refused delta yields no message at all, and so no half-changed screen that a
        // caller could take over.
        const Read read = ReadHostMessage(text, before);
        EXPECT_FALSE(read.message) << text;
        EXPECT_FALSE(read.error.empty()) << text;
    }
    // Text and names are both given in the right shape, so the 3000 characters of the line are
    // what is refused.
    const Read longLine = ReadHostMessage(
        QByteArray(R"({"version":1,"type":"delta","seq":1,"player":0,"changes":{"messageLine":{"text":")") + QByteArray(3000, 'x') +
            R"(","names":[]}},"sounds":[]})",
        before);
    EXPECT_FALSE(longLine.message);
}

}  // namespace
}  // namespace masu::net
