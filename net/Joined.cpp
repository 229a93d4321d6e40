/*
 * Keeps a window's copy of the host's screen and derives from it what the window shows. In a
 * joined window a text from the socket passes through Receive, which checks it against the state
 * of the link, and then Take, which stores it and has Show rebuild the shown screen. A press goes
 * the other way, through Send. The first call of End settles the note to the player, and from then
 * on the link counts as gone.
 */
#include "net/Joined.h"

#include "net/Protocol.h"

#include <algorithm>

namespace masu::net {
namespace {

// What the player of a joined window is told when the link ends.
constexpr const char* kHostLost = Listed("network", "ホストとの接続が切れました。");
constexpr const char* kCannotReach = Listed("network", "ホストに接続できません。");
constexpr const char* kOtherVersion =
    Listed("network", "ホストとこのウィンドウで通信の版が違います(ホスト: {host}、このウィンドウ: {own})。");
constexpr const char* kUnreadable = Listed("network", "ホストから読めない通信が届きました。");
constexpr const char* kWrongRoom = Listed("network", "招待のルームコードが違います。");
constexpr const char* kSeatTaken = Listed("network", "その席には座れません。");
constexpr const char* kRefused = Listed("network", "ホストに接続を断られました。");

bool IsCodeCharacter(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'); }

}  // namespace

std::optional<Invitation> ReadInvitation(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // The path without its slash: "/ab12" gives "ab12", and "/ab/12" fails below, as a slash is no
    // code character.
    const QString code = url.path().mid(1);
    // QUrl gives port -1 when the text names none, so a port must be written out.
    if (!url.isValid() || (url.scheme() != u"ws" && url.scheme() != u"wss") || url.host().isEmpty() ||
        url.port() <= 0 || !url.path().startsWith(u'/') || code.isEmpty() || code.size() > 64 ||
        !std::all_of(code.begin(), code.end(), IsCodeCharacter) || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty())
        return std::nullopt;
    return Invitation{url, code.toStdString()};
}

Mirror::Mirror(Speaker& speaker, const Texts& texts, std::array<bool, kGameMenuItems> menus, QObject* parent)
    : QObject(parent), speaker_(speaker), texts_(texts), menus_(menus) {
    // PlaysHere is still pure virtual here. Show does not reach it, because player_ is -1 and the
    // test before it fails.
    Show();
}

std::string Mirror::LogTo(const QString& path) {
    auto log = std::make_unique<QFile>(path);
    if (!log->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return "cannot write the log " + path.toStdString() + ": " + log->errorString().toStdString();
    log_ = std::move(log);
    return {};
}

void Mirror::Take(const QByteArray& sent, const Message& message) {
    if (log_) {
        log_->write(sent + '\n');
        log_->flush();
    }
    mirrored_ = message.screen;
    player_ = message.player;
    seq_ = message.seq;
    // Shown before the sounds play, so Changed is out by the time the first one is heard.
    Show();
    for (const int id : message.sounds)
        if (sound_) speaker_.PlaySound(id);
}

void Mirror::Show() {
    shown_ = mirrored_;
    // The host alone starts and stops its game and sets its speed; once the
    // link has ended the window may begin a game of its own.
    shown_.menus.game = note_ ? std::array<bool, kGameMenuItems>{true, false, false, true, true} : menus_;
    shown_.menus.soundChecked = sound_;
    shown_.dieButton.enabled = !note_ && player_ >= 0 && PlaysHere(player_) && mirrored_.dieButton.enabled;
    if (note_) shown_.messageLine = *note_;
    Q_EMIT Changed();
}

void Mirror::PressDieButton() {
    // One press a screen: a held key repeats faster than the host answers,
    // and the host takes a press only for the face it shows.
    if (!shown_.dieButton.enabled || pressedAt_ == seq_) return;
    pressedAt_ = seq_;
    Send(shown_.dieButton.face);
}

void Mirror::SwitchSound() {
    sound_ = !sound_;
    Show();
}

void Mirror::End(const char* note, Fields fields) {
    // The first reason stands: closing the socket may raise disconnected, which calls End again,
    // and that must not replace the note. So note_ is set before Close.
    if (note_) return;
    note_ = Translated(texts_, "network", note, fields).text;
    Close();
    Show();
    Q_EMIT Lost(QString::fromStdString(*note_));
}

Joined::Joined(Speaker& speaker, const Texts& texts, QObject* parent)
    : Mirror(speaker, texts, {false, false, false, true, true}, parent) {
    // Both limits are needed, as one message may arrive in several frames.
    socket_.setMaxAllowedIncomingMessageSize(kLongestHostMessage);
    socket_.setMaxAllowedIncomingFrameSize(kLongestHostMessage);
    // The join request can go out only once the socket is connected, so Open stores the room and
    // the seat before it opens the link.
    connect(&socket_, &QWebSocket::connected, this,
            [this] { socket_.sendTextMessage(QString::fromUtf8(JoinMessage(room_, asked_))); });
    connect(&socket_, &QWebSocket::textMessageReceived, this, &Joined::Receive);
    connect(&socket_, &QWebSocket::binaryMessageReceived, this, [this] { End(kUnreadable); });
    // Without a seat the host never welcomed this window, so even a link that opened and then
    // dropped counts as not reached.
    connect(&socket_, &QWebSocket::disconnected, this, [this] { End(seat_ ? kHostLost : kCannotReach); });
}

// The link closes with the socket, after the members it would tell.
Joined::~Joined() { socket_.disconnect(this); }

void Joined::Open(const Invitation& invitation, std::optional<int> seat) {
    room_ = invitation.room;
    asked_ = seat;
    socket_.open(invitation.url);
}

void Joined::Send(ButtonFace face) { socket_.sendTextMessage(QString::fromUtf8(PressMessage(face))); }

void Joined::Receive(const QString& text) {
    // A message still delivered after the end must not change the screen under the note.
    if (!linked()) return;
    const QByteArray sent = text.toUtf8();
    // A delta builds on the host's own screen, not on screen(), whose menus, die button and
    // message line may differ.
    const Read read = ReadHostMessage(sent, hostScreen());
    if (read.version) {
        return End(kOtherVersion, {{"host", std::to_string(*read.version)}, {"own", std::to_string(kProtocolVersion)}});
    }
    if (!read.message) return End(kUnreadable);
    const Message& message = *read.message;
    switch (message.kind) {
    case Message::Kind::Welcome:
        // The host welcomes once and before anything but an error: a second welcome, or a screen
        // or notice ahead of the first, ends the link.
        if (seat_) return End(kUnreadable);
        seat_ = message.seat;
        return;
    case Message::Kind::Screen:
    case Message::Kind::Delta:
        if (!seat_) return End(kUnreadable);
        return Take(sent, message);
    case Message::Kind::Notice:
        if (!seat_) return End(kUnreadable);
        Q_EMIT Told(QString::fromStdString(message.text));
        return;
    case Message::Kind::Error:
        if (message.refusal == Refusal::Version) {
            // An error message carries no version number of the host, so a question mark stands in
            // for it.
            return End(kOtherVersion, {{"host", "?"}, {"own", std::to_string(kProtocolVersion)}});
        }
        return End(message.refusal == Refusal::Room ? kWrongRoom : message.refusal == Refusal::Seat ? kSeatTaken : kRefused);
    default:
        return End(kUnreadable);
    }
}

}  // namespace masu::net
