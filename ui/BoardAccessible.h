// The painted board as screen readers see it: one accessible child for each
// thing a player reads on it (every square in track order, every panel, the
// message line, the info box, the step counter, the die and every piece in
// play), with the texts as they are painted. Changes are announced after
// each Sync() of the board, and only while an assistive tool listens.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace masu::ui {

class BoardWidget;

// Lets Qt give every board its accessible interface. Safe to call often.
void InstallBoardAccessibility();

// Tells listening assistive tools what changed on the board since the last
// call: texts that changed, squares, panels and pieces that came or went.
// Does nothing while none listens.
void AnnounceBoardChanges(BoardWidget& board);

class BoardAccessible final : public QAccessibleWidget, public QAccessible::ActivationObserver {
public:
    // What a child stands for: its kind and, for squares, panels and pieces,
    // its index in the game.
    enum class Kind { Square, Panel, Message, Info, Counter, Die, Piece };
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
    // (NameChanged, DescriptionChanged), with its texts now.
    struct Change {
        QAccessible::Event type;
        Key key;
        Texts texts;
    };
    // The differences, the items gone first, then the others in the order of
    // the children; the board is then taken as told.
    std::vector<Change> TakeChanges();
    // Raises an event for every difference.
    void Announce();

    // A reader that starts listening takes the board as it finds it: what
    // changed while nobody listened is not announced.
    void accessibilityActiveChanged(bool active) override;

private:
    int ItemCount() const;
    // The key of item `index` (0 <= index < ItemCount()).
    Key KeyAt(int index) const;
    // The child for a key, made on first use.
    QAccessibleInterface* ItemFor(const Key& key) const;
    void Raise(const Key& key, QAccessible::Event type) const;
    void Remove(const Key& key);

    BoardWidget* board_;
    mutable std::map<Key, QAccessible::Id> items_;  // children made so far
    std::map<Key, Texts> announced_;                 // what listeners were last told
};

}  // namespace masu::ui
