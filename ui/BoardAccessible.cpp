#include "ui/BoardAccessible.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "engine/Screen.h"
#include "ui/Look.h"
#include "ui/BoardWidget.h"

namespace masu::ui {
namespace {

using Kind = BoardAccessible::Kind;
using Key = BoardAccessible::Key;
using Texts = BoardAccessible::Texts;

// The fixed items after the squares and panels, in reading order.
constexpr Kind kFixedItems[] = {Kind::Message, Kind::Info, Kind::Counter, Kind::Die};
constexpr int kFixedCount = 4;
// How many announcements stay readable: a reader that is behind still finds
// the ones it has yet to present.
constexpr std::size_t kKeptAnnouncements = 16;
// How long the board waits for its window to have the focus back.
constexpr int kAwaitWindowMs = 1000;

// The clock speech is reckoned by: a steady one, or a test's.
std::function<std::int64_t()>& Clock() {
    static std::function<std::int64_t()> clock;
    return clock;
}

std::int64_t NowMs() {
    if (Clock()) return Clock()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Set while the board raises an event: what Qt reads of an item to send
// it is no reader asking.
bool telling = false;

class Telling {
public:
    Telling() : before_(std::exchange(telling, true)) {}
    ~Telling() { telling = before_; }
    Telling(const Telling&) = delete;
    Telling& operator=(const Telling&) = delete;

private:
    bool before_;
};

// A label text as it reads on the board: each line break shown is one LF.
QString Shown(const std::string& text) { return ShownLines(text).join(u'\n'); }

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

bool Exists(const BoardWidget& board, const Key& key) {
    const Screen& screen = board.screen();
    switch (key.first) {
    case Kind::Square: return key.second >= 0 && key.second < static_cast<int>(screen.squares.size());
    case Kind::Panel: return key.second >= 0 && key.second < static_cast<int>(screen.panels.size());
    case Kind::Piece: return key.second >= 0 && key.second < kMaxPlayers && screen.pieces[key.second].visible;
    default: return true;
    }
}

// What a player reads on the item; the item must exist and not be an
// announcement, whose item keeps its own text.
Texts TextsOf(const BoardWidget& board, const Key& key) {
    const Screen& screen = board.screen();
    const int i = key.second;
    switch (key.first) {
    case Kind::Square: return {Shown(screen.squares[i].caption), QString::number(i)};
    case Kind::Panel: return {Shown(screen.panels[i].caption.text), {}};
    case Kind::Message: return {Shown(screen.messageLine.text), {}};
    case Kind::Info: return {Shown(screen.infoBox.text), {}};
    case Kind::Counter: return {Shown(screen.stepCounter), {}};
    case Kind::Die: {
        const DieSurface& die = screen.die;
        const bool pips = die.drawn && DiePattern(die.face) != nullptr;
        return {ToQString(board.texts().Translate("a11y", "さいころ")), pips ? QString::number(die.face) : QString()};
    }
    case Kind::Piece: {
        const int square = screen.pieces[i].square;
        return {ToQString(Fill(board.texts().Translate("a11y", "{color}のコマ"), {{"color", ColorName(i, board.texts())}}).text),
                square >= 0 ? QString::number(square) : QString()};
    }
    case Kind::Announcement: break;
    }
    return {};
}

// The item's place on the board; the item must exist.
QRect PlaceOf(const BoardWidget& board, const Key& key) {
    const Screen& screen = board.screen();
    const int i = key.second;
    switch (key.first) {
    case Kind::Square: {
        const SquareLabel& s = screen.squares[i];
        return s.visible ? QRect(s.left, s.top, s.width, s.height) : QRect();
    }
    case Kind::Panel: {
        const PanelLabel& p = screen.panels[i];
        return QRect(p.left, p.top, p.width, p.height);
    }
    case Kind::Message:
    case Kind::Announcement: return ToQRect(kMessageRect);
    case Kind::Info: return ToQRect(kInfoRect);
    case Kind::Counter: return ToQRect(kCounterRect);
    case Kind::Die: return ToQRect(kDieRect);
    case Kind::Piece: {
        const PieceImage& piece = screen.pieces[i];
        return QRect(static_cast<int>(std::lround(piece.left)), static_cast<int>(std::lround(piece.top)),
                     PieceImage::size, PieceImage::size);
    }
    }
    return {};
}

// Everything the board shows now, with its texts.
std::map<Key, Texts> ShownNow(const BoardWidget& board) {
    std::map<Key, Texts> shown;
    const Screen& screen = board.screen();
    const auto add = [&](Kind kind, int i) { shown.emplace(Key{kind, i}, TextsOf(board, {kind, i})); };
    for (int i = 0; i < static_cast<int>(screen.squares.size()); ++i) add(Kind::Square, i);
    for (int i = 0; i < static_cast<int>(screen.panels.size()); ++i) add(Kind::Panel, i);
    for (const Kind kind : kFixedItems) add(kind, 0);
    for (int i = 0; i < kMaxPlayers; ++i)
        if (screen.pieces[i].visible) add(Kind::Piece, i);
    return shown;
}

// One thing on the board. It has no object of its own: it reads the board's
// screen model whenever it is asked; an announcement keeps the text it was
// made with.
class BoardItemAccessible final : public QAccessibleInterface {
public:
    BoardItemAccessible(BoardWidget* board, Key key, QString announcement)
        : board_(board), key_(key), announcement_(std::move(announcement)) {}

    // Called just before the item is deleted, once listeners were told it went.
    void MarkRemoved() { removed_ = true; }
    // Whether a reader has read the item's texts: only then is it told
    // when they change.
    bool asked() const { return asked_; }

    bool isValid() const override { return board_ != nullptr && !removed_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return board_ != nullptr ? board_->window()->windowHandle() : nullptr;
    }
    // The message line holds the newest announcement: a screen reader
    // speaks a notification in a status line without its role.
    QAccessibleInterface* parent() const override {
        BoardAccessible* board = Board();
        if (board == nullptr) return nullptr;
        return key_.first == Kind::Announcement ? board->ItemFor({Kind::Message, 0}) : board;
    }
    QAccessibleInterface* child(int index) const override {
        BoardAccessible* board = Board();
        return index == 0 && key_.first == Kind::Message && board != nullptr ? board->NewestAnnouncementItem()
                                                                              : nullptr;
    }
    int childCount() const override { return child(0) != nullptr ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* item) const override {
        return item != nullptr && item == child(0) ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!Shows()) return {};
        if (!telling) asked_ = true;
        if (key_.first == Kind::Announcement) return t == QAccessible::Name ? announcement_ : QString();
        const Texts texts = TextsOf(*board_, key_);
        if (t == QAccessible::Name) return texts.name;
        if (t == QAccessible::Description) return texts.description;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!Shows()) return {};
        const QRect place = PlaceOf(*board_, key_);
        if (place.isNull()) return {};
        return QRect(board_->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::Role role() const override {
        switch (key_.first) {
        case Kind::Die:
        case Kind::Piece: return QAccessible::Graphic;
        case Kind::Message: return QAccessible::StatusBar;
        case Kind::Announcement: return QAccessible::Notification;
        default: return QAccessible::StaticText;
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        if (!Shows() || PlaceOf(*board_, key_).isNull()) s.invisible = true;
        return s;
    }

private:
    bool Shows() const { return isValid() && Exists(*board_, key_); }
    BoardAccessible* Board() const {
        return board_ != nullptr ? dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(board_))
                                 : nullptr;
    }

    QPointer<BoardWidget> board_;
    Key key_;
    QString announcement_;
    bool removed_ = false;
    mutable bool asked_ = false;
};

QAccessibleInterface* BoardFactory(const QString&, QObject* object) {
    if (auto* board = qobject_cast<BoardWidget*>(object)) return new BoardAccessible(board);
    return nullptr;
}

}  // namespace

void SetSpeechClock(std::function<std::int64_t()> nowMs) { Clock() = std::move(nowMs); }

void InstallBoardAccessibility() {
    static const bool installed = (QAccessible::installFactory(BoardFactory), true);
    (void)installed;
}

void AnnounceBoardChanges(BoardWidget& board) {
    if (!QAccessible::isActive()) return;
    if (auto* accessible = dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(&board)))
        accessible->Announce();
}

void TellWholeBoard(BoardWidget& board) {
    if (!QAccessible::isActive()) return;
    if (auto* accessible = dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(&board))) {
        accessible->AddAnnouncement(Narration(board.screen()).Board(board.texts()));
        accessible->Announce();
    }
}

