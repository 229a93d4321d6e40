/*
 * Makes streams of player actions, plays them on a fresh game and cuts failing ones down.
 * RandomActions and ActionsFromBytes share MakeAction and differ only in where its choices come
 * from. RunActions checks the rules as it goes and stops at the first violation, reporting the
 * action it happened in. ShrinkFailure replays ever shorter streams through RunActions with the
 * same draw seed, so a stream and its seed together are what reproduces a failure. Describe puts
 * one action into words.
 */
#include "tests/support/RandomPlay.h"

#include "engine/Game.h"
#include "engine/SetupForm.h"
#include "tests/support/Invariants.h"

#include <algorithm>

namespace masu {

namespace {

// A small deterministic generator for choosing actions, apart from the
// game's own draws.
class Chooser {
public:
    explicit Chooser(std::uint64_t seed) : random_(seed) {}
    // The result stays below n only while Next() stays below 1.
    int Below(int n) { return static_cast<int>(random_.Next() * n); }
    bool Coin() { return Below(2) == 1; }

private:
    SeededRandom random_;
};

// Reads choices from bytes; zeros once they are used up.
class ByteChooser {
public:
    ByteChooser(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // One byte serves one choice, so a result never exceeds 255 even for a larger n: a long run of
    // ticks, 1 + Below(400), is at most 256 here.
    int Below(int n) { return next_ < size_ ? data_[next_++] % n : 0; }
    bool Coin() { return Below(2) == 1; }
    bool Done() const { return next_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

// The order and number of choices define what a seed or a byte string means. Adding, removing or
// moving one changes every stream made from the same input.
template <typename Choose>
PlayAction MakeAction(Choose& choose) {
    PlayAction action;
    const int roll = choose.Below(100);
    // Of 100 rolls, 55 give ticks, 30 a die click, 9 the Game menu, 2 sound, 3 speed and 1 About.
    if (roll < 55) {
        action.kind = PlayAction::kTicks;
        // Mostly short runs, now and then long enough for a whole turn.
        action.arg = choose.Below(4) == 0 ? 1 + choose.Below(400) : 1 + choose.Below(20);
    } else if (roll < 85) {
        action.kind = PlayAction::kClickDie;
    } else if (roll < 94) {
        action.kind = PlayAction::kMenuGame;
        static constexpr GameMenu kItems[3] = {GameMenu::New, GameMenu::Stop, GameMenu::SameConditions};  // never quit
        // Carried as a plain index; RunActions casts it back to GameMenu.
        action.arg = Index(kItems[choose.Below(3)]);
    } else if (roll < 96) {
        action.kind = PlayAction::kMenuSound;
        action.arg = choose.Below(2);
    } else if (roll < 99) {
        action.kind = PlayAction::kMenuSpeed;
        action.arg = choose.Below(kSpeedMenuItems);
    } else {
        action.kind = PlayAction::kMenuAbout;
        action.arg = 0;
    }
    // Three in five dialogs close with OK, one in five with Cancel and one in five with the close
    // box. The answer is chosen for every kind of action, also for those that never use it.
    action.close = static_cast<PlayAction::DialogClose>(choose.Below(5) < 3 ? 0 : 1 + choose.Below(2));
    action.keepForm = choose.Coin();
    // These are positions in SetupForm's entry lists, not values: players 0 means the first player
    // count on offer.
    action.way = choose.Below(kTrackLengthCount);
    action.players = choose.Below(kMaxPlayers - kMinPlayers + 1);
    action.difficulty = choose.Below(static_cast<int>(kDifficultyNames.size()));
    action.shuffle = choose.Coin();
    for (int i = 0; i < kMaxPlayers; ++i) {
        action.com[i] = choose.Below(3) != 0;
        action.names[i] = choose.Below(static_cast<int>(RandomPlayNames().size()));
    }
    return action;
}

// The setup dialog answered as the current action says.
class PlayShell : public Dialogs {
public:
    const PlayAction* answer = nullptr;

    std::optional<SetupForm> RunSetupDialog(const SetupForm& last) override {
        // Cancel and the close box look the same to the game: neither returns a form. A dialog
        // opened while no answer is set is cancelled too.
        if (answer == nullptr || answer->close != PlayAction::kOk) return std::nullopt;
        SetupForm form = last;
        if (!answer->keepForm) {
            form.way = SetupForm::WayEntries()[answer->way];
            form.playerCount = SetupForm::PlayerCountEntries()[answer->players];
            form.difficulty = SetupForm::DifficultyEntries()[answer->difficulty];
            form.shuffle = answer->shuffle;
            for (int i = 0; i < kMaxPlayers; ++i) {
                form.com[i] = answer->com[i];
                form.names[i] = RandomPlayNames()[answer->names[i]];
            }
        }
        return form;
    }
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void CloseMainWindow() override {}
};

// Tells a won game from one that was stopped, by how the message line ends; whatever stands before
// the ending is ignored. The length is compared first because the subtraction would wrap around on
// a shorter message.
bool Won(const Game& game) {
    const std::string& message = game.screen().messageLine.text;
    static const std::string kWin = "さんの優勝です!!";
    return message.size() >= kWin.size() && message.compare(message.size() - kWin.size(), kWin.size(), kWin) == 0;
}

}  // namespace

const std::vector<std::string>& RandomPlayNames() {
    // Actions hold indices into this list, so a change of its order or size changes what existing
    // streams type. The name with a NUL passes its length, 10, since the constructor would
    // otherwise stop after "nul".
    static const std::vector<std::string> names{
        "プレーヤー1", "", "<b>x</b>", "<img src=\"/dev/zero\">", "&amp; &N", "%1 %2",
        "\u202Eevil\u202C", "a\u0301\u200D", "👨‍👩‍👧", std::string("nul\0inside", 10), "tab\there\nline",
        std::string(300, 'W'),
    };
    return names;
}

std::vector<PlayAction> RandomActions(std::uint64_t seed, std::size_t count) {
    Chooser choose(seed);
    std::vector<PlayAction> actions;
    actions.reserve(count);
    for (std::size_t i = 0; i < count; ++i) actions.push_back(MakeAction(choose));
    return actions;
}

// Empty input gives no actions. Each MakeAction reads at least one byte, so the loop ends, and an
// action cut short by the end of the data is completed with zeros.
std::vector<PlayAction> ActionsFromBytes(const std::uint8_t* data, std::size_t size) {
    ByteChooser choose(data, size);
    std::vector<PlayAction> actions;
    while (!choose.Done()) actions.push_back(MakeAction(choose));
    return actions;
}

PlayReport RunActions(const std::vector<PlayAction>& actions, std::uint64_t drawSeed) {
    SeededRandom random(drawSeed);
    PlayShell shell;
    Silence silence;
    Game game(random, shell, silence);
    game.Load();
    PlayReport report;
    bool wasPlaying = false;

    // Counts starts and wins by comparing Playing() with its value at the previous check, then
    // tests the rules. It must therefore run after every step: a game replaced by another between
    // two checks counts as neither a win nor a start.
    const auto check = [&](std::size_t index) {
        if (wasPlaying && !game.Playing() && Won(game)) ++report.gamesWon;
        if (!wasPlaying && game.Playing()) ++report.gamesStarted;
        wasPlaying = game.Playing();
        auto broken = CheckInvariants(game);
        if (broken.empty()) return true;
        report.violation = broken.front();
        report.failingAction = index;
        return false;
    };

    for (std::size_t i = 0; i < actions.size(); ++i) {
        const PlayAction& action = actions[i];
        // Set before the action runs, so a failing action is included in the count.
        report.actionsRun = i + 1;
        switch (action.kind) {
        case PlayAction::kTicks: {
            // Once an idle tick has left everything as it was, the idle ticks
            // after it start from the very same game and do the same.
            bool idleProven = false;
            for (int t = 0; t < action.arg; ++t) {
                ++report.ticks;
                // Such a tick skips both the comparison and the rule check, which keeps long idle
                // waits cheap.
                if (idleProven && game.TickIsIdle()) {
                    game.Tick();
                    continue;
                }
                // Asked before the tick, since the tick itself may change the answer. A tick that
                // is not idle clears the proof, and the next idle one is compared in full again.
                idleProven = game.TickIsIdle();
                if (std::string changed = TickKeepingIdle(game); !changed.empty()) {
                    report.violation = std::move(changed);
                    report.failingAction = i;
                    return report;
                }
                if (!check(i)) return report;
            }
            // Goes on to the next action; every tick that could change something was already
            // checked.
            continue;
        }
        case PlayAction::kClickDie:
            // Players can only press the button while it is enabled.
            if (game.screen().dieButton.enabled) game.ClickDieButton();
            break;
        case PlayAction::kMenuGame:
            // The answer is set only for the length of this call, so no other action can answer a
            // dialog with it.
            shell.answer = &action;
            game.ChooseGameMenu(static_cast<GameMenu>(action.arg));
            shell.answer = nullptr;
            break;
        case PlayAction::kMenuSound:
            game.ChooseOptionsMenu(static_cast<OptionsMenu>(action.arg));
            break;
        case PlayAction::kMenuSpeed:
            game.ChooseSpeed(static_cast<SpeedMenu>(action.arg));
            break;
        case PlayAction::kMenuAbout:
            game.ChooseHelpMenu(static_cast<HelpMenu>(action.arg));
            break;
        }
        if (!check(i)) return report;
    }
    return report;
}

// `fails` must give the same result each time for the same stream, and must accept an empty one.
std::vector<PlayAction> Shrink(std::vector<PlayAction> actions,
                               const std::function<bool(const std::vector<PlayAction>&)>& fails) {
    if (!fails(actions)) return actions;
    // Removes big pieces first, then halves them; after size 1 the division gives 0 and ends the
    // loop. With eight actions, numbered from 0, of which only 5 matters, size 4 leaves 4 to 7,
    // size 2 leaves 4 and 5, and size 1 leaves 5 alone.
    for (std::size_t chunk = std::max<std::size_t>(actions.size() / 2, 1); chunk >= 1; chunk /= 2) {
        for (std::size_t start = 0; start + chunk <= actions.size();) {
            std::vector<PlayAction> candidate;
            candidate.reserve(actions.size() - chunk);
            candidate.insert(candidate.end(), actions.begin(), actions.begin() + start);
            candidate.insert(candidate.end(), actions.begin() + start + chunk, actions.end());
            if (fails(candidate)) {
                // `start` stays put, because the actions after the removed piece have moved up to
                // it.
                actions = std::move(candidate);
            } else {
                start += chunk;
            }
        }
    }
    return actions;
}

std::vector<PlayAction> ShrinkFailure(std::vector<PlayAction> actions, std::uint64_t drawSeed) {
    const PlayReport report = RunActions(actions, drawSeed);
    if (!report.violation) return actions;
    // Nothing after the failing action matters.
    actions.resize(report.failingAction + 1);
    // Any violation counts, not just the first one seen, so the shortened stream may break a
    // different rule.
    return Shrink(std::move(actions), [drawSeed](const std::vector<PlayAction>& candidate) {
        return RunActions(candidate, drawSeed).violation.has_value();
    });
}

std::string Describe(const PlayAction& action) {
    switch (action.kind) {
    case PlayAction::kTicks: return std::to_string(action.arg) + " ticks";
    case PlayAction::kClickDie: return "click the die button";
    case PlayAction::kMenuGame: {
        static constexpr const char* kClose[3] = {"OK", "Cancel", "close box"};
        std::string text = "Game menu item " + std::to_string(action.arg);
        if (action.arg != 1) {
            text += std::string(", dialog ") + kClose[action.close];
            // The setup is described only when RunSetupDialog would use it. Player names are left
            // out.
            if (action.close == PlayAction::kOk && !action.keepForm) {
                text += " with " + SetupForm::WayEntries()[action.way] + " squares, " +
                        SetupForm::PlayerCountEntries()[action.players] + " players, difficulty " +
                        std::to_string(action.difficulty) + (action.shuffle ? ", shuffled" : "") + ", COM";
                for (int i = 0; i < kMaxPlayers; ++i) text += action.com[i] ? " y" : " n";
            }
        }
        return text;
    }
    case PlayAction::kMenuSound: return "Options menu item " + std::to_string(action.arg);
    case PlayAction::kMenuSpeed: return "speed " + std::to_string(action.arg);
    case PlayAction::kMenuAbout: return "About";
    }
    return "?";
}

}  // namespace masu
