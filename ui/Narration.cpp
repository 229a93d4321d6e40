#include "ui/Narration.h"

#include <algorithm>
#include <utility>

#include "engine/Wording.h"
#include "ui/Look.h"

namespace masu::ui {
namespace {

// A label text as it reads on the board: each line break shown is one LF.
QString Shown(const std::string& text) { return ShownLines(text).join(u'\n'); }

QString ButtonNow(const Screen& screen) {
    return screen.dieButton.enabled ? ToQString(screen.dieButton.caption) : QString();
}

QString FirstLine(const QString& text) { return text.section(u'\n', 0, 0); }

// The texts of a turn as the screen reader tells it.
// TRANSLATORS: The roll of a turn the listener only watches, told by the
// screen reader: {name} is the player's, {turn} the roll, e.g. "プレーヤー2: 6".
constexpr const char* kTurnLine = Listed("a11y", "{name}: {turn}");
// TRANSLATORS: Put between the parts of what the screen reader tells as a
// turn ends, as in "5マス目へ、プレーヤー1は0マス目へ".
constexpr const char* kTurnPartsBetween = Listed("a11y", "、");
// TRANSLATORS: The end of a turn as the screen reader tells it: the player's
// piece went to square number {square} (0 is the start).
constexpr const char* kOwnPieceTo = Listed("a11y", "{square}マス目へ");
// TRANSLATORS: The end of a turn as the screen reader tells it: another
// player's piece, moved by the square's event, went to square number {square}.
constexpr const char* kOtherPieceTo = Listed("a11y", "{name}は{square}マス目へ");
// TRANSLATORS: Told by the screen reader when a blank turn ends: every
// square shows its event again.
constexpr const char* kSquaresBack = Listed("a11y", "マスが元に戻りました。");
// How long a screen reader takes to say a notification at its usual rate,
// roughly: a pause of its own, then each character (a digit a word of its
// own, a wide one, a kana or a kanji, about a syllable or two) and a pause
// at each mark between clauses.
constexpr std::int64_t kSayingMsEach = 400, kSayingMsNarrow = 65, kSayingMsDigit = 250, kSayingMsWide = 160,
                       kSayingMsPause = 200;
// How far behind the game speech may be reckoned at the fast speed before a
// turn that follows another watched one is passed over.
constexpr std::int64_t kMostBehindMs = 2000;
// The first lines of the turn messages, as the game words them.
constexpr const char* kTurnBegins = "{name}さんの番です。";
constexpr const char* kRests = "{name}さんはお休みです。";

}  // namespace

Narration::Narration(const Screen& screen) : screen_(screen) { Restart(); }

std::int64_t Narration::SayingMs(const QString& text) {
    std::int64_t ms = kSayingMsEach;
    for (const QChar c : text) {
        if (c.isLowSurrogate()) continue;
        if (c.isDigit())
            ms += kSayingMsDigit;
        else if (c.isPunct() || c == u'\n')
            ms += kSayingMsPause;
        else
            ms += c.unicode() >= 0x1100 ? kSayingMsWide : kSayingMsNarrow;
    }
    return ms;
}

bool Narration::PassOver(std::int64_t nowMs) const {
    return lastWatched_ && screen_.menus.speedChecked[Index(SpeedMenu::Fast)] && sayingUntilMs_ - nowMs > kMostBehindMs;
}

void Narration::Restart() {
    message_ = Shown(screen_.messageLine.text);
    counter_ = Shown(screen_.stepCounter);
    button_ = ButtonNow(screen_);
    turn_.reset();
    lastWatched_ = false;
    blankTurn_ = false;
}

QString Narration::Translated(const char* source) const { return ToQString(texts_->Translate("a11y", source)); }

int Narration::CurrentPlayer() const {
    for (int i = 0; i < static_cast<int>(screen_.panels.size()) && i < kMaxPlayers; ++i)
        if (screen_.panels[i].back == PlayerColor(i, true)) return i;
    return -1;
}

int Narration::Seated() const {
    int seated = 0;
    for (int i = 0; i < static_cast<int>(screen_.panels.size()) && i < kMaxPlayers; ++i)
        seated += SeatName(i).empty() ? 0 : 1;
    return seated;
}

int Narration::PeopleSeated() const {
    // A panel's first line reads the seat's kind beside the player's name.
    const std::string person = PlayerKindName(false, *texts_), computer = PlayerKindName(true, *texts_);
    int people = 0;
    for (int i = 0; i < static_cast<int>(screen_.panels.size()) && i < kMaxPlayers; ++i) {
        const std::string_view name = SeatName(i);
        if (name.empty()) continue;
        std::string head = screen_.panels[i].caption.text.substr(0, screen_.panels[i].caption.text.find(kLineBreak));
        if (const auto at = head.find(name); at != std::string::npos) head.erase(at, name.size());
        if (head.find(person) != std::string::npos && head.find(computer) == std::string::npos) ++people;
    }
    return people;
}

std::string_view Narration::SeatName(int player) const {
    if (player < 0 || player >= static_cast<int>(screen_.panels.size())) return {};
    return screen_.panels[player].PlayerName();
}

QString Narration::TurnMessage(const char* source, int player) const {
    if (player < 0 || player >= static_cast<int>(screen_.panels.size()) || screen_.panels[player].caption.empty())
        return {};
    return ToQString(masu::Translated(*texts_, "message", source, {{"name", SeatName(player)}}).text);
}

bool Narration::BeginsTurn(const QString& line, int player) const {
    return !line.isEmpty() && (line == TurnMessage(kTurnBegins, player) || line == TurnMessage(kRests, player));
}

QString Narration::Moves(const Turn& turn) const {
    QStringList parts;
    for (int i = 0; turn.landed && i < kMaxPlayers; ++i) {
        const int square = screen_.pieces[i].square;
        if (!screen_.pieces[i].visible || square == turn.landedOn[i]) continue;
        const std::string number = std::to_string(square);
        parts.push_back(i == turn.player
                            ? ToQString(Fill(texts_->Translate("a11y", kOwnPieceTo), {{"square", number}}).text)
                            : ToQString(Fill(texts_->Translate("a11y", kOtherPieceTo),
                                             {{"name", SeatName(i)}, {"square", number}})
                                            .text));
    }
    return parts.join(Translated(kTurnPartsBetween));
}

QString Narration::Rolled(const Turn& turn, const QString& face) const {
    // Where two play, a turn the listener watches is the other seat's.
    if (!turn.watched || Seated() == 2) return face;
    return ToQString(
        Fill(texts_->Translate("a11y", kTurnLine), {{"name", SeatName(turn.player)}, {"turn", face.toStdString()}})
            .text);
}

QString Narration::Board(const Texts& texts) const {
    QStringList lines;
    const QString between = ToQString(texts.Translate("a11y", kTurnPartsBetween));
    for (int i = 0; i < static_cast<int>(screen_.panels.size()) && i < kMaxPlayers; ++i) {
        QString line = Shown(screen_.panels[i].caption.text).replace(u'\n', u' ');
        if (line.isEmpty()) continue;  // no game played yet
        const int square = screen_.pieces[i].square;
        if (screen_.pieces[i].visible && square > 0 && square < static_cast<int>(screen_.squares.size())) {
            const QString event = Shown(screen_.squares[square].caption).replace(u'\n', u' ');
            if (!event.isEmpty()) line += between + event;
        }
        lines.push_back(line);
    }
    const int player = CurrentPlayer();
    if (player >= 0 && player < static_cast<int>(screen_.panels.size()))
        lines.push_back(ToQString(masu::Translated(texts, "message", kTurnBegins, {{"name", SeatName(player)}}).text));
    const QString info = Shown(screen_.infoBox.text).trimmed().replace(u'\n', u' ');
    if (!info.isEmpty()) lines.push_back(info);
    return lines.join(u'\n');
}

std::vector<QString> Narration::Take(const Texts& texts, std::int64_t nowMs) {
    // A blank turn shows every square blank, the goal too, until the end
    // of a turn: told with that turn's end.
    const bool playing = screen_.menus.game[Index(GameMenu::Stop)];
    const bool blank = !screen_.squares.empty() && screen_.squares.back().caption.empty();
    bool squaresBack = playing && blankTurn_ && !blank;
    blankTurn_ = playing && blank;
    texts_ = &texts;
    std::vector<QString> told = Changes(playing, squaresBack, nowMs);
    if (squaresBack) told.insert(told.begin(), Translated(kSquaresBack));
    // What is told at once is one notification, a line each.
    if (!told.empty())
        sayingUntilMs_ = std::max(sayingUntilMs_, nowMs) + SayingMs(QStringList(told.begin(), told.end()).join(u'\n'));
    return told;
}

std::vector<QString> Narration::Changes(bool playing, bool& squaresBack, std::int64_t nowMs) {
    const QString message = Shown(screen_.messageLine.text);
    const QString counter = Shown(screen_.stepCounter);
    const QString button = ButtonNow(screen_);
    const bool newMessage = !message.isEmpty() && message != message_;
    const bool newRoll = !counter.isEmpty() && counter_.isEmpty();
    const bool newButton = !button.isEmpty() && button != button_;
    message_ = message;
    counter_ = counter;
    button_ = button;

    std::vector<QString> told;
    const auto endTurn = [&] {
        if (turn_ && !turn_->passedOver)
            if (QString end = Moves(*turn_); !end.isEmpty()) told.push_back(std::move(end));
        if (turn_) lastWatched_ = turn_->watched;
        turn_.reset();
        if (std::exchange(squaresBack, false)) told.push_back(Translated(kSquaresBack));
    };
    const int player = CurrentPlayer();
    if (newMessage && (!playing || BeginsTurn(FirstLine(message), player))) {
        endTurn();
        if (playing) {
            // A turn nobody here may play begins with its die button out of
            // reach: it is told from its roll on; a rest, one line, at once.
            // A turn of the listener's own is told by its first line, whose
            // second only says what the die button's announcement that
            // follows does.
            const bool watched = !screen_.dieButton.enabled;
            if (watched && message == TurnMessage(kRests, player)) {
                if (!PassOver(nowMs)) told.push_back(message);
                lastWatched_ = true;
                return told;
            }
            turn_.emplace();
            turn_->player = player;
            turn_->watched = watched;
            if (watched) return told;
            // Whose turn goes without saying where one person plays: the
            // die button's announcement says it is theirs.
            if (FirstLine(message) != TurnMessage(kTurnBegins, player) || PeopleSeated() > 1)
                told.push_back(FirstLine(message));
            if (newButton) told.push_back(button);
            return told;
        }
    } else if (turn_ && (turn_->watched || turn_->rolled || newRoll)) {
        // The roll as the step counter first shows it (not its count down),
        // then the square's event as the piece lands, then what the square
        // did once it is done: where the pieces went, or if none moved the
        // message that says it.
        if (newRoll && !turn_->rolled) {
            turn_->rolled = true;
            turn_->passedOver = turn_->watched && PassOver(nowMs);
            if (!turn_->passedOver) told.push_back(Rolled(*turn_, counter));
        } else if (newMessage && turn_->rolled && !turn_->landed) {
            // The landing: the square's event as its caption reads.
            const int square = screen_.pieces[turn_->player].square;
            const QString caption = square >= 0 && square < static_cast<int>(screen_.squares.size())
                                        ? Shown(screen_.squares[square].caption).replace(u'\n', u' ')
                                        : QString();
            if (!turn_->passedOver) told.push_back(caption.isEmpty() ? message : caption);
            turn_->landed = true;
            for (int i = 0; i < kMaxPlayers; ++i) turn_->landedOn[i] = screen_.pieces[i].square;
        } else if (newMessage && turn_->landed) {
            const QString moves = Moves(*turn_);
            if (!turn_->passedOver) told.push_back(moves.isEmpty() ? message : moves);
            for (int i = 0; i < kMaxPlayers; ++i) turn_->landedOn[i] = screen_.pieces[i].square;
        } else if (newMessage) {
            told.push_back(message);
        }
        if (newButton && !turn_->watched) told.push_back(button);
        return told;
    }
    if (newMessage) told.push_back(message);
    if (newRoll) told.push_back(counter);
    if (newButton) told.push_back(button);
    return told;
}

}  // namespace masu::ui
