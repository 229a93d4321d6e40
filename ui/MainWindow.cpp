#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <sys/socket.h>

#include <iostream>
#include <utility>

#include "net/Discovery.h"
#include "net/HostedHere.h"
#include "net/Joined.h"
#include "ui/NetworkDialogs.h"
#include "ui/HowToPlay.h"
#include "ui/Look.h"
#include "ui/BoardAccessible.h"
#include "ui/BoardWidget.h"

#ifdef MASU_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

namespace masu::ui {
namespace {

// A caption shown as it is written: '&' marks no access key.
QString PlainCaption(const std::string& text) {
    return ToQString(text).replace(u'&', QStringLiteral("&&"));
}

// The game's menus: each title and item with its access key, in the
// order they are shown.
constexpr const char* kGameTitle = Listed("menu", "ゲーム(&G)");
constexpr const char* kGameCaptions[kGameMenuItems] = {
    Listed("menu", "ゲーム開始(&N)..."), Listed("menu", "ゲーム中止(&Q)"),
    Listed("menu", "同じ条件で開始(&S)..."), "-", Listed("menu", "マスめぐりの終了(&X)")};
// What the player is told when a recorded game has no draw left.
constexpr const char* kDrawsRanOutTitle = Listed("replay", "マスめぐり");
constexpr const char* kStoppedForLackOfDraws = Listed("replay", "記録された乱数を使い切りました。ゲームを中止します。");
constexpr const char* kCannotStartForLackOfDraws =
    Listed("replay", "記録された乱数を使い切りました。ゲームを開始できません。");

// The network menu, beside the game's own.
constexpr const char* kNetworkTitle = Listed("menu", "ネット対戦(&N)");
constexpr const char* kHostCaption = Listed("menu", "ゲームを公開(&H)...");
constexpr const char* kJoinCaption = Listed("menu", "ゲームに参加(&J)...");
// What the player is told when the game cannot be hosted here.
constexpr const char* kCannotHost = Listed("network", "ゲームを公開できません({error})。");

constexpr const char* kSpeedCaptions[kSpeedMenuItems] = {Listed("menu", "速い(&F)"), Listed("menu", "普通(&N)"),
                                                          Listed("menu", "遅い(&S)")};

// A frame's repaint goes to the X server as a few image requests in a row.
// Qt's X connection may write only while less than a quarter of the socket's
// send buffer is in flight, so with the default buffer a frame of moving
// pieces stopped midway, and the window slept until the server had read the
// first rectangles: a second wake-up in the same frame. A wider buffer takes
// a whole frame at once (the system caps it at its own limit).
void LetAFrameGoToXAtOnce() {
#ifdef MASU_HAVE_XCB
    const auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x == nullptr || x->connection() == nullptr) return;
    constexpr int kSendBuffer = 1 << 20;
    setsockopt(xcb_get_file_descriptor(x->connection()), SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
#endif
}

}  // namespace

MainWindow::MainWindow(net::Joined& joined, RandomSource& random, Dialogs& dialogs, Speaker& speaker,
                       const Texts& texts, QWidget* parent)
    : MainWindow(random, dialogs, speaker, texts, parent) {
    Follow(&joined);
}

MainWindow::MainWindow(RandomSource& random, Dialogs& dialogs, Speaker& speaker, const Texts& texts,
                       QWidget* parent)
    : QMainWindow(parent, kFixedWindowFlags),
      dialogs_(dialogs),
      random_(random),
      speaker_(speaker),
      game_(random, dialogs, speaker, texts),
      loop_({[this] { return mirror_ || game_.TickIsIdle(); }, [this] { RunTick(); }, [this] { Sync(); }}, this) {
    game_.Load();
    setWindowTitle(ToQString(texts.Translate("window", "マスめぐり")));
    const QIcon icon = GameIcon();
    if (!icon.isNull()) setWindowIcon(icon);

    board_ = new BoardWidget(shown(), this);
    board_->SetTexts(texts);
    setCentralWidget(board_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    dieButton_ = new QPushButton(board_);
    dieButton_->setGeometry(kButtonRect.left, kButtonRect.top, kButtonRect.width,
                            kButtonRect.height);
    dieButton_->setDefault(true);
    connect(dieButton_, &QPushButton::clicked, this, [this] {
        Run([this] { mirror_ ? mirror_->PressDieButton() : game_.ClickDieButton(); });
    });
    // The die button is the window's default button: Enter presses it
    // whenever it is enabled.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, [this] {
            if (dieButton_->isEnabled()) dieButton_->click();
        });
    }

    BuildMenus();

    Sync();
    loop_.Restart();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenus() {
    const Texts& texts = game_.texts();
    const auto caption = [&texts](const char* source) { return ToQString(texts.Translate("menu", source)); };
    QMenu* gameMenu = menuBar()->addMenu(caption(kGameTitle));
    const QKeySequence gameKeys[] = {Qt::Key_F2, Qt::Key_F5, Qt::Key_F3, {}, {}};
    for (int i = 0; i < kGameMenuItems; ++i) {
        const auto item = static_cast<GameMenu>(i);
        if (item == GameMenu::Separator) {
            gameActions_[i] = gameMenu->addSeparator();
            continue;
        }
        QAction* action = gameMenu->addAction(caption(kGameCaptions[i]));
        action->setShortcut(gameKeys[i]);
        connect(action, &QAction::triggered, this, [this, item] {
            // A new game or a stop here ends the game hosted or joined.
            if (mirror_ && item != GameMenu::Quit) {
                LeaveNetwork();
                if (item != GameMenu::New) return;
            }
            Run([this, item] { game_.ChooseGameMenu(item); });
        });
        gameActions_[i] = action;
    }

    QMenu* options = menuBar()->addMenu(ToQString(texts.Translate("menu", "オプション(&O)")));
    QMenu* speed = options->addMenu(ToQString(texts.Translate("menu", "ゲーム速度(&S)")));
    // Check marks, not radio dots: Sync() keeps exactly one checked, as the
    // game's menu states say.
    for (int i = 0; i < kSpeedMenuItems; ++i) {
        const auto item = static_cast<SpeedMenu>(i);
        QAction* action = speed->addAction(caption(kSpeedCaptions[i]));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, item] { Run([this, item] { game_.ChooseSpeed(item); }); });
        speedActions_[i] = action;
    }
    soundAction_ = options->addAction(ToQString(texts.Translate("menu", "効果音(&W)")));
    soundAction_->setCheckable(true);
    connect(soundAction_, &QAction::triggered, this, [this] {
        Run([this] { mirror_ ? mirror_->SwitchSound() : game_.ChooseOptionsMenu(OptionsMenu::Sound); });
    });

    QMenu* help = menuBar()->addMenu(ToQString(texts.Translate("menu", "ヘルプ(&H)")));
    // The rules at hand: one window, raised when it is open, gone when closed.
    QAction* howToPlay = help->addAction(ToQString(texts.Translate("menu", "遊び方(&P)...")));
    howToPlay->setShortcut(Qt::Key_F1);
    connect(howToPlay, &QAction::triggered, this, [this] {
        auto* window = findChild<HowToPlay*>();
        if (window == nullptr) {
            window = new HowToPlay(game_.texts(), this);
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        window->show();
        window->raise();
        window->activateWindow();
    });
    // Where every piece stands, told to a screen reader on request.
    // TRANSLATORS: The Help menu item (key F4) that has the screen reader say
    // where every piece stands, whose turn it is and who rests.
    QAction* board = help->addAction(ToQString(texts.Translate("menu", "盤面の読み上げ(&B)")));
    board->setShortcut(Qt::Key_F4);
    connect(board, &QAction::triggered, this, [this] { TellWholeBoard(*board_); });
    aboutAction_ = help->addAction(ToQString(texts.Translate("menu", "バージョン情報(&A)...")));
    connect(aboutAction_, &QAction::triggered, this, [this] { Run([this] { game_.ChooseHelpMenu(HelpMenu::About); }); });
}

