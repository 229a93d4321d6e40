// A window's end of a hosted game: the link to the host, the host's screen
// model as its messages leave it, and what this window shows of it. The
// window shows screen() as it shows a game of its own, and its die button
// sends a press for this window's seat alone.
#pragma once

#include "engine/Ports.h"
#include "engine/Screen.h"
#include "engine/Wording.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebSocket>

#include <optional>
#include <string>

namespace masu::net {

// An invitation "ws://HOST:PORT/CODE" (or wss:// through a proxy that adds
// TLS): where the host is and the room's code.
struct Invitation {
    QUrl url;
    std::string room;
};
// None for anything else.
std::optional<Invitation> ReadInvitation(const QString& text);

class Joined : public QObject {
    Q_OBJECT
public:
    // `speaker` plays the host's sounds; the notes to the player come from
    // `texts`. Both must outlive this.
    Joined(Speaker& speaker, const Texts& texts, QObject* parent = nullptr);
    ~Joined() override;

    // Opens the link and asks for `seat` (none: the first free one).
    void Open(const Invitation& invitation, std::optional<int> seat);

    // What the window shows: the host's screen, with the window's own menus
    // (no new game, no stop, no speed of its own; quit and sound are its
    // own) and a die button that is enabled only on this seat's turn.
    const Screen& screen() const { return shown_; }
    std::optional<int> seat() const { return seat_; }
    // The host's screen as its messages left it, whose turn it is there, and
    // the count of screens the host has sent.
    const Screen& hostScreen() const { return mirrored_; }
    int player() const { return player_; }
    std::int64_t seq() const { return seq_; }
    bool linked() const { return !note_; }

    // The die button: sent as this seat's press when it is enabled, once a
    // screen from the host.
    void PressDieButton();
    // The window's own sound switch.
    void SwitchSound();

Q_SIGNALS:
    void Changed();                     // screen() changed
    void Lost(const QString& note);     // the link ended; `note` tells the player why
    void Told(const QString& notice);   // the host tells every player of the room `notice`

private:
    void Receive(const QString& text);
    void Show();
    void End(const char* note, Fields fields = {});

    Speaker& speaker_;
    const Texts& texts_;
    QWebSocket socket_;
    std::string room_;
    std::optional<int> asked_;
    std::optional<int> seat_;
    Screen mirrored_;  // the host's, as its messages left it
    int player_ = -1;  // whose turn it is on the host
    std::int64_t seq_ = 0;
    std::optional<std::int64_t> pressedAt_;  // the screen the last press was sent on
    Screen shown_;
    bool sound_ = true;
    std::optional<std::string> note_;  // once the link has ended
};

}  // namespace masu::net
