/*
 * Turns the game's messages into compact JSON and back, checking each value on the way in. Small
 * codecs for texts, numbers and flags are combined into codecs for records and lists, and one
 * table of the screen's members serves writing and reading, whole screens and deltas alike. A
 * message read goes through its length, its JSON, its version, its type and its set of members
 * before its values are taken; the first failure ends the reading with an error and no message.
 * Limits are enforced by the reader alone, so a writer that exceeds them has its message refused
 * at the other end.
 */
#include "net/Protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <functional>
#include <set>

namespace masu::net {
namespace {

// Longest texts a screen holds: a message line of a long name is a few
// hundred bytes; a player's name is cut by the setup dialog far below this.
constexpr int kLongestText = 2048;
// A message with 64 sounds is read, one with 65 is refused whole.
constexpr int kMostSoundsAMessage = 64;
// A text names a few players; a stop of everyone's moves, some more.
constexpr int kMostNamesAText = 64;
// The same bound as ReadInvitation puts on a code, so a code that passes there fits here too.
constexpr int kLongestRoomCode = 64;
constexpr double kFarthestPlace = 100000;  // pixels, either way

// How one type goes to JSON and is read back; `take` answers an error, or
// empty when the value was good and is stored.
template <class V>
struct Codec {
    std::function<QJsonValue(const V&)> put;
    // The codecs built here leave the target as it was when they answer an error.
    std::function<std::string(V&, const QJsonValue&)> take;
};

Codec<std::string> TextCodec(int longest = kLongestText) {
    return {[](const std::string& text) { return QJsonValue(QString::fromStdString(text)); },
            [longest](std::string& into, const QJsonValue& value) -> std::string {
                if (!value.isString()) return "a text was expected";
                std::string text = value.toString().toStdString();
                // Counted in UTF-8 bytes, not characters: at three bytes a kana, 2048 bytes hold
                // 682 of them.
                if (static_cast<int>(text.size()) > longest) return "a text is too long";
                into = std::move(text);
                return {};
            }};
}

// A number in [low, high]; whole ones only unless `fractions`.
template <class N>
Codec<N> NumberCodec(double low, double high, bool fractions = false) {
    return {[](const N& n) {
                // Whole numbers are written as integers, which keeps a count such as seq free of a
                // fraction or an exponent.
                if constexpr (std::is_integral_v<N>) return QJsonValue(static_cast<qint64>(n));
                else return QJsonValue(static_cast<double>(n));
            },
            [=](N& into, const QJsonValue& value) -> std::string {
                if (!value.isDouble()) return "a number was expected";
                const double n = value.toDouble();
                // NaN compares false with both bounds, so it needs the test of its own. The range
                // must hold before the cast below, since casting a double that does not fit the
                // target type is undefined.
                if (!std::isfinite(n) || n < low || n > high) return "a number is out of range";
                // A whole number may be written with a fraction of zero: 3.0 passes as 3, while
                // 3.5 is refused.
                if (!fractions && n != std::floor(n)) return "a whole number was expected";
                into = static_cast<N>(n);
                return {};
            }};
}

Codec<bool> FlagCodec() {
    return {[](const bool& flag) { return QJsonValue(flag); },
            [](bool& into, const QJsonValue& value) -> std::string {
                if (!value.isBool()) return "true or false was expected";
                into = value.toBool();
                return {};
            }};
}

// A fixed number of items, as a JSON array.
template <class V, std::size_t N>
Codec<std::array<V, N>> ArrayCodec(Codec<V> item) {
    return {[item](const std::array<V, N>& items) {
                QJsonArray array;
                for (const V& v : items) array.append(item.put(v));
                return QJsonValue(array);
            },
            [item](std::array<V, N>& into, const QJsonValue& value) -> std::string {
                if (!value.isArray() || value.toArray().size() != static_cast<qsizetype>(N))
                    return "an array of " + std::to_string(N) + " was expected";
                const QJsonArray array = value.toArray();
                // Items are read into a copy, so an error at the third item does not leave the
                // first two changed in the target.
                std::array<V, N> read = into;
                for (std::size_t i = 0; i < N; ++i)
                    if (std::string error = item.take(read[i], array[static_cast<qsizetype>(i)]); !error.empty()) return error;
                into = read;
                return {};
            }};
}

// A text of the board with where each player's name lies in it, as
// {"text": "...", "names": [[at, size], ...]}: byte positions, in order,
// none overlapping the next, all inside the text.
Codec<Sentence> SentenceCodec() {
    const Codec<std::string> text = TextCodec();
    // Position and size are both 0 to 2048, so neither turns huge when cast to an unsigned type
    // below, and their sum cannot overflow.
    const auto span = ArrayCodec<int, 2>(NumberCodec<int>(0, kLongestText));
    return {[text, span](const Sentence& sentence) {
                QJsonArray names;
                for (const NameSpan& name : sentence.names)
                    names.append(span.put({static_cast<int>(name.at), static_cast<int>(name.size)}));
                return QJsonValue(QJsonObject{{"text", text.put(sentence.text)}, {"names", names}});
            },
            [text, span](Sentence& into, const QJsonValue& value) -> std::string {
                const QJsonObject object = value.toObject();
                if (!value.isObject() || object.size() != 2 || !object.contains("text") || !object.contains("names"))
                    return "a text with its names ({\"text\", \"names\"}) was expected";
                Sentence read;
                if (std::string error = text.take(read.text, object["text"]); !error.empty()) return error;
                const QJsonValue names = object["names"];
                if (!names.isArray() || names.toArray().size() > kMostNamesAText)
                    return "the names of a text are an array of at most " + std::to_string(kMostNamesAText);
                // In a text of 10 bytes, the names [0, 3] and [3, 2] move this from 0 to 3 to 5,
                // as names may touch. A name [2, 2] after the first is refused because 2 is below
                // 3, and [8, 3] because it would end at 11.
                std::size_t free = 0;  // where the next name may begin
                for (const QJsonValue& each : names.toArray()) {
                    std::array<int, 2> at{};
                    if (std::string error = span.take(at, each); !error.empty()) return "a name's place: " + error;
                    const auto begin = static_cast<std::size_t>(at[0]), size = static_cast<std::size_t>(at[1]);
                    if (begin < free || begin + size > read.text.size()) return "a name lies outside its text";
                    read.names.push_back({begin, size});
                    free = begin + size;
                }
                into = std::move(read);
                return {};
            }};
}

Codec<Color> ColorCodec() {
    // Going through int with a range of 0 to 255 refuses a channel such as 256, which would become
    // 0 if it were cast to a byte unchecked.
    const auto channels = ArrayCodec<int, 3>(NumberCodec<int>(0, 255));
    return {[channels](const Color& c) { return channels.put({c.r, c.g, c.b}); },
            [channels](Color& into, const QJsonValue& value) -> std::string {
                std::array<int, 3> rgb{};
                if (std::string error = channels.take(rgb, value); !error.empty()) return "a colour: " + error;
                into = {static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                        static_cast<std::uint8_t>(rgb[2])};
                return {};
            }};
}

// A name's position is the number of its ButtonFace, used for writing and reading alike, so the
// order must follow that enum and the loop in FaceCodec must cover each entry.
constexpr const char* kFaceNames[] = {"roll", "stop", "ok"};

Codec<ButtonFace> FaceCodec() {
    return {[](const ButtonFace& face) { return QJsonValue(QString::fromLatin1(kFaceNames[static_cast<int>(face)])); },
            [](ButtonFace& into, const QJsonValue& value) -> std::string {
                for (int i = 0; i < 3; ++i) {
                    if (value.isString() && value.toString() == QLatin1String(kFaceNames[i])) {
                        into = static_cast<ButtonFace>(i);
                        return {};
                    }
                }
                return "a face of the die button (roll, stop or ok) was expected";
            }};
}

// One member of a record: put answers its value, or none when `before`
// (when given) already holds it; take reads it into the record.
template <class T>
struct Member {
    const char* name;
    // A null `before` asks for the value unconditionally, which is how a whole record is written.
    std::function<std::optional<QJsonValue>(const T* before, const T& after)> put;
    std::function<std::string(T&, const QJsonValue&)> take;
};

template <class T, class V>
Member<T> Plain(const char* name, V T::*field, Codec<V> codec) {
    return {name,
            [=](const T* before, const T& after) -> std::optional<QJsonValue> {
                // Compared and sent as one value: when only `enabled` of the die button changes,
                // the delta still carries its caption and face too.
                if (before && (*before).*field == after.*field) return std::nullopt;
                return codec.put(after.*field);
            },
            [=](T& into, const QJsonValue& value) { return codec.take(into.*field, value); }};
}

// The members of a record that `before` does not hold already (all without
// `before`), as a JSON object.
template <class T>
QJsonObject PutMembers(const std::vector<Member<T>>& members, const T* before, const T& after) {
    QJsonObject object;
    for (const Member<T>& member : members)
        if (std::optional<QJsonValue> value = member.put(before, after)) object.insert(QLatin1String(member.name), *value);
    return object;
}

// Reads the members of `object` into `into`; every member must be one of
// `members`, and all of them must be there when `whole`.
template <class T>
std::string TakeMembers(const std::vector<Member<T>>& members, const QJsonObject& object, T& into, bool whole) {
    // Counts the members recognised, so that a stranger shows up as a difference in number: an
    // object of three with two recognised is refused. Members are stored as they are read, so
    // after an error `into` may be half changed; callers pass a copy or drop the result.
    qsizetype known = 0;
    for (const Member<T>& member : members) {
        const auto found = object.constFind(QLatin1String(member.name));
        if (found == object.constEnd()) {
            if (whole) return std::string("\"") + member.name + "\" is missing";
            // Outside a whole record a member left out means unchanged, so `into` keeps what it
            // has.
            continue;
        }
        ++known;
        if (std::string error = member.take(into, *found); !error.empty())
            return std::string("\"") + member.name + "\": " + error;
    }
    if (known != object.size()) return "an object has a member this version does not know";
    return {};
}

// A record as a JSON object with all its members.
template <class T>
Codec<T> RecordCodec(std::vector<Member<T>> members) {
    return {[members](const T& record) { return QJsonValue(PutMembers<T>(members, nullptr, record)); },
            [members](T& into, const QJsonValue& value) -> std::string {
                if (!value.isObject()) return "an object was expected";
                // TakeMembers may stop halfway, so it works on a copy that replaces the record
                // only when everything was good.
                T read = into;
                if (std::string error = TakeMembers(members, value.toObject(), read, true); !error.empty()) return error;
                into = std::move(read);
                return {};
            }};
}

// A list of items, as {"size": n, "set": [[index, item], ...]}: the list
// takes n items, each new one and each that differs from `before` given.
// Without `before` every item is given.
template <class T, class List, class Item = typename List::value_type>
Member<T> ListMember(const char* name, List T::*field, Codec<Item> item, std::size_t most) {
    // From [a, b, c] to [a, x, c, d] this gives size 4 and the entries [1, x] and [3, d]. From [a,
    // b, c] to [a, b] it gives size 2 and no entries, as the size alone drops the last item.
    const auto put = [=](const T* before, const T& after) -> std::optional<QJsonValue> {
        const List& now = after.*field;
        const List* was = before ? &((*before).*field) : nullptr;
        if (was && *was == now) return std::nullopt;
        QJsonArray set;
        for (std::size_t i = 0; i < now.size(); ++i) {
            // The bound on the old list comes first: an index past its end is a new item, with
            // nothing to compare it to.
            if (was && i < was->size() && (*was)[i] == now[i]) continue;
            set.append(QJsonArray{static_cast<qint64>(i), item.put(now[i])});
        }
        return QJsonObject{{QStringLiteral("size"), static_cast<qint64>(now.size())}, {QStringLiteral("set"), set}};
    };
    const auto take = [=](T& into, const QJsonValue& value) -> std::string {
        // On a value of another type toObject gives an empty object, so the lookups up to the
        // check below do no harm.
        const QJsonObject object = value.toObject();
        const QJsonValue size = object.value(QStringLiteral("size"));
        const QJsonValue set = object.value(QStringLiteral("set"));
        if (!value.isObject() || object.size() != 2 || !size.isDouble() || !set.isArray())
            return "a list as {\"size\", \"set\"} was expected";
        std::size_t count = 0;
        // Checked against `most` before the list is resized, so that a message cannot ask for a
        // huge allocation.
        if (NumberCodec<std::size_t>(0, static_cast<double>(most)).take(count, size).size())
            return "the size is out of range";
        List& list = into.*field;
        // Items below this index were in the list before and may be left out of "set"; those from
        // it on are new. It must be taken before the resize changes list.size().
        const std::size_t kept = std::min(list.size(), count);
        // A list that can be resized follows the size sent. One of fixed length, such as
        // std::array, accepts only its own length, so it never has new items.
        if constexpr (requires { list.resize(count); }) {
            list.resize(count);
        } else if (count != list.size()) {
            return "the size must be " + std::to_string(list.size());
        }
        std::vector<bool> given(count, false);
        for (const QJsonValue& pair : set.toArray()) {
            const QJsonArray entry = pair.toArray();
            std::size_t index = 0;
            // The highest index is count - 1. For an empty list that makes the range 0 to -1,
            // which no index meets, so any entry is refused.
            if (!pair.isArray() || entry.size() != 2 ||
                !NumberCodec<std::size_t>(0, static_cast<double>(count) - 1).take(index, entry[0]).empty())
                return "an entry of \"set\" must be [index below size, item]";
            // Refusing a repeat keeps the result independent of the order of the entries.
            if (given[index]) return "an item is given twice";
            given[index] = true;
            if (std::string error = item.take(list[index], entry[1]); !error.empty()) return error;
        }
        // When a list grows from 3 to 5, indexes 3 and 4 must both have been given; otherwise a
        // default item would pass for one the host sent.
        for (std::size_t i = kept; i < count; ++i)
            if (!given[i]) return "a new item is missing";
        return {};
    };
    return {name, put, take};
}

// A place on the board in whole pixels, and a piece's or marker's place on its way.
Codec<int> PlaceCodec() { return NumberCodec<int>(-kFarthestPlace, kFarthestPlace); }
Codec<float> WayCodec() { return NumberCodec<float>(-kFarthestPlace, kFarthestPlace, true); }

const Codec<SquareLabel>& SquareCodec() {
    // Built once, at first use, and shared by the messages after that. The names are part of the
    // protocol: the reader refuses a record with one missing or one it does not know, so both ends
    // must agree on them.
    static const Codec<SquareLabel> codec = RecordCodec<SquareLabel>({
        Plain("caption", &SquareLabel::caption, TextCodec()),
        Plain("tag", &SquareLabel::tag, TextCodec(16)),
        Plain("back", &SquareLabel::back, ColorCodec()),
        Plain("fontSize", &SquareLabel::fontSize, NumberCodec<double>(1, 100, true)),
        Plain("bold", &SquareLabel::bold, FlagCodec()),
        Plain("left", &SquareLabel::left, PlaceCodec()),
        Plain("top", &SquareLabel::top, PlaceCodec()),
        Plain("width", &SquareLabel::width, NumberCodec<int>(0, kFarthestPlace)),
        Plain("height", &SquareLabel::height, NumberCodec<int>(0, kFarthestPlace)),
        Plain("visible", &SquareLabel::visible, FlagCodec()),
    });
    return codec;
}

const Codec<PanelLabel>& PanelCodec() {
    static const Codec<PanelLabel> codec = RecordCodec<PanelLabel>({
        Plain("caption", &PanelLabel::caption, SentenceCodec()),
        Plain("back", &PanelLabel::back, ColorCodec()),
        Plain("left", &PanelLabel::left, PlaceCodec()),
        Plain("top", &PanelLabel::top, PlaceCodec()),
    });
    return codec;
}

const Codec<RestMarker>& MarkerCodec() {
    // Markers and pieces take fractions in their places, where squares and panels take whole
    // pixels only.
    static const Codec<RestMarker> codec = RecordCodec<RestMarker>({
        Plain("left", &RestMarker::left, WayCodec()),
        Plain("top", &RestMarker::top, WayCodec()),
        Plain("visible", &RestMarker::visible, FlagCodec()),
    });
    return codec;
}

const Codec<PieceImage>& PieceCodec() {
    // `square` may be -1 as well as an index; the top value, kLongestTrack, is the last index of a
    // squares list at its greatest size of kLongestTrack + 1.
    static const Codec<PieceImage> codec = RecordCodec<PieceImage>({
        Plain("left", &PieceImage::left, WayCodec()),
        Plain("top", &PieceImage::top, WayCodec()),
        Plain("visible", &PieceImage::visible, FlagCodec()),
        Plain("square", &PieceImage::square, NumberCodec<int>(-1, kLongestTrack)),
    });
    return codec;
}

// The screen's members; a delta holds those that changed.
const std::vector<Member<Screen>>& ScreenMembers() {
    // The one list behind whole screens and deltas. A field of Screen that has no entry here is
    // not sent: it keeps its default at the other end, and a change to it alone makes no delta. A
    // new entry changes what both ends must accept, as older readers refuse a member they do not
    // know.
    static const std::vector<Member<Screen>> members{
        Plain("windowBack", &Screen::windowBack, ColorCodec()),
        ListMember("squares", &Screen::squares, SquareCodec(), kLongestTrack + 1),
        ListMember("panels", &Screen::panels, PanelCodec(), kMaxPlayers),
        Plain("messageLine", &Screen::messageLine, SentenceCodec()),
        Plain("infoBox", &Screen::infoBox, SentenceCodec()),
        Plain("stepCounter", &Screen::stepCounter, TextCodec()),
        ListMember("restMarkers", &Screen::restMarkers, MarkerCodec(), kMaxPlayers),
        ListMember("pieces", &Screen::pieces, PieceCodec(), kMaxPlayers),
        Plain("die", &Screen::die, RecordCodec<DieSurface>({
            Plain("drawn", &DieSurface::drawn, FlagCodec()),
            Plain("face", &DieSurface::face, NumberCodec<int>(-100, 100)),
            Plain("pipColor", &DieSurface::pipColor, ColorCodec()),
        })),
        Plain("dieButton", &Screen::dieButton, RecordCodec<ButtonState>({
            Plain("caption", &ButtonState::caption, TextCodec()),
            Plain("face", &ButtonState::face, FaceCodec()),
            Plain("enabled", &ButtonState::enabled, FlagCodec()),
        })),
        Plain("menus", &Screen::menus, RecordCodec<MenuState>({
            Plain("game", &MenuState::game, ArrayCodec<bool, kGameMenuItems>(FlagCodec())),
            Plain("speedChecked", &MenuState::speedChecked, ArrayCodec<bool, kSpeedMenuItems>(FlagCodec())),
            Plain("soundChecked", &MenuState::soundChecked, FlagCodec()),
        })),
        Plain("timerInterval", &Screen::timerInterval, NumberCodec<int>(1, 10000)),
    };
    return members;
}

// The message's members besides "version" and "type", each required or not.
struct Shape {
    const char* type;
    Message::Kind kind;
    std::vector<const char*> required;
    std::vector<const char*> optional;
};

const std::vector<Shape>& Shapes() {
    // ReadMessage finds the type and checks the names of the members by these rows, then reads the
    // values in its switch, so a new kind needs a row here and a case there.
    static const std::vector<Shape> shapes{
        {"join", Message::Kind::Join, {"room"}, {"seat"}},
        {"press", Message::Kind::Press, {"face"}, {}},
        {"welcome", Message::Kind::Welcome, {"seat"}, {}},
        {"screen", Message::Kind::Screen, {"seq", "screen", "player", "sounds"}, {}},
        {"delta", Message::Kind::Delta, {"seq", "changes", "player", "sounds"}, {}},
        {"error", Message::Kind::Error, {"code", "text"}, {}},
        {"notice", Message::Kind::Notice, {"text"}, {}},
    };
    return shapes;
}

// A code's position is the number of its Refusal: RefusalCode looks it up by that number and
// ReadMessage casts the position back, so the order must follow the enum.
constexpr const char* kRefusalCodes[] = {"version", "malformed", "room", "seat", "flood", "full"};

QByteArray Envelope(const char* type, QJsonObject members) {
    // Version and type go into every message here, and ReadMessage counts on both when it adds up
    // the members.
    members.insert(QStringLiteral("version"), kProtocolVersion);
    members.insert(QStringLiteral("type"), QLatin1String(type));
    return QJsonDocument(members).toJson(QJsonDocument::Compact);
}

std::string TakeSounds(std::vector<int>& into, const QJsonValue& value) {
    if (!value.isArray() || value.toArray().size() > kMostSoundsAMessage) return "\"sounds\": too many or not an array";
    for (const QJsonValue& v : value.toArray()) {
        int id = 0;
        // Order and repeats are kept, so a sound listed twice is played twice.
        if (!NumberCodec<int>(101, 103).take(id, v).empty()) return "\"sounds\": a sound is 101, 102 or 103";
        into.push_back(id);
    }
    return {};
}

QJsonArray PutSounds(const std::vector<int>& sounds) {
    QJsonArray array;
    for (int id : sounds) array.append(id);
    return array;
}

// Reads a message of the kinds `allowed`; `mirrored` is the screen a delta applies to.
Read ReadMessage(const QByteArray& text, qsizetype longest, const std::set<Message::Kind>& allowed,
                 const Screen& mirrored) {
    Read read;
    // Measured before parsing, so an overlong message costs no parsing.
    if (text.size() > longest) {
        read.error = "the message is longer than " + std::to_string(longest) + " bytes";
        return read;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        read.error = "the message is not a JSON object";
        return read;
    }
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    std::int64_t number = 0;
    // A missing version reads as an undefined value, which is no number and so fails here.
    if (!NumberCodec<std::int64_t>(-1e15, 1e15).take(number, version).empty()) {
        read.error = "the message has no version";
        return read;
    }
    // Tested before the type and the members, so that a peer of another version is reported as
    // such even if its messages are shaped differently. The number is handed on for the caller to
    // show.
    if (number != kProtocolVersion) {
        read.version = number;
        read.error = "the peer speaks version " + std::to_string(number) + " of the game's messages, this program version " +
                     std::to_string(kProtocolVersion);
        return read;
    }
    // A type that is missing or not a text becomes an empty string, which matches no row.
    const QString type = object.value(QStringLiteral("type")).toString();
    const Shape* shape = nullptr;
    // A type that exists but belongs to the other direction is refused like an unknown one: a host
    // does not read "screen", nor a joined window "press".
    for (const Shape& s : Shapes())
        if (type == QLatin1String(s.type) && allowed.count(s.kind)) shape = &s;
    if (shape == nullptr) {
        read.error = "the message's type is not one this side reads";
        return read;
    }
    // Starts at 2 for the version and the type, both present by now. A join with room and seat
    // counts 2 + 1 + 1 = 4 and must have exactly 4 members; without the seat it counts 3.
    qsizetype known = 2;
    for (const char* name : shape->required) {
        if (!object.contains(QLatin1String(name))) {
            read.error = std::string("the message lacks \"") + name + "\"";
            return read;
        }
        ++known;
    }
    for (const char* name : shape->optional) known += object.contains(QLatin1String(name)) ? 1 : 0;
    if (known != object.size()) {
        read.error = "the message has a member this version does not know";
        return read;
    }

    // Filled on the side and moved into the answer only at the end, so a caller never sees a
    // message along with an error.
    Message message;
    message.kind = shape->kind;
    const auto value = [&object](const char* name) { return object.value(QLatin1String(name)); };
    std::string error;
    switch (message.kind) {
    case Message::Kind::Join: {
        if (const std::string e = TextCodec(kLongestRoomCode).take(message.room, value("room")); !e.empty())
            error = "\"room\": " + e;
        // A seat left out leaves message.seat empty, while a seat out of range is an error and not
        // taken as left out.
        if (object.contains(QStringLiteral("seat"))) {
            int seat = 0;
            if (NumberCodec<int>(0, kMaxPlayers - 1).take(seat, value("seat")).empty()) message.seat = seat;
            else error = "\"seat\" is 0 to " + std::to_string(kMaxPlayers - 1);
        }
        break;
    }
    case Message::Kind::Press:
        if (const std::string e = FaceCodec().take(message.face, value("face")); !e.empty()) error = "\"face\": " + e;
        break;
    case Message::Kind::Welcome: {
        int seat = 0;
        if (NumberCodec<int>(0, kMaxPlayers - 1).take(seat, value("seat")).empty()) message.seat = seat;
        else error = "\"seat\" is 0 to " + std::to_string(kMaxPlayers - 1);
        break;
    }
    case Message::Kind::Screen:
    case Message::Kind::Delta: {
        const bool whole = message.kind == Message::Kind::Screen;
        const QJsonValue screen = value(whole ? "screen" : "changes");
        // A whole screen starts from defaults and must bring each member. A delta starts from a
        // copy of the mirrored screen, so members it does not name stay as they were, and a bad
        // delta leaves the caller's own screen untouched.
        message.screen = whole ? Screen{} : mirrored;
        // Tried one after another, the first failure naming the error, so the sounds are read only
        // when the screen was good.
        if (!NumberCodec<std::int64_t>(0, 1e15).take(message.seq, value("seq")).empty()) {
            error = "\"seq\" is a count from 0";
        } else if (!NumberCodec<int>(-1, kMaxPlayers - 1).take(message.player, value("player")).empty()) {
            error = "\"player\" is a seat from 0 to " + std::to_string(kMaxPlayers - 1) + ", or -1";
        } else if (!screen.isObject()) {
            error = "the screen is not an object";
        } else if (std::string e = TakeMembers(ScreenMembers(), screen.toObject(), message.screen, whole); !e.empty()) {
            error = "the screen: " + e;
        } else {
            error = TakeSounds(message.sounds, value("sounds"));
        }
        break;
    }
    case Message::Kind::Error: {
        const QString code = value("code").toString();
        bool found = false;
        for (int i = 0; i < static_cast<int>(std::size(kRefusalCodes)); ++i) {
            if (value("code").isString() && code == QLatin1String(kRefusalCodes[i])) {
                message.refusal = static_cast<Refusal>(i);
                found = true;
            }
        }
        // Without a known code there is no refusal to report, so the text is not read either.
        if (!found) {
            error = "\"code\" is not one this version knows";
            break;
        }
        [[fallthrough]];  // to its text
    }
    case Message::Kind::Notice:
        if (const std::string e = TextCodec().take(message.text, value("text")); !e.empty()) error = "\"text\": " + e;
        break;
    }
    if (!error.empty()) {
        read.error = error;
        return read;
    }
    read.message = std::move(message);
    return read;
}

}  // namespace

const char* RefusalCode(Refusal refusal) { return kRefusalCodes[static_cast<int>(refusal)]; }

Read ReadClientMessage(const QByteArray& text) {
    // The empty screen only fills the parameter, as a delta is not among the kinds a client may
    // send.
    return ReadMessage(text, kLongestClientMessage, {Message::Kind::Join, Message::Kind::Press}, Screen{});
}

Read ReadHostMessage(const QByteArray& text, const Screen& mirrored) {
    return ReadMessage(text, kLongestHostMessage,
                       {Message::Kind::Welcome, Message::Kind::Screen, Message::Kind::Delta, Message::Kind::Error,
                        Message::Kind::Notice},
                       mirrored);
}

QByteArray JoinMessage(const std::string& room, std::optional<int> seat) {
    QJsonObject members{{QStringLiteral("room"), QString::fromStdString(room)}};
    // Left out when no seat is asked for, since the reader would refuse a null as a seat.
    if (seat) members.insert(QStringLiteral("seat"), *seat);
    return Envelope("join", members);
}

QByteArray PressMessage(ButtonFace face) { return Envelope("press", {{QStringLiteral("face"), FaceCodec().put(face)}}); }

QByteArray WelcomeMessage(int seat) { return Envelope("welcome", {{QStringLiteral("seat"), seat}}); }

QByteArray ErrorMessage(Refusal refusal, const std::string& text) {
    return Envelope("error", {{QStringLiteral("code"), QLatin1String(RefusalCode(refusal))},
                              {QStringLiteral("text"), QString::fromStdString(text)}});
}

QByteArray NoticeMessage(const std::string& text) {
    return Envelope("notice", {{QStringLiteral("text"), QString::fromStdString(text)}});
}

QByteArray ScreenMessage(std::int64_t seq, const Screen& screen, int player, const std::vector<int>& sounds) {
    return Envelope("screen", {{QStringLiteral("seq"), static_cast<qint64>(seq)},
                               {QStringLiteral("screen"), PutMembers<Screen>(ScreenMembers(), nullptr, screen)},
                               {QStringLiteral("player"), player},
                               {QStringLiteral("sounds"), PutSounds(sounds)}});
}

std::optional<QByteArray> DeltaMessage(std::int64_t seq, const Screen& before, const Screen& after,
                                       int playerBefore, int player, const std::vector<int>& sounds) {
    // `before` must be the screen the receivers hold. What equals it is not sent, so a difference
    // from theirs would stay on their side unnoticed.
    const QJsonObject changes = PutMembers(ScreenMembers(), &before, after);
    // A turn that passes on an unchanged screen, or a sound alone, still makes a message, with
    // empty changes. None is made only when all three are without news.
    if (changes.isEmpty() && player == playerBefore && sounds.empty()) return std::nullopt;
    return Envelope("delta", {{QStringLiteral("seq"), static_cast<qint64>(seq)},
                              {QStringLiteral("changes"), changes},
                              {QStringLiteral("player"), player},
                              {QStringLiteral("sounds"), PutSounds(sounds)}});
}

}  // namespace masu::net
