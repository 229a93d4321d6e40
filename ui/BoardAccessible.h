// The painted board as screen readers see it: one accessible child for each
// thing a player reads on it (every square in track order, every panel, the
// message line, the info box, the step counter, the die and every piece in
// play), with the texts as they are painted. Changes are announced after
// each Sync() of the board, and only while an assistive tool listens.
//
// What a player is told as it happens (see Narration: each turn as it goes)
// comes as a notification, what happened at once in one, a line each: a
// child of the message line (a status line), shown once. Screen readers such as Orca
// speak a notification as it shows, wherever the focus is (one in a status
// line without its role), while they keep quiet about labels that change
// away from the focus.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "ui/Narration.h"

namespace masu::ui {

class BoardWidget;

// The clock by which the boards reckon how far behind a screen reader's
// speech is (milliseconds); empty for the steady clock. For tests.
void SetSpeechClock(std::function<std::int64_t()> nowMs);

// Lets Qt give every board its accessible interface. Safe to call often.
void InstallBoardAccessibility();

// Tells a listening screen reader the whole board at once (Narration::Board),
// as a notification; does nothing while none listens.
void TellWholeBoard(BoardWidget& board);

// Tells listening assistive tools what changed on the board since the last
// call: texts that changed, squares, panels and pieces that came or went.
// Does nothing while none listens.
void AnnounceBoardChanges(BoardWidget& board);

class BoardAccessible final : public QAccessibleWidget, public QAccessible::ActivationObserver {
public:
    // What a child stands for: its kind and, for squares, panels and pieces,
    // its index in the game.
    // Announcement children are numbered in the order they were shown.
    enum class Kind { Square, Panel, Message, Info, Counter, Die, Piece, Announcement };
    using Key = std::pair<Kind, int>;
    struct Texts {
        QString name, description;
        friend bool operator==(const Texts&, const Texts&) = default;
    };

    explicit BoardAccessible(BoardWidget* board);
    ~BoardAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // A difference between what listeners were last told and the board now:
    // an item came (ObjectCreated), went (ObjectDestroyed) or reads anew
    // (NameChanged, DescriptionChanged), with its texts now; or a new
    // message or die result is to be told (ObjectShow, an announcement).
    struct Change {
        QAccessible::Event type;
        Key key;
        Texts texts;
    };
    // The differences, the items gone first, then the others in the order of
    // the children, then the announcements; the board is then taken as told.
    std::vector<Change> TakeChanges();
    // Raises an event for every difference; while another window of the
    // game has the focus, nothing, until the board's window has it back.
    void Announce();
    // Adds a notification of its own, shown with the next Announce().
    void AddAnnouncement(QString text);
    // Tells what waited for the board's window to have the focus back.
    void WindowHasFocusBack();
    bool awaitingWindow() const { return awaitingWindow_; }

    // A reader that starts listening takes the board as it finds it: what
    // changed while nobody listened is not announced.
    void accessibilityActiveChanged(bool active) override;

    // The child for a key, made on first use.
    QAccessibleInterface* ItemFor(const Key& key) const;
    // The message line's one child: the newest announcement; null if none.
    QAccessibleInterface* NewestAnnouncementItem() const;

private:
    int ItemCount() const;
    // The key of item `index` (0 <= index < ItemCount()).
    Key KeyAt(int index) const;
    void Raise(const Key& key, QAccessible::Event type) const;
    // Whether a reader has read the item's texts.
    bool Asked(const Key& key) const;
    // A reader that lists the board's children is told when they change.
    void NoteChildrenAsked() const;
    // Deletes the item of a key, if made; tell raises ObjectDestroyed first.
    void Remove(const Key& key, bool tell);

    BoardWidget* board_;
    mutable std::map<Key, QAccessible::Id> items_;  // children made so far
    std::map<Key, Texts> announced_;                 // what listeners were last told
    Narration narration_;                            // what is told as it happens
    std::vector<QString> requested_;                 // told on request, with the next changes
    // The last few announcements by number. Only the newest is a child; the
    // older ones stay readable a while for a reader still catching up.
    std::map<int, QString> announcements_;
    int nextAnnouncement_ = 0;
    mutable bool childrenAsked_ = false;  // a reader has listed the children
    bool awaitingWindow_ = false;         // another window of the game has the focus
    QMetaObject::Connection focusFollower_;
};

}  // namespace masu::ui