void BoardAccessible::AddAnnouncement(QString text) { requested_.push_back(std::move(text)); }

BoardAccessible::BoardAccessible(BoardWidget* board)
    : QAccessibleWidget(board, QAccessible::Pane), board_(board), announced_(ShownNow(*board)), narration_(board->screen()) {
    QAccessible::installActivationObserver(this);
    // While another window of the game has the focus (the setup dialog, a
    // message box), what happens is told only once the board's window has
    // it back: a screen reader presents the window it comes back to first,
    // and what it was told before then it throws away. Should the focus go
    // elsewhere, the board speaks after a second all the same.
    focusFollower_ = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, board_, [this](QWindow* now) {
        QWindow* mine = board_->window()->windowHandle();
        if (now != nullptr && now != mine) {
            awaitingWindow_ = true;
            return;
        }
        if (!awaitingWindow_) return;
        // The board's own interface, asked afresh: the timer may outlive this one.
        QTimer::singleShot(now == mine ? 0 : kAwaitWindowMs, board_, [board = board_] {
            if (auto* accessible = dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(board)))
                accessible->WindowHasFocusBack();
        });
    });
}

BoardAccessible::~BoardAccessible() {
    QObject::disconnect(focusFollower_);
    QAccessible::removeActivationObserver(this);
    for (const auto& [key, id] : items_) QAccessible::deleteAccessibleInterface(id);
}

