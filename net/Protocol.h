// The messages between a hosted game and the windows joined to it, one JSON
// object a WebSocket text message, each carrying the version of the format.
// The host sends the screen model whole once and then what changed of it; a
// joined window sends only its seat's presses of the die button. Everything
// read is checked strictly (size, members, types, ranges) before it is
// used: a message that fails any check is refused whole. README.md
// describes the format for other clients.
#pragma once

#include "engine/Screen.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace masu::net {

inline constexpr int kProtocolVersion = 1;

// The longest message each side reads; anything longer is refused unread.
// A whole screen of the longest track is about 6 KiB.
inline constexpr qsizetype kLongestClientMessage = 1024;
inline constexpr qsizetype kLongestHostMessage = 256 * 1024;

// Why a host turns a peer away, as the "code" of its error message.
enum class Refusal { Version, Malformed, Room, Seat, Flood, Full };

// One message, as read or to be sent. Only the members of its kind count.
struct Message {
    enum class Kind { Join, Press, Welcome, Screen, Delta, Error, Notice };
    Kind kind = Kind::Error;
    std::string room;            // Join: the room code
    std::optional<int> seat;     // Join: the seat asked for (none: any); Welcome: the seat given
    ButtonFace face = ButtonFace::Roll;  // Press: the face the player pressed
    std::int64_t seq = 0;        // Screen, Delta: the host's count of screens sent
    masu::Screen screen;         // Screen, Delta: the model after the message
    int player = -1;             // Screen, Delta: the seat whose turn it is; -1 outside a game
    std::vector<int> sounds;     // Screen, Delta: sounds the host played since the last
    Refusal refusal = Refusal::Malformed;  // Error
    std::string text;            // Error: what went wrong, for people; Notice: what to tell every player
};

// What reading a message gave: the message, or why it was refused. A peer
// that speaks another version is told apart, with the version it speaks.
struct Read {
    std::optional<Message> message;
    std::string error;                   // empty when read
    std::optional<std::int64_t> version;  // set when the version differs
};

// A join or press from a joined window.
Read ReadClientMessage(const QByteArray& text);
// A message from the host. A delta applies to `mirrored`, the screen as the
// previous messages left it; the message read holds the whole screen after it.
Read ReadHostMessage(const QByteArray& text, const masu::Screen& mirrored);

QByteArray JoinMessage(const std::string& room, std::optional<int> seat);
QByteArray PressMessage(ButtonFace face);
QByteArray WelcomeMessage(int seat);
QByteArray ErrorMessage(Refusal refusal, const std::string& text);
// What every player is told of the room, in the host's language.
QByteArray NoticeMessage(const std::string& text);
// The whole screen, for a window that has just joined.
QByteArray ScreenMessage(std::int64_t seq, const masu::Screen& screen, int player, const std::vector<int>& sounds);
// What changed from `before` to `after`; none when nothing did, the turn
// stayed with `player` and no sound was played.
std::optional<QByteArray> DeltaMessage(std::int64_t seq, const masu::Screen& before, const masu::Screen& after,
                                       int playerBefore, int player, const std::vector<int>& sounds);

// The name of a refusal's code in messages ("version", "room", ...).
const char* RefusalCode(Refusal refusal);

}  // namespace masu::net