void MainWindow::OfferNetworkPlay(NetworkDialogs& dialogs) {
    if (networkDialogs_ != nullptr) return;
    networkDialogs_ = &dialogs;
    const Texts& texts = game_.texts();
    auto* network = new QMenu(ToQString(texts.Translate("menu", kNetworkTitle)), menuBar());
    menuBar()->insertMenu(qobject_cast<QMenu*>(aboutAction_->parent())->menuAction(), network);
    hostAction_ = network->addAction(ToQString(texts.Translate("menu", kHostCaption)));
    connect(hostAction_, &QAction::triggered, this, &MainWindow::HostGame);
    joinAction_ = network->addAction(ToQString(texts.Translate("menu", kJoinCaption)));
    connect(joinAction_, &QAction::triggered, this, &MainWindow::JoinGame);
}

void MainWindow::Follow(net::Mirror* mirror) {
    if (mirror_ != nullptr) mirror_->disconnect(this);
    mirror_ = mirror;
    if (mirror_ != nullptr) {
        connect(mirror_, &net::Mirror::Changed, this, &MainWindow::Sync);
        // Told once the event that ended the link, or brought the host's
        // notice, has been dealt with.
        const auto tell = [this](const QString& note) {
            dialogs_.ShowMessageBox(note.toStdString(), game_.texts().Translate("network", "マスめぐり"));
        };
        connect(mirror_, &net::Mirror::Lost, this, tell, Qt::QueuedConnection);
        connect(mirror_, &net::Mirror::Told, this, tell, Qt::QueuedConnection);
    }
    board_->ShowModel(shown());
    Sync();
    loop_.Restart();
}

