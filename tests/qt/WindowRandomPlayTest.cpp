// Random play on the real window: a seeded stream of key presses and mouse
// clicks on the window, its menus, the setup dialog and the About box, with
// the game's ticks run by the test in between, as the timer would run them.
// After every action the window must show what the screen model says and
// the game's rules must hold.
//
// MASU_WINDOW_SEED=S MASU_WINDOW_ACTIONS=N replays the stream of seed S for
// N actions; a failure prints the seed of its stream and its actions.
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "ui/SetupDialog.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/qt/WindowAgreement.h"
#include "tests/support/Invariants.h"
#include "tests/support/RandomPlay.h"

namespace masu {
namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr std::size_t kDefaultActions = 10'000;  // the sanitizers make each action about three times slower
#else
constexpr std::size_t kDefaultActions = 20'000;
#endif
constexpr std::size_t kStreamLength = 1'000;  // actions on one window before a fresh one

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

bool Typeable(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20) return false;  // tabs and line breaks come only by pasting
    return true;
}

// Types text key by key, as a keyboard or an input method delivers it.
void Type(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QString unit(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) unit += text[++i];
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, unit, Qt::NoModifier);
    }
}

bool Won(const Game& game) {
    static const std::string kWin = "さんの優勝です!!";
    const std::string& message = game.screen().messageLine.text;
    return message.size() >= kWin.size() && message.compare(message.size() - kWin.size(), kWin.size(), kWin) == 0;
}

// One window played by a seeded stream of actions.
class WindowPlayer {
public:
    explicit WindowPlayer(std::uint64_t seed) : choose_(seed * 2 + 1), random_(seed) {
        shell_.SetMainWindow(&window_);
        window_.loop().Hold();  // the player runs every tick
        qttest::ShowActive(window_);
    }

    void Run(std::size_t count) {
        budget_ = count;
        while (failure.empty() && actions < budget_) Step();
    }

    std::vector<std::string> log;  // every action, in order
    std::string failure;           // the first disagreement or broken rule
    std::size_t actions = 0;
    std::uint64_t ticks = 0;
    int started = 0, won = 0, dialogs = 0;

private:
    int Below(int n) { return static_cast<int>(choose_.Next() * n); }
    const Game& game() { return window_.game(); }

    void Note(std::string action) {
        log.push_back(std::move(action));
        ++actions;
    }
    void Fail(const std::string& what) {
        if (failure.empty()) failure = what + " (after action " + std::to_string(actions) + ": " + log.back() + ")";
    }
    void CountGames() {
        const bool playing = game().Playing();
        if (!wasPlaying_ && playing) ++started;
        if (wasPlaying_ && !playing && Won(game())) {
            ++won;
            justWon_ = true;
        }
        wasPlaying_ = playing;
    }
    void CheckRules() {
        CountGames();
        if (const auto broken = CheckInvariants(game()); !broken.empty()) Fail(broken.front());
    }
    void CheckWindow() {
        QApplication::processEvents();  // the board paints what Sync() asked for
        CloseMenus();
        CheckRules();
        if (QApplication::activeModalWidget() != nullptr) Fail("a modal window is still open");
        if (const auto differs = qttest::Disagreements(window_); !differs.empty()) Fail(differs.front());
    }
    void Ticks(int n) {
        for (int i = 0; i < n && failure.empty(); ++i) {
            window_.Tick();
            ++ticks;
            CheckRules();
        }
    }
    // The desktop activates a dialog when it opens and gives the window
    // below its focus back when a menu, list or dialog closes; the offscreen
    // platform leaves the window last shown active.
    void Refocus() {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget& top = modal != nullptr ? *modal : window_;
        if (QApplication::activeWindow() != &top && QApplication::activePopupWidget() == nullptr)
            qttest::ShowActive(top);
    }
    // A menu left open (a disabled item was chosen) is closed with Escape.
    void CloseMenus() {
        for (int i = 0; i < 4 && QApplication::activePopupWidget() != nullptr; ++i)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        if (QApplication::activePopupWidget() != nullptr) Fail("a menu does not close");
        // After a choice made with Alt and letters the menu bar keeps the
        // keyboard, highlighted, until Escape gives it back to the window.
        if (QApplication::focusWidget() == window_.menuBar()) QTest::keyClick(window_.menuBar(), Qt::Key_Escape);
        Refocus();
    }