int BoardAccessible::ItemCount() const {
    const Screen& screen = board_->screen();
    int count = static_cast<int>(screen.squares.size() + screen.panels.size()) + kFixedCount;
    for (const PieceImage& piece : screen.pieces) count += piece.visible ? 1 : 0;
    return count;
}

BoardAccessible::Key BoardAccessible::KeyAt(int index) const {
    const Screen& screen = board_->screen();
    const int squares = static_cast<int>(screen.squares.size());
    if (index < squares) return {Kind::Square, index};
    index -= squares;
    const int panels = static_cast<int>(screen.panels.size());
    if (index < panels) return {Kind::Panel, index};
    index -= panels;
    if (index < kFixedCount) return {kFixedItems[index], 0};
    index -= kFixedCount;
    for (int i = 0; i < kMaxPlayers; ++i) {
        if (!screen.pieces[i].visible) continue;
        if (index-- == 0) return {Kind::Piece, i};
    }
    return {Kind::Piece, -1};
}

void BoardAccessible::NoteChildrenAsked() const {
    if (!telling) childrenAsked_ = true;
}

int BoardAccessible::childCount() const {
    NoteChildrenAsked();
    return ItemCount() + QAccessibleWidget::childCount();
}

QAccessibleInterface* BoardAccessible::child(int index) const {
    NoteChildrenAsked();
    if (index < 0) return nullptr;
    const int items = ItemCount();
    if (index < items) return ItemFor(KeyAt(index));
    return QAccessibleWidget::child(index - items);
}

int BoardAccessible::indexOfChild(const QAccessibleInterface* child) const {
    NoteChildrenAsked();
    if (child == nullptr) return -1;
    const int items = ItemCount();
    if (child->object() == nullptr) {
        for (int i = 0; i < items; ++i) {
            const auto made = items_.find(KeyAt(i));
            if (made != items_.end() && QAccessible::accessibleInterface(made->second) == child) return i;
        }
        return -1;
    }
    const int index = QAccessibleWidget::indexOfChild(child);
    return index < 0 ? -1 : items + index;
}

QAccessibleInterface* BoardAccessible::childAt(int x, int y) const {
    // The die button lies over the board; among the items the last one
    // listed is painted in front (pieces over squares).
    if (QAccessibleInterface* widget = QAccessibleWidget::childAt(x, y)) return widget;
    const QPoint point = board_->mapFromGlobal(QPoint(x, y));
    for (int i = ItemCount() - 1; i >= 0; --i) {
        const Key key = KeyAt(i);
        if (PlaceOf(*board_, key).contains(point)) return ItemFor(key);
    }
    return nullptr;
}

QAccessibleInterface* BoardAccessible::ItemFor(const Key& key) const {
    if (const auto made = items_.find(key); made != items_.end())
        return QAccessible::accessibleInterface(made->second);
    QString announcement;
    if (key.first == Kind::Announcement) announcement = announcements_.at(key.second);
    auto* item = new BoardItemAccessible(board_, key, std::move(announcement));
    items_.emplace(key, QAccessible::registerAccessibleInterface(item));
    return item;
}