void MainWindow::LeaveNetwork() {
    // Called from the window's menus only, never from inside the game's
    // own signals: it goes at once, and its host or peers are told.
    Follow(nullptr);
    announcement_.reset();
    network_.reset();
}

void MainWindow::HostGame() {
    const Texts& texts = game_.texts();
    if (!hostForm_) hostForm_ = SetupForm::Defaults(texts);
    const std::optional<HostChoice> choice = networkDialogs_->RunHostDialog(*hostForm_);
    if (!choice) return;
    hostForm_ = choice->form;
    // The dialog's setup as a game of the window's own would take it.
    GameState chosen;
    choice->form.Accept(chosen);
    net::HostSetup setup;
    setup.players = chosen.PlayerCount;
    setup.squares = chosen.SquareCount;
    setup.difficulty = chosen.Difficulty;
    setup.com = choice->form.com;
    setup.names = choice->form.names;
    // The host keeps the speed this window has.
    const auto& speeds = shown().menus.speedChecked;
    setup.speed = static_cast<SpeedMenu>(std::find(speeds.begin(), speeds.end(), true) - speeds.begin());
    if (Index(setup.speed) >= kSpeedMenuItems) setup.speed = SpeedMenu::Normal;

    LeaveNetwork();
    if (game_.Playing()) Run([this] { game_.ChooseGameMenu(GameMenu::Stop); });
    auto hosted = std::make_unique<net::HostedHere>(setup, choice->here, random_, speaker_, texts);
    StartLog(*hosted);
    KeepSound(*hosted);
    if (const std::string error = hosted->Listen(QHostAddress::Any, 0); !error.empty()) {
        dialogs_.ShowMessageBox(Translated(texts, "network", kCannotHost, {{"error", error}}).text,
                                texts.Translate("network", "マスめぐり"));
        return;
    }
    const QString invitation = hosted->Invitation(net::ThisMachine());
    if (choice->listed) {
        // The game is named after the first seat played here.
        std::string name;
        for (int seat = 0; seat < setup.players && name.empty(); ++seat)
            if (choice->here[seat] && !setup.com[seat]) name = setup.names[seat];
        announcement_ = std::make_unique<net::Announcement>(
            net::LocalGame{ToQString(name), QString(), hosted->port(), QString::fromStdString(hosted->room().code())});
    }
    Follow(hosted.get());
    network_ = std::move(hosted);
    networkDialogs_->ShowInvitation(invitation);
}

void MainWindow::JoinGame() {
    const std::optional<QString> text = networkDialogs_->RunJoinDialog();
    const std::optional<net::Invitation> invitation = text ? net::ReadInvitation(*text) : std::nullopt;
    if (!invitation) return;
    LeaveNetwork();
    if (game_.Playing()) Run([this] { game_.ChooseGameMenu(GameMenu::Stop); });
    auto joined = std::make_unique<net::Joined>(speaker_, game_.texts());
    StartLog(*joined);
    KeepSound(*joined);
    Follow(joined.get());
    joined->Open(*invitation, std::nullopt);
    network_ = std::move(joined);
}

void MainWindow::KeepSound(net::Mirror& mirror) const {
    if (mirror.screen().menus.soundChecked != game_.screen().menus.soundChecked) mirror.SwitchSound();
}

void MainWindow::StartLog(net::Mirror& mirror) const {
    if (logPath_.isEmpty()) return;
    if (const std::string error = mirror.LogTo(logPath_); !error.empty()) std::cerr << "masumeguri: " << error << "\n";
}

template <class Entry>
void MainWindow::Run(Entry entry) {
    try {
        entry();
    } catch (const DrawsExhausted& error) {
        StopForLackOfDraws(error);
    }
    Sync();
    loop_.Restart();
    TellDrawsRanOut();
}