    // Does `trigger`, answering the modal window it may open; `opens` says
    // whether the model's menu state lets it open one.
    template <class Trigger>
    void MayOpenModal(bool opens, Trigger trigger) {
        bool answered = false;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [this, poll, &answered] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            poll->stop();
            answered = true;
            Answer(modal);
        });
        poll->start(0);
        trigger();
        delete poll;
        Refocus();
        if (answered != opens)
            Fail(opens ? "no modal window opened" : "a modal window opened from a disabled item");
    }

    void Answer(QWidget* modal) {
        Refocus();
        if (auto* dialog = qobject_cast<ui::SetupDialog*>(modal)) return AnswerSetup(dialog);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) return AnswerBox(box);
        Fail("an unexpected modal window");
        modal->close();
    }

    // Closes a modal window in one of the ways a player can.
    void CloseModal(QDialog* modal, QAbstractButton* ok, QAbstractButton* cancel) {
        Refocus();
        switch (Below(cancel != nullptr ? 5 : 4)) {
        case 0: Note("click OK"); QTest::mouseClick(ok, Qt::LeftButton); break;
        case 1: Note("Enter"); QTest::keyClick(modal, Qt::Key_Return); break;
        case 2: Note("Escape"); QTest::keyClick(modal, Qt::Key_Escape); break;
        case 3:
            Note("close box");
            qttest::CloseBox(modal);
            break;
        default: Note("click Cancel"); QTest::mouseClick(cancel, Qt::LeftButton); break;
        }
        if (modal->isVisible()) {
            Fail("the modal window stays open");
            modal->reject();
        }
    }

    void AnswerBox(QMessageBox* box) {
        if (box->text() != QStringLiteral("マスめぐり Ver:3.1")) Fail("About box reads " + box->text().toStdString());
        CloseModal(box, box->button(QMessageBox::Ok), nullptr);
    }

    void AnswerSetup(ui::SetupDialog* dialog) {
        ++dialogs;
        for (int edits = Below(9); edits > 0 && failure.empty(); --edits) EditSetup(dialog);
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            (button->text() == QStringLiteral("OK") ? ok : cancel) = button;
        CloseModal(dialog, ok, cancel);
    }

    // A visible seat row of the dialog, or -1.
    int VisibleRow(ui::SetupDialog* dialog) {
        const int row = Below(4);
        return dialog->row(row)->isVisible() ? row : -1;
    }

    void EditSetup(ui::SetupDialog* dialog) {
        Refocus();
        QComboBox* lists[] = {dialog->wayList(), dialog->playerCountList(), dialog->difficultyList()};
        const Qt::Key accessKeys[] = {Qt::Key_W, Qt::Key_P, Qt::Key_D};
        switch (Below(8)) {
        case 0: {
            const int list = Below(3);
            const Qt::Key step = Below(2) == 0 ? Qt::Key_Down : Qt::Key_Up;
            Note(std::string("dialog: Alt+") + "WPD"[list] + (step == Qt::Key_Down ? " Down" : " Up"));
            QTest::keyClick(dialog, accessKeys[list], Qt::AltModifier);
            if (QApplication::focusWidget() != lists[list]) return Fail("the access key did not reach its list");
            QTest::keyClick(lists[list], step);
            break;
        }
        case 1: {
            const int list = Below(3), downs = Below(4);
            Note("dialog: click list " + std::to_string(list) + ", " + std::to_string(downs) + " Down, Enter");
            QTest::mouseClick(lists[list], Qt::LeftButton);
            QAbstractItemView* view = lists[list]->view();
            if (!view->isVisible()) return Fail("the list does not open");
            for (int i = 0; i < downs; ++i) QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Return);
            if (view->isVisible()) Fail("the list stays open");
            break;
        }
        case 2: {
            const int row = VisibleRow(dialog);
            if (row < 0) return;
            const bool com = Below(3) != 0;
            Note("dialog: click " + std::string(com ? "COM" : "MAN") + " of row " + std::to_string(row));
            QTest::mouseClick(com ? static_cast<QWidget*>(dialog->comButton(row)) : dialog->manButton(row),
                              Qt::LeftButton);
            break;
        }
        case 3:
        case 4: {
            const int row = VisibleRow(dialog);
            if (row < 0) return;
            const auto& names = RandomPlayNames();
            const QString name = QString::fromStdString(names[Below(static_cast<int>(names.size()))]);
            QLineEdit* edit = dialog->nameEdit(row);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            if (Typeable(name) && name.size() < 40 && Below(2) == 0) {
                Note("dialog: type a name of " + std::to_string(name.size()) + " units into row " + std::to_string(row));
                Type(edit, name);
            } else {
                Note("dialog: paste a name of " + std::to_string(name.size()) + " units into row " + std::to_string(row));
                QGuiApplication::clipboard()->setText(name);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            }
            break;
        }
        case 5:
            Note("dialog: click シャッフル");
            QTest::mouseClick(dialog->shuffleBox(), Qt::LeftButton);
            break;
        case 6: {
            const int n = 1 + Below(5);
            Note("dialog open: " + std::to_string(n) + " ticks");
            Ticks(n);
            break;
        }
        default:
            Note("dialog: Tab");
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Tab);
            break;
        }
    }

    // Alt with the first key opens a menu; the other keys choose in it.
    void ChooseFromMenu(std::initializer_list<Qt::Key> keys) {
        QTest::keyClick(&window_, *keys.begin(), Qt::AltModifier);
        for (auto key = keys.begin() + 1; key != keys.end(); ++key) {
            QWidget* menu = QApplication::activePopupWidget();
            if (menu == nullptr) return Fail("no menu open for the key");
            QTest::keyClick(menu, *key);
        }
    }

    // Opens a menu of the menu bar by clicking its title, then clicks items.
    void ClickThroughMenus(int title, std::initializer_list<QAction*> path) {
        QMenuBar* bar = window_.menuBar();
        QAction* titleAction = bar->actions().at(title);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(titleAction).center());
        for (QAction* item : path) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return Fail("no menu open to click in");
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        }
    }

    void HoldEnter() {
        const int repeats = 2 + Below(10);
        Note("hold Enter for " + std::to_string(repeats) + " repeats");
        QTest::simulateEvent(&window_, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false);
        for (int i = 0; i < repeats && failure.empty(); ++i) {
            Ticks(Below(3));
            QTest::simulateEvent(&window_, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        }
        QTest::simulateEvent(&window_, false, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false);
    }

    void Step() {
        const GameState& s = game().state();
        const auto& menus = game().screen().menus;
        int roll = Below(100);
        // Now and then the speed changes or the game stops while pieces move,
        // and a new game follows a win; stops are rare enough for games to
        // run to their winner.
        if ((s.StepsLeft > 0 || s.EventMoving) && Below(20) == 0) roll = Below(3) == 0 ? 76 : 85;
        if (game().Playing() && roll >= 76 && roll < 85 && Below(4) != 0) roll = 98;
        if (justWon_ && Below(2) == 0) roll = Below(2) == 0 ? 70 : 73;
        justWon_ = false;
        if (roll < 45) {
            const int n = Below(4) == 0 ? 1 + Below(300) : 1 + Below(20);
            Note(std::to_string(n) + " ticks");
            Ticks(n);
        } else if (roll < 57) {
            Note("click the die button");
            QTest::mouseClick(window_.dieButton(), Qt::LeftButton);
        } else if (roll < 61) {
            Note("double-click the die button");
            QTest::mouseDClick(window_.dieButton(), Qt::LeftButton);
        } else if (roll < 67) {
            Note("Enter");
            QTest::keyClick(&window_, Qt::Key_Return);
        } else if (roll < 70) {
            HoldEnter();
        } else if (roll < 73) {
            Note("F2");
            MayOpenModal(menus.game[0], [&] { QTest::keyClick(&window_, Qt::Key_F2); });
        } else if (roll < 76) {
            Note("F3");
            MayOpenModal(menus.game[2], [&] { QTest::keyClick(&window_, Qt::Key_F3); });
        } else if (roll < 79) {
            Note("F5");
            QTest::keyClick(&window_, Qt::Key_F5);
        } else if (roll < 83) {
            const int item = Below(3);
            const Qt::Key keys[] = {Qt::Key_N, Qt::Key_Q, Qt::Key_S};
            Note(std::string("Alt+G ") + "NQS"[item]);
            MayOpenModal(item != 1 && menus.game[item],
                         [&] { ChooseFromMenu({Qt::Key_G, keys[item]}); });
        } else if (roll < 85) {
            const int item = Below(3);
            Note("click the Game menu, item " + std::to_string(item));
            MayOpenModal(item != 1 && menus.game[item], [&] { ClickThroughMenus(0, {window_.gameAction(item)}); });
        } else if (roll < 89) {
            const int speed = Below(3);
            const Qt::Key keys[] = {Qt::Key_F, Qt::Key_N, Qt::Key_S};
            Note(std::string("Alt+O S ") + "FNS"[speed]);
            ChooseFromMenu({Qt::Key_O, Qt::Key_S, keys[speed]});
        } else if (roll < 91) {
            const int speed = Below(3);
            Note("click the speed menu, item " + std::to_string(speed));
            QAction* speedMenu = window_.menuBar()->actions().at(1)->menu()->actions().at(0);
            ClickThroughMenus(1, {speedMenu, window_.speedAction(speed)});
        } else if (roll < 93) {
            Note("Alt+O W");
            ChooseFromMenu({Qt::Key_O, Qt::Key_W});
        } else if (roll < 94) {
            Note("Alt+H A");
            MayOpenModal(true, [&] { ChooseFromMenu({Qt::Key_H, Qt::Key_A}); });
        } else if (roll < 96) {
            const QPoint at(Below(kBoardWidth), Below(kBoardHeight));
            Note("click the board at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
            QTest::mouseClick(window_.board(), Below(4) == 0 ? Qt::RightButton : Qt::LeftButton, {}, at);
        } else if (roll < 98) {
            const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Space, Qt::Key_A, Qt::Key_Tab};
            const int key = Below(4);
            Note(std::string("key ") + "E A_T"[key]);
            QTest::keyClick(&window_, keys[key]);
        } else {
            const int n = 200 + Below(600);
            Note(std::to_string(n) + " ticks");
            Ticks(n);
        }
        if (failure.empty()) CheckWindow();
    }

    SeededRandom choose_;  // the player's choices, apart from the game's draws
    SeededRandom random_;
    ui::QtDialogs shell_;
    qttest::CountedSounds sounds_;
    ui::MainWindow window_{random_, shell_, sounds_};
    std::size_t budget_ = 0;
    bool wasPlaying_ = false;
    bool justWon_ = false;
};