QAccessibleInterface* BoardAccessible::NewestAnnouncementItem() const {
    return announcements_.empty() ? nullptr : ItemFor({Kind::Announcement, announcements_.rbegin()->first});
}

bool BoardAccessible::Asked(const Key& key) const {
    const auto made = items_.find(key);
    return made != items_.end() &&
           static_cast<BoardItemAccessible*>(QAccessible::accessibleInterface(made->second))->asked();
}

void BoardAccessible::Raise(const Key& key, QAccessible::Event type) const {
    const Telling raising;
    QAccessibleEvent event(ItemFor(key), type);
    QAccessible::updateAccessibility(&event);
}

void BoardAccessible::Remove(const Key& key, bool tell) {
    const auto made = items_.find(key);
    if (made == items_.end()) return;  // nobody ever saw it
    if (tell) Raise(key, QAccessible::ObjectDestroyed);
    const Telling removing;
    static_cast<BoardItemAccessible*>(QAccessible::accessibleInterface(made->second))->MarkRemoved();
    QAccessible::deleteAccessibleInterface(made->second);
    items_.erase(made);
}

void BoardAccessible::accessibilityActiveChanged(bool active) {
    if (!active) return;
    announced_ = ShownNow(*board_);
    narration_.Restart();
}

std::vector<BoardAccessible::Change> BoardAccessible::TakeChanges() {
    std::map<Key, Texts> now = ShownNow(*board_);
    // A spinning die changes its face every frame: only the face it stops
    // on is told. So many events would crowd out the rest: a reader behind
    // on its queue drops what is not under its focus.
    if (board_->screen().dieButton.face == ButtonFace::Stop) now[{Kind::Die, 0}] = announced_.at({Kind::Die, 0});
    // Only what a reader asked about is told: items come and go for one
    // that listed the board's children, and texts change for one that read
    // them. The rest would only fill a reader's queue with events it reads
    // and throws away; on a busy machine Orca then drops what it has not
    // yet spoken.
    std::vector<Change> changes;
    for (const auto& [key, texts] : announced_)
        if (!now.contains(key) && items_.contains(key)) changes.push_back({QAccessible::ObjectDestroyed, key, {}});
    for (const auto& [key, texts] : now) {
        const auto before = announced_.find(key);
        if (before == announced_.end()) {
            if (childrenAsked_) changes.push_back({QAccessible::ObjectCreated, key, texts});
            continue;
        }
        if (!Asked(key)) continue;
        if (before->second.name != texts.name) changes.push_back({QAccessible::NameChanged, key, texts});
        if (before->second.description != texts.description)
            changes.push_back({QAccessible::DescriptionChanged, key, texts});
    }
    // What happened at once is told in one notification, a line each.
    std::vector<QString> told;
    if (const std::vector<QString> now = narration_.Take(board_->texts(), NowMs()); !now.empty())
        told.push_back(QStringList(now.begin(), now.end()).join(u'\n'));
    told.insert(told.end(), std::make_move_iterator(requested_.begin()), std::make_move_iterator(requested_.end()));
    requested_.clear();
    for (QString& text : told) {
        const int number = nextAnnouncement_++;
        announcements_.emplace(number, text);
        changes.push_back({QAccessible::ObjectShow, {Kind::Announcement, number}, {std::move(text), {}}});
    }
    // An old announcement is no child any more: it goes without a word.
    while (announcements_.size() > kKeptAnnouncements) {
        Remove({Kind::Announcement, announcements_.begin()->first}, false);
        announcements_.erase(announcements_.begin());
    }
    announced_ = std::move(now);
    return changes;
}

void BoardAccessible::WindowHasFocusBack() {
    awaitingWindow_ = false;
    if (QAccessible::isActive()) Announce();
}

void BoardAccessible::Announce() {
    if (awaitingWindow_) return;  // the changes wait, untaken
    for (const Change& change : TakeChanges()) {
        if (change.type == QAccessible::ObjectDestroyed)
            Remove(change.key, true);
        else
            Raise(change.key, change.type);
    }
}

}  // namespace masu::ui