void MainWindow::RunTick() {
    try {
        game_.Tick();
    } catch (const DrawsExhausted& error) {
        StopForLackOfDraws(error);
        // Not from inside the loop's wake-up: the box waits for the player.
        QMetaObject::invokeMethod(this, &MainWindow::TellDrawsRanOut, Qt::QueuedConnection);
    }
}

void MainWindow::StopForLackOfDraws(const DrawsExhausted& error) {
    // A recorded game has been played to its last draw: the game stops as
    // the Game menu stops it, and the window stays open.
    const bool playing = game_.Playing();
    std::cerr << "masumeguri: " << error.what()
              << (playing ? "; the game is stopped\n" : "; the game cannot start\n");
    try {
        if (playing) game_.ChooseGameMenu(GameMenu::Stop);
    } catch (const DrawsExhausted&) {
        // The stop needs no draw; nothing may escape into the event loop.
    }
    ranOutNote_ = playing ? kStoppedForLackOfDraws : kCannotStartForLackOfDraws;
}

void MainWindow::TellDrawsRanOut() {
    if (ranOutNote_ == nullptr) return;
    const char* note = std::exchange(ranOutNote_, nullptr);
    const Texts& texts = game_.texts();
    dialogs_.ShowMessageBox(texts.Translate("replay", note), texts.Translate("replay", kDrawsRanOutTitle));
}

void MainWindow::Tick() {
    RunTick();
    Sync();
}

const Screen& MainWindow::shown() const { return mirror_ ? mirror_->screen() : game_.screen(); }

void MainWindow::Sync() {
    const Screen& screen = shown();
    board_->Sync();
    if (screen.dieButton.caption != buttonCaption_) {
        buttonCaption_ = screen.dieButton.caption;
        dieButton_->setText(PlainCaption(buttonCaption_));
    }
    // Set only what differs: this runs on every tick, and each setter costs
    // more than the look at what is shown.
    if (dieButton_->isEnabled() != screen.dieButton.enabled) dieButton_->setEnabled(screen.dieButton.enabled);
    const auto show = [](QAction* action, bool enabled, bool checked) {
        if (action->isEnabled() != enabled) action->setEnabled(enabled);
        if (action->isChecked() != checked) action->setChecked(checked);
    };
    for (int i = 0; i < kGameMenuItems; ++i)
        if (i != Index(GameMenu::Separator)) show(gameActions_[i], screen.menus.game[i], false);
    // A joined window shows the host's speed, which only the host sets.
    for (int i = 0; i < kSpeedMenuItems; ++i) show(speedActions_[i], !mirror_, screen.menus.speedChecked[i]);
    show(soundAction_, true, screen.menus.soundChecked);
    loop_.SetInterval(screen.timerInterval);
}

void MainWindow::FollowScreen() {
    const QScreen* shown = screen();
    const qreal hz = shown ? shown->refreshRate() : 0;
    loop_.SetFramePeriod(static_cast<std::int64_t>(1e9 / (hz >= 1 ? hz : 60.0)));
    board_->FollowScale();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    LetAFrameGoToXAtOnce();
    FollowScreen();
    if (windowHandle())
        connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::FollowScreen, Qt::UniqueConnection);
    if (!centredFrame_.isValid()) Centre();
}

bool MainWindow::event(QEvent* event) {
    // A window manager frames the window after it is mapped and before it
    // is first painted: on that paint the frame's extents are known, and a
    // frame that grew since it was centred is centred again, now whole.
    if (event->type() == QEvent::Paint && !recentred_ && centredFrame_.isValid()) {
        recentred_ = true;
        if (windowHandle() && windowHandle()->frameGeometry().size() != centredFrame_.size()) Centre();
    }
    return QMainWindow::event(event);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Where the frame is drawn by the toolkit (Qt's own decorations on
    // Wayland) it shows a maximise button whatever the flags ask: the
    // window of fixed size goes straight back to its normal state.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void MainWindow::Centre() {
    const QScreen* shown = screen();
    if (!shown || !windowHandle()) return;
    QRect frame = windowHandle()->frameGeometry();
    frame.moveCenter(shown->availableGeometry().center());
    centredFrame_ = frame;
    windowHandle()->setFramePosition(frame.topLeft());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // No tick may run once the window is gone, and a dialog still open on
    // it (the setup, the About box) goes with it as if cancelled, so the
    // program ends instead of leaving the dialog behind.
    loop_.Hold();
    for (QDialog* dialog : findChildren<QDialog*>())
        if (dialog->isVisible()) dialog->reject();
    QMainWindow::closeEvent(event);
}

}  // namespace masu::ui
