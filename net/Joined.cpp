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
    const QUrl url(text, QUrl::StrictMode);
    const QString code = url.path().mid(1);
    if (!url.isValid() || (url.scheme() != u"ws" && url.scheme() != u"wss") || url.host().isEmpty() ||
        url.port() <= 0 || !url.path().startsWith(u'/') || code.isEmpty() || code.size() > 64 ||
        !std::all_of(code.begin(), code.end(), IsCodeCharacter) || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty())
        return std::nullopt;
    return Invitation{url, code.toStdString()};
}

Joined::Joined(Speaker& speaker, const Texts& texts, QObject* parent)
    : QObject(parent), speaker_(speaker), texts_(texts) {
    socket_.setMaxAllowedIncomingMessageSize(kLongestHostMessage);
    socket_.setMaxAllowedIncomingFrameSize(kLongestHostMessage);
    connect(&socket_, &QWebSocket::connected, this,
            [this] { socket_.sendTextMessage(QString::fromUtf8(JoinMessage(room_, asked_))); });
    connect(&socket_, &QWebSocket::textMessageReceived, this, &Joined::Receive);
    connect(&socket_, &QWebSocket::binaryMessageReceived, this, [this] { End(kUnreadable); });
    connect(&socket_, &QWebSocket::disconnected, this, [this] { End(seat_ ? kHostLost : kCannotReach); });
    Show();
}

// The link closes with the socket, after the members it would tell.
Joined::~Joined() { socket_.disconnect(this); }

void Joined::Open(const Invitation& invitation, std::optional<int> seat) {
    room_ = invitation.room;
    asked_ = seat;
    socket_.open(invitation.url);
}

void Joined::Receive(const QString& text) {
    if (note_) return;
    const Read read = ReadHostMessage(text.toUtf8(), mirrored_);
    if (read.version) {
        return End(kOtherVersion, {{"host", std::to_string(*read.version)}, {"own", std::to_string(kProtocolVersion)}});
    }
    if (!read.message) return End(kUnreadable);
    const Message& message = *read.message;
    switch (message.kind) {
    case Message::Kind::Welcome:
        if (seat_) return End(kUnreadable);
        seat_ = message.seat;
        return;
    case Message::Kind::Screen:
    case Message::Kind::Delta:
        if (!seat_) return End(kUnreadable);
        mirrored_ = message.screen;
        player_ = message.player;
        seq_ = message.seq;
        Show();
        for (const int id : message.sounds)
            if (sound_) speaker_.PlaySound(id);
        return;
    case Message::Kind::Notice:
        if (!seat_) return End(kUnreadable);
        Q_EMIT Told(QString::fromStdString(message.text));
        return;
    case Message::Kind::Error:
        if (message.refusal == Refusal::Version) {
            return End(kOtherVersion, {{"host", "?"}, {"own", std::to_string(kProtocolVersion)}});
        }
        return End(message.refusal == Refusal::Room ? kWrongRoom : message.refusal == Refusal::Seat ? kSeatTaken : kRefused);
    default:
        return End(kUnreadable);
    }
}

void Joined::Show() {
    shown_ = mirrored_;
    // The host alone starts and stops its game and sets its speed.
    shown_.menus.game = {false, false, false, true, true};
    shown_.menus.soundChecked = sound_;
    shown_.dieButton.enabled = !note_ && seat_ && player_ == *seat_ && mirrored_.dieButton.enabled;
    if (note_) shown_.messageLine = *note_;
    Q_EMIT Changed();
}

void Joined::PressDieButton() {
    // One press a screen: a held key repeats faster than the host answers,
    // and the host takes a press only for the face it shows.
    if (!shown_.dieButton.enabled || pressedAt_ == seq_) return;
    pressedAt_ = seq_;
    socket_.sendTextMessage(QString::fromUtf8(PressMessage(shown_.dieButton.face)));
}

void Joined::SwitchSound() {
    sound_ = !sound_;
    Show();
}

void Joined::End(const char* note, Fields fields) {
    if (note_) return;
    note_ = Translated(texts_, "network", note, fields).text;
    socket_.abort();
    Show();
    Q_EMIT Lost(QString::fromStdString(*note_));
}

}  // namespace masu::net