TEST(WindowRandomPlay, KeysAndClicksKeepTheWindowTrueToTheGame) {
    const bool replay = std::getenv("MASU_WINDOW_SEED") != nullptr;
    const std::uint64_t seed = EnvNumber("MASU_WINDOW_SEED", 20'240'601);
    const std::size_t total = EnvNumber("MASU_WINDOW_ACTIONS", replay ? kStreamLength : kDefaultActions);
    std::size_t actions = 0;
    std::uint64_t ticks = 0;
    int started = 0, won = 0, dialogs = 0, crashes = 0, violations = 0;
    for (std::uint64_t stream = seed; actions < total; ++stream) {
        WindowPlayer player(stream);
        // An exception out of the window is the crash a player would see; a
        // stream ends at its first crash or broken rule.
        bool crashed = true;
        try {
            player.Run(std::min(kStreamLength, total - actions));
            crashed = false;
        } catch (const std::exception& e) {
            player.failure = std::string("crashed: ") + e.what();
        } catch (...) {
            player.failure = "crashed";
        }
        actions += player.actions;
        ticks += player.ticks;
        started += player.started;
        won += player.won;
        dialogs += player.dialogs;
        if (player.failure.empty()) continue;
        ++(crashed ? crashes : violations);
        if (crashes + violations > 1) continue;  // the first failure is the one to replay
        std::string sequence;
        for (const std::string& action : player.log) sequence += "  " + action + "\n";
        ADD_FAILURE() << player.failure << "\nreplay: MASU_WINDOW_SEED=" << stream
                      << " MASU_WINDOW_ACTIONS=" << player.actions << "\nactions:\n" << sequence;
    }
    std::printf("window random play: seed %llu, %zu actions, %llu ticks, %d dialogs, %d games started, "
                "%d won, %d crashes, %d violations\n",
                static_cast<unsigned long long>(seed), actions, static_cast<unsigned long long>(ticks), dialogs,
                started, won, crashes, violations);
    // The full run must play games to their winner; a replay may stop anywhere.
    if (!replay && total >= kDefaultActions) {
        EXPECT_GT(started, 0) << "no game was started";
        EXPECT_GT(won, 0) << "no game was played to its winner";
    }
}

}  // namespace
}  // namespace masu
