// A window's end of a hosted game: the host's screen model as its messages
// leave it, and what this window shows of it. The window shows screen() as
// it shows a game of its own, and its die button presses for the seats
// played at this window alone. A joined window reaches the host over the
// network; the window that hosts mirrors its own room through the same
// messages (net/HostedHere.h).
#pragma once

#include "engine/Ports.h"
#include "engine/Screen.h"
#include "engine/Wording.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebSocket>

#include <memory>
#include <optional>
#include <string>

namespace masu::net {

struct Message;

// An invitation "ws://HOST:PORT/CODE" (or wss:// through a proxy that adds
// TLS): where the host is and the room's code.
struct Invitation {
    QUrl url;
    std::string room;
};
// None for anything else.
std::optional<Invitation> ReadInvitation(const QString& text);

class Mirror : public QObject {
    Q_OBJECT
public:
    // What the window shows: the host's screen, with the window's own menus
    // and a die button that is enabled only on the turn of a seat played here.
    const Screen& screen() const { return shown_; }
    // The host's screen as its messages left it, whose turn it is there, and
    // the count of screens the host has sent.
    const Screen& hostScreen() const { return mirrored_; }
    int player() const { return player_; }
    std::int64_t seq() const { return seq_; }
    bool linked() const { return !note_; }
    // Whether the player of `seat` sits at this window.
    virtual bool PlaysHere(int seat) const = 0;

    // The die button: a press for the seat whose turn it is, when it is
    // enabled, once a screen from the host.
    void PressDieButton();
    // The window's own sound switch.
    void SwitchSound();

    // Writes the game's log to `path` from now on: every message of the
    // host's screen, one a line, as the host sent it. The window that hosts
    // and every window that joined before the game began write the same
    // bytes. An error message, or empty when the file is open.
    std::string LogTo(const QString& path);

Q_SIGNALS:
    void Changed();                     // screen() changed
    void Lost(const QString& note);     // the link ended; `note` tells the player why
    void Told(const QString& notice);   // the host tells every player of the room `notice`

protected:
    // `speaker` plays the host's sounds; the notes to the player come from
    // `texts`. Both must outlive this. `menus` are the Game menu's items
    // while the link lasts; once it ends only a new game and quit are left.
    Mirror(Speaker& speaker, const Texts& texts, std::array<bool, kGameMenuItems> menus, QObject* parent);

    // A screen or delta from the host, as `sent` and read: mirrored, its
    // sounds played, logged.
    void Take(const QByteArray& sent, const Message& message);
    // Ends the link, telling the player `note`.
    void End(const char* note, Fields fields = {});
    const Texts& texts() const { return texts_; }

private:
    virtual void Send(ButtonFace face) = 0;
    virtual void Close() = 0;
    void Show();

    Speaker& speaker_;
    const Texts& texts_;
    std::array<bool, kGameMenuItems> menus_;
    Screen mirrored_;  // the host's, as its messages left it
    int player_ = -1;  // whose turn it is on the host
    std::int64_t seq_ = 0;
    std::optional<std::int64_t> pressedAt_;  // the screen the last press was sent on
    Screen shown_;
    bool sound_ = true;
    std::optional<std::string> note_;  // once the link has ended
    std::unique_ptr<QFile> log_;
};

// A window joined to a host over the network.
class Joined final : public Mirror {
    Q_OBJECT
public:
    Joined(Speaker& speaker, const Texts& texts, QObject* parent = nullptr);
    ~Joined() override;

    // Opens the link and asks for `seat` (none: the first free one).
    void Open(const Invitation& invitation, std::optional<int> seat);
    std::optional<int> seat() const { return seat_; }
    bool PlaysHere(int seat) const override { return seat_ == seat; }

private:
    void Receive(const QString& text);
    void Send(ButtonFace face) override;
    void Close() override { socket_.abort(); }

    QWebSocket socket_;
    std::string room_;
    std::optional<int> asked_;
    std::optional<int> seat_;
};

}  // namespace masu::net
