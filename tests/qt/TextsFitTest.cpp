// Every text of the board, in the game's own Japanese, in each catalogue and
// in two pseudo-locales made from the template (one longer, one right to left),
// fits the box the board shows it in. Each text is laid out by the board's
// own code in the board's font, painted uncut into a picture larger than its
// box, and every pixel of ink outside the box is a failure: a text that does
// not fit is never cut off silently.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "locale/PluralForms.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/PoFile.h"
#include "tests/support/ScriptedShell.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "ui/QtDialogs.h"
#include "ui/SetupDialog.h"

namespace masu {
namespace {

// Where a text is shown and in what look. Labels are laid out by the board;
// the die button's face is a push button's, centred in its contents.
struct Box {
    QRect rect;              // the label or the button
    QRect inside;            // where its ink must stay
    QFont font;
    bool border = false;     // a label with a border line
    bool button = false;
};

struct Spill {
    QRect ink;  // the ink's bounds, in the box's coordinates
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

// Paints `text` uncut, with the box in the middle of a picture large enough
// for all of it, and measures how far its ink reaches past the box. The
// worst-case names read left to right, so the board would isolate none.
Spill MeasureSpill(const std::string& text, const Box& box) {
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    const QRect area = ui::BoardWidget::TextArea(QRect(QPoint(), box.rect.size()), box.border);
    std::vector<ui::BoardWidget::Line> lines;
    qreal width = box.rect.width(), height = box.rect.height();
    if (box.button) {
        width = std::max(width, QFontMetricsF(box.font).horizontalAdvance(ui::ToQString(text)));
        height += QFontMetricsF(box.font).height() * (ui::ShownLines(text).size() + 1);
    } else {
        lines = ui::BoardWidget::LayOutText(text, {}, box.font, topLeft, area.width());
        for (const auto& line : lines) {
            width = std::max(width, line.text.size().width());
            height = std::max(height, line.top + line.text.size().height());
        }
    }
    const int margin = static_cast<int>(std::max(width, height)) + box.font.pixelSize() * 2;
    const QPoint offset(margin, margin);
    QImage picture(box.rect.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setFont(box.font);
        painter.setPen(Qt::black);
        if (box.button) {
            // As the window gives it to the button: '&' marks no access key.
            const QString caption = ui::ToQString(text).replace(u'&', QStringLiteral("&&"));
            painter.drawText(box.inside.translated(offset), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip,
                             caption);
        } else {
            for (const auto& line : lines)
                painter.drawStaticText(QPointF(offset + area.topLeft()) + QPointF(0, line.top), line.text);
        }
    }
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(row[x]) != 0) ink |= QRect(x, y, 1, 1);
    }
    Spill spill;
    if (ink.isNull()) return spill;
    spill.ink = ink.translated(-offset);
    const QRect& in = box.inside;
    spill.left = in.left() - spill.ink.left();
    spill.top = in.top() - spill.ink.top();
    spill.right = spill.ink.right() - in.right();
    spill.bottom = spill.ink.bottom() - in.bottom();
    return spill;
}

std::string Figures(const Spill& spill) {
    std::ostringstream out;
    const char* sep = "";
    for (const auto& [by, side] : {std::pair{spill.left, "left"}, {spill.top, "top"}, {spill.right, "right"},
                                   {spill.bottom, "bottom"}}) {
        if (by <= 0) continue;
        out << sep << by << " px past the " << side;
        sep = ", ";
    }
    return out.str();
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out + "\"";
}

// The board's boxes and the game's worst-case inputs, measured once on a
// real window and its setup dialog.
struct Board {
    Box inner, start, goal, message, info, panel, die, rest;
    std::vector<std::string> names;  // as wide as the dialog's name box shows whole
};

// The widest character of a set in the board's message font.
QChar Widest(const QFont& font, char16_t first, char16_t last) {
    const QFontMetricsF metrics(font);
    QChar widest(first);
    for (char16_t c = first; c <= last; ++c)
        if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(widest)) widest = QChar(c);
    return widest;
}

// Whether the line edit shows the whole name: it scrolls none of it out of
// sight to show its end.
bool ShowsWhole(QLineEdit& edit, const QString& name) {
    edit.setText(name);
    edit.setCursorPosition(0);
    const QImage start = edit.grab().toImage();
    edit.setCursorPosition(static_cast<int>(name.size()));
    return edit.grab().toImage() == start;
}

// The most of `c` the name box shows whole, in its own font and width.
std::string LongestShownName(QLineEdit& edit, QChar c) {
    QString name;
    while (ShowsWhole(edit, name + c)) name += c;
    edit.clear();
    return name.toStdString();
}

Board MeasureBoard() {
    Board board;
    qttest::ScriptedWindow w;
    const Screen& screen = GameProbe(w.window).screen();
    const auto labelBox = [](QRect rect, QFont font, bool border) {
        // A bordered label's ink stays off its border lines.
        return Box{rect, border ? rect.adjusted(1, 1, -1, -1) : rect, font, border};
    };
    // Fonts as the board's Sync() gives each kind of label.
    const QFont statusFont = ui::BoardFont(ui::kPMincho, 9);
    const auto squareBox = [&](const SquareLabel& s, double pt, bool bold) {
        return labelBox(QRect(0, 0, s.width, s.height), ui::BoardFont(ui::kMincho, pt, bold), true);
    };
    // The inner squares of the longest track; the smallest is the box.
    const SquareLabel* smallest = &screen.squares[1];
    for (std::size_t i = 1; i + 1 < screen.squares.size(); ++i)
        if (screen.squares[i].width * screen.squares[i].height < smallest->width * smallest->height)
            smallest = &screen.squares[i];
    const SquareLabel& start = screen.squares.front();
    board.inner = squareBox(*smallest, smallest->fontSize, smallest->bold);
    board.start = squareBox(start, start.fontSize, start.bold);
    board.goal = squareBox(screen.squares.back(), start.fontSize, start.bold);  // dealt in the start's look
    const auto place = [](const Rect& r) { return QRect(0, 0, r.width, r.height); };
    board.message = labelBox(place(kMessageRect), statusFont, false);
    board.info = labelBox(place(kInfoRect), statusFont, false);
    board.panel = labelBox(QRect(0, 0, PanelLabel::width, PanelLabel::height), statusFont, false);
    board.rest = labelBox(QRect(0, 0, RestMarker::width, RestMarker::height), ui::BoardFont(ui::kPMincho, 24), false);

    const auto* button = w.window.board()->findChild<QPushButton*>();
    QStyleOptionButton face;
    face.initFrom(button);
    face.rect = QRect(QPoint(), button->size());
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &face, button);
    board.die = Box{face.rect, contents, button->font(), false, true};

    ui::SetupDialog dialog(SetupForm::Defaults());
    QLineEdit& edit = *dialog.findChild<QLineEdit*>();
    // Half-width and full-width letters: the widest of each on the board,
    // and the widest looking ones.
    for (const QChar c : {Widest(statusFont, u'!', u'~'), QChar(u'W'), Widest(statusFont, u'！', u'～'), QChar(u'Ｗ')}) {
        const std::string name = LongestShownName(edit, c);
        if (std::find(board.names.begin(), board.names.end(), name) == board.names.end()) board.names.push_back(name);
    }
    return board;
}

// The board in the faces the game's typefaces now map to, measured once
// for each set of faces.
const Board& TheBoard() {
    static std::map<QStringList, Board> boards;
    const QStringList faces = ui::Faces(ui::kMincho) + ui::Faces(ui::kPMincho) + ui::Faces(ui::kUiGothic);
    const auto found = boards.find(faces);
    return found != boards.end() ? found->second : boards.emplace(faces, MeasureBoard()).first->second;
}

// A catalogue as one language shows it: each text by its context and the
// game's own text.
using Catalogue = std::vector<PoEntry>;

std::string ShownText(const PoEntry& entry, bool translated) { return translated ? entry.Shown() : entry.source; }

// A catalogue's texts as the window takes them.
class PoTexts final : public Texts {
public:
    PoTexts(const Catalogue& catalogue, bool translated) {
        for (const PoEntry& entry : catalogue) shown_[{entry.context, entry.source}] = ShownText(entry, translated);
    }
    std::string Translate(std::string_view context, std::string_view source) const override {
        const auto found = shown_.find({std::string(context), std::string(source)});
        return found == shown_.end() ? std::string(source) : found->second;
    }

private:
    std::map<std::pair<std::string, std::string>, std::string> shown_;
};

// The game's typefaces mapped as the window maps them for a catalogue's
// texts, while it lives.
class FacesOf {
public:
    explicit FacesOf(const Texts& texts) { ui::MapTypefaces(texts); }
    ~FacesOf() { ui::MapTypefaces(); }
    FacesOf(const FacesOf&) = delete;
    FacesOf& operator=(const FacesOf&) = delete;
};

// Checks every board text of a catalogue: returns one line per text that
// leaves its box, and per text the check cannot fill in.
class FitCheck {
public:
    FitCheck(const Catalogue& catalogue, bool translated, const locale::PluralRule& rule = {})
        : faces_(PoTexts(catalogue, translated)), catalogue_(catalogue), translated_(translated), rule_(rule) {
        const Board& board = TheBoard();
        values_["name"] = board.names;
        values_["caption"] = Texts("square");
        values_["difficulty"] = Texts("difficulty");
        if (values_["difficulty"].empty()) values_["difficulty"].assign(kDifficultyNames.begin(), kDifficultyNames.end());
        values_["color"] = Texts("color");
        for (int i = 0; i < kMaxPlayers && values_["color"].size() < kMaxPlayers; ++i) values_["color"].push_back(ColorName(i));
        // The largest numbers the board shows: the last square of the
        // longest track, a turn far into a long game, many rests.
        const std::string lastSquare = std::to_string(kLongestTrack);
        for (const char* square : {"square", "position", "count", "number"}) values_[square] = {lastSquare};
        values_["turn"] = {"9999"};
        values_["rests"] = {"99"};
        values_["kind"] = Texts("panel", {"MAN", "COM"});
    }

    std::vector<std::string> Run() {
        const Board& board = TheBoard();
        for (const PoEntry& entry : catalogue_) {
            const Box* box = entry.context == "square"    ? entry.source == kStartCaption  ? &board.start
                                                            : entry.source == kGoalCaption ? &board.goal
                                                                                           : &board.inner
                             : entry.context == "message" ? &board.message
                             : entry.context == "die"     ? &board.die
                             : entry.context == "rest"    ? &board.rest
                                                          : nullptr;
            if (box == nullptr) continue;
            for (const auto& [text, numbers] : ShownForms(entry, box->font)) Check(entry.context, text, *box, numbers);
        }
        CheckMessagePairs();
        CheckInfo();
        CheckPanels();
        return failures_;
    }

private:
    using Values = std::map<std::string, std::vector<std::string>>;

    // The placeholder whose number chooses among an entry's plural forms:
    // a panel counts rests, other texts squares.
    static std::string Counted(const PoEntry& entry) { return entry.context == "panel" ? "rests" : "count"; }

    // Every text an entry may show, each with the number its counted
    // placeholder then takes: for each plural form, of the numbers up to
    // the worst case that choose that form, the one drawn widest in the
    // font (a form no such number chooses never shows). A text without
    // plural forms takes every worst case.
    std::vector<std::pair<std::string, Values>> ShownForms(const PoEntry& entry, const QFont& font) const {
        if (!translated_ || entry.forms.empty() || !entry.Translated()) return {{ShownText(entry, translated_), {}}};
        const std::string key = Counted(entry);
        const auto worst = values_.find(key);
        if (worst == values_.end() || worst->second.empty()) return {{entry.translation, {}}};
        const unsigned long largest = std::stoul(worst->second.front());
        const QFontMetricsF metrics(font);
        std::vector<std::pair<std::string, Values>> shown;
        for (std::size_t form = 0; form < entry.forms.size(); ++form) {
            std::optional<QString> widest;
            for (unsigned long n = 0; n <= largest; ++n) {
                const QString number = QString::number(n);
                if (rule_.FormFor(n) == form &&
                    (!widest || metrics.horizontalAdvance(number) > metrics.horizontalAdvance(*widest)))
                    widest = number;
            }
            if (widest) shown.push_back({entry.forms[form], {{key, {widest->toStdString()}}}});
        }
        return shown;
    }

    std::vector<std::string> Texts(const char* context, std::initializer_list<std::string_view> only = {}) const {
        std::vector<std::string> texts;
        for (const PoEntry& entry : catalogue_)
            if (entry.context == context && (only.size() == 0 || std::find(only.begin(), only.end(), entry.source) != only.end()))
                texts.push_back(ShownText(entry, translated_));
        return texts;
    }

    const PoEntry* Find(const char* context, std::string_view source) const {
        for (const PoEntry& entry : catalogue_)
            if (entry.context == context && entry.source == source) return &entry;
        return nullptr;
    }

    // The turn's message and the line the game puts under it.
    void CheckMessagePairs() {
        static constexpr std::pair<const char*, const char*> kPairs[] = {
            {"{name}さんの番です。", "サイコロをふって下さい。"},
            {"{name}さんはお休みです。", "OKボタンを押して下さい。"},
        };
        for (const auto& [first, second] : kPairs) {
            const PoEntry* under = Find("message", second);
            if (under == nullptr) continue;  // the catalogue keeps the two lines as one text
            const PoEntry* over = Find("message", first);
            if (over == nullptr) {
                failures_.push_back("message " + Quoted(second) + ": the line above it, " + Quoted(first) +
                                    ", is not in the catalogue");
                continue;
            }
            Check("message", ShownText(*over, translated_) + kLineBreak + ShownText(*under, translated_),
                  TheBoard().message);
        }
    }

    // The info box shows its lines together.
    void CheckInfo() {
        std::string shown;
        for (const std::string& line : Texts("info")) shown += line + kLineBreak;
        if (!shown.empty()) Check("info", shown, TheBoard().info);
    }

    // A panel: its head, the player's kind and name, and under it the
    // square and rests.
    void CheckPanels() {
        static constexpr std::string_view kHead = "{kind} {name}";
        const PoEntry* headEntry = Find("panel", kHead);
        const std::string head = headEntry != nullptr ? ShownText(*headEntry, translated_) : std::string(kHead);
        const Box& box = TheBoard().panel;
        std::vector<std::pair<std::string, Values>> seconds;
        for (const PoEntry& entry : catalogue_) {
            if (entry.context != "panel" || entry.source.find('{') == std::string::npos || entry.source == kHead) continue;
            for (auto& second : ShownForms(entry, box.font)) seconds.push_back(std::move(second));
        }
        if (seconds.empty()) {
            const PoEntry* at = Find("panel", "位置");
            const PoEntry* rests = Find("panel", "休");
            if (at != nullptr && rests != nullptr)
                seconds.push_back({ShownText(*at, translated_) + ": {position}  " + ShownText(*rests, translated_) + ": {rests}", {}});
        }
        for (const auto& [second, numbers] : seconds) Check("panel", head + kLineBreak + second, box, numbers);
    }

    // Checks the text with every worst case of its placeholders.
    // Checks the text with every worst case of its placeholders, or the
    // values given for some of them.
    void Check(const std::string& context, const std::string& text, const Box& box, const Values& given = {}) {
        std::vector<std::string> filled{""};
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t open = text.find('{', at);
            const std::size_t close = open == std::string::npos ? open : text.find('}', open);
            if (close == std::string::npos) {
                for (std::string& f : filled) f += text.substr(at);
                break;
            }
            const std::string key = text.substr(open + 1, close - open - 1);
            const Values& from = given.contains(key) ? given : values_;
            const auto values = from.find(key);
            if (values == from.end() || values->second.empty()) {
                failures_.push_back(context + " " + Quoted(text) + ": no worst case for {" + key + "}");
                return;
            }
            std::vector<std::string> longer;
            for (const std::string& f : filled)
                for (const std::string& value : values->second) longer.push_back(f + text.substr(at, open - at) + value);
            filled = std::move(longer);
            at = close + 1;
        }
        for (const std::string& shown : filled) {
            const Spill spill = MeasureSpill(shown, box);
            if (!spill.Any()) continue;
            std::ostringstream line;
            line << context << " " << Quoted(text);
            if (shown != text) line << " as " << Quoted(shown);
            line << " in its box of " << box.inside.width() << " x " << box.inside.height() << " px: ink "
                 << spill.ink.width() << " x " << spill.ink.height() << " px, " << Figures(spill);
            failures_.push_back(line.str());
            return;  // one line per text
        }
    }

    const FacesOf faces_;
    const Catalogue& catalogue_;
    const bool translated_;
    const locale::PluralRule rule_;
    std::map<std::string, std::vector<std::string>> values_;
    std::vector<std::string> failures_;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The languages of po/LINGUAS, one a line or several a line, '#' comments.
std::vector<std::string> Languages(const std::string& folder) {
    std::ifstream file(folder + "/LINGUAS");
    std::vector<std::string> languages;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        for (std::string word; words >> word;) languages.push_back(word);
    }
    return languages;
}

// The plural rule of a catalogue's header; gettext's own when it names none.
locale::PluralRule RuleOf(const std::string& path) {
    const std::string rule = PoHeaderField(ReadPoHeader(path), "Plural-Forms");
    return rule.empty() ? locale::PluralRule() : locale::ReadPluralForms(rule).rule;
}

TEST(TextsFit, ATextTooLongForItsBoxFailsNamingIt) {
    const Catalogue fixture = ReadPoFile(MASU_TEST_SOURCE_DIR "/qt/fixtures/board-texts.po");
    // The game's own texts of the fixture fit.
    EXPECT_EQ(Joined(FitCheck(fixture, false).Run()), "");
    // Its one English caption is too long for a square: that, and nothing
    // else, is reported, with its box and how far it spills.
    const std::vector<std::string> failures = FitCheck(fixture, true).Run();
    ASSERT_EQ(failures.size(), 1u) << Joined(failures);
    EXPECT_TRUE(failures[0].starts_with("square \"Roll the die once more")) << failures[0];
    EXPECT_NE(failures[0].find("in its box of 46 x 46 px"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("px past the bottom"), std::string::npos) << failures[0];
}

TEST(TextsFit, EveryPluralFormIsCheckedWithTheNumbersThatChooseIt) {
    const std::string path = MASU_TEST_SOURCE_DIR "/qt/fixtures/plural-panel.po";
    // Only the second form is too long, shown for 2 to 4, 22 to 24 ...
    const std::vector<std::string> failures = FitCheck(ReadPoFile(path), true, RuleOf(path)).Run();
    ASSERT_EQ(failures.size(), 1u) << Joined(failures);
    EXPECT_NE(failures[0].find("resting for {rests} more turns"), std::string::npos) << failures[0];
    const std::size_t number = failures[0].find("resting for ", failures[0].find(" as ")) + 12;
    const unsigned long rests = std::stoul(failures[0].substr(number));
    EXPECT_TRUE(rests % 10 >= 2 && rests % 10 <= 4 && (rests % 100 < 10 || rests % 100 >= 20)) << failures[0];
}

TEST(TextsFit, EveryBoardTextOfEveryCatalogueFitsItsBox) {
    const std::string folder = MASU_PO_DIR;
    if (!QFile::exists(QString::fromStdString(folder + "/masumeguri.pot"))) FAIL() << "po/masumeguri.pot is missing";
    const Catalogue source = ReadPoFile(folder + "/masumeguri.pot");
    EXPECT_EQ(Joined(FitCheck(source, false).Run()), "") << "in the game's own texts";
    for (const std::string& language : Languages(folder)) {
        const std::string path = folder + "/" + language + ".po";
        EXPECT_EQ(Joined(FitCheck(ReadPoFile(path), true, RuleOf(path)).Run()), "") << "in po/" << language << ".po";
    }
}

// Pseudo-locales made from the template, so that a text that would not fit
// in some language fails here before any translator sees it. Each text
// starts from its English translation (its source while it has none), its
// {placeholders} and access keys kept.
enum class Pseudo { Expanded, RightToLeft };

// Where a text stands in a box that grows with it or has room to spare;
// a square, the die button, the rest marker, a panel and the dialog's
// captions and lists have the game's own fixed sizes, which the game's own
// texts fill already, so they are only accented there.
bool HasRoomToGrow(const std::string& context) {
    return context == "message" || context == "info" || context == "menu" || context == "replay" ||
           context == "about" || context == "window" || context == "a11y" || context == "help";
}

// Latin letters as accented ones of the same width, taller where an accent
// rises above a capital.
std::string Accented(const std::string& text) {
    static const std::map<char, const char*> kAccents = {
        {'a', "á"}, {'e', "é"}, {'i', "í"}, {'o', "ö"}, {'u', "ü"}, {'c', "ç"}, {'n', "ñ"}, {'s', "š"},
        {'z', "ž"}, {'y', "ý"}, {'A', "Å"}, {'E', "É"}, {'I', "Î"}, {'O', "Ö"}, {'U', "Ü"}, {'C', "Ç"},
        {'N', "Ñ"}, {'S', "Š"}, {'Z', "Ž"},
    };
    std::string out;
    bool inPlaceholder = false;
    for (const char c : text) {
        if (c == '{') inPlaceholder = true;
        const auto accent = kAccents.find(c);
        out += !inPlaceholder && accent != kAccents.end() ? std::string(accent->second) : std::string(1, c);
        if (c == '}') inPlaceholder = false;
    }
    return out;
}

// The text and, after it, words of accented letters making up 40 % of its
// length in characters.
std::string Expanded(const std::string& text) {
    const std::size_t letters = static_cast<std::size_t>(QString::fromStdString(text).size());
    static const char* const kFill[] = {"é", "ö", "ü", "ñ", "ç"};
    std::string out = Accented(text);
    for (std::size_t added = 0; added * 5 < letters * 2; ++added) {
        out += added % 6 == 0 ? " " : "";
        out += kFill[added % std::size(kFill)];
    }
    return out;
}

// One text of the pseudo-locale made from its English base.
std::string PseudoText(const std::string& context, const std::string& base, Pseudo kind) {
    if (kind == Pseudo::Expanded) return HasRoomToGrow(context) ? Expanded(base) : Accented(base);
    // Each line begins with a right-to-left mark, so that it reads, wraps
    // and aligns as an Arabic line does.
    static constexpr char kRlm[] = "\u200F";
    std::string text = kRlm;
    for (std::size_t i = 0; i < base.size(); ++i) {
        text += base[i];
        const bool breaks = base[i] == '\n' || base[i] == '\r';
        const bool pairs = i + 1 < base.size() && (base[i + 1] == '\n' || base[i + 1] == '\r') && base[i + 1] != base[i];
        if (breaks && !pairs) text += kRlm;
    }
    return text;
}

// Every entry of the template as the pseudo-locale shows it, each plural
// form made from English's form of the same number.
Catalogue PseudoCatalogue(const Catalogue& source, const Catalogue& english, Pseudo kind) {
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> englishTexts;
    for (const PoEntry& entry : english) englishTexts[{entry.context, entry.source}] = entry.ShownForms();
    Catalogue pseudo;
    for (PoEntry entry : source) {
        const auto found = englishTexts.find({entry.context, entry.source});
        const std::vector<std::string> bases = found == englishTexts.end() ? entry.ShownForms() : found->second;
        entry.forms.clear();
        for (const std::string& base : bases) entry.forms.push_back(PseudoText(entry.context, base, kind));
        entry.translation = entry.forms.front();
        if (entry.sourcePlural.empty()) entry.forms.clear();
        entry.fuzzy = false;
        pseudo.push_back(entry);
    }
    return pseudo;
}

TEST(TextsFit, EveryBoardTextFitsInThePseudoLocales) {
    const std::string folder = MASU_PO_DIR;
    const Catalogue source = ReadPoFile(folder + "/masumeguri.pot");
    const Catalogue english = ReadPoFile(folder + "/en.po");
    const locale::PluralRule rule = RuleOf(folder + "/en.po");
    EXPECT_EQ(Joined(FitCheck(PseudoCatalogue(source, english, Pseudo::Expanded), true, rule).Run()), "")
        << "in the expanded pseudo-locale";
    EXPECT_EQ(Joined(FitCheck(PseudoCatalogue(source, english, Pseudo::RightToLeft), true, rule).Run()), "")
        << "in the right-to-left pseudo-locale";
}

// The setup dialog's captions, lists and buttons each within their own
// place, and the menu titles within the window's width: one line each that
// does not fit, with the room it needs.
std::vector<std::string> WindowSpills(const Texts& texts) {
    const FacesOf faces(texts);
    std::vector<std::string> spills;
    const auto check = [&](const QWidget& widget, const QString& text, QSize needs) {
        if (needs.width() > widget.width() || needs.height() > widget.height())
            spills.push_back(Quoted(text.toStdString()) + " needs " + std::to_string(needs.width()) + " x " +
                             std::to_string(needs.height()) + " px, has " + std::to_string(widget.width()) + " x " +
                             std::to_string(widget.height()));
    };
    ui::SetupDialog dialog(SetupForm::Defaults(texts), texts);
    dialog.OfferSeatsOverNetwork();  // the boxes of a game hosted here too
    // The room a caption takes, its access key's '&' left out.
    const auto textSize = [](const QWidget& widget, const QString& text) {
        return QSize(widget.fontMetrics().horizontalAdvance(QString(text).remove(u'&')), widget.fontMetrics().height());
    };
    for (const QLabel* label : dialog.findChildren<QLabel*>()) check(*label, label->text(), textSize(*label, label->text()));
    // A check box or option button: its caption within the place the style
    // leaves it beside the indicator.
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        const bool check_box = button->inherits("QCheckBox"), option = button->inherits("QRadioButton");
        if (!check_box && !option) {
            check(*button, button->text(), {button->sizeHint().width(), 0});
            continue;
        }
        QStyleOptionButton look;
        look.initFrom(button);
        look.text = button->text();
        const QRect contents = button->style()->subElementRect(
            check_box ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &look, button);
        const QSize needs = textSize(*button, button->text());
        check(*button, button->text(), {button->width() - contents.width() + needs.width(), needs.height()});
    }
    for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        check(*list, list->currentText(), {list->sizeHint().width(), 0});
    }
    SeededRandom random{1};
    ScriptedShell shell;
    ui::MainWindow window(random, shell, shell, texts);
    ui::QtDialogs network(texts);
    window.OfferNetworkPlay(network);
    QString titles;
    for (const QAction* menu : window.menuBar()->actions()) titles += menu->text() + u' ';
    check(window, titles.trimmed(), {window.menuBar()->sizeHint().width(), 0});
    return spills;
}

// The IPA faces draw Cyrillic as wide as kanji: Russian takes faces drawn
// for it, every other language the IPA faces as ever.
TEST(TextsFit, CyrillicTextsTakeFacesDrawnForThem) {
    const std::string folder = MASU_PO_DIR;
    const struct {
        const char* catalogue;
        const char *mincho, *gothic;
    } cases[] = {{"ru.po", "Liberation Serif", "Liberation Sans"},
                 {"en.po", "IPAMincho", "IPAPGothic"},
                 {"zh_CN.po", "IPAMincho", "IPAPGothic"},
                 {"masumeguri.pot", "IPAMincho", "IPAPGothic"}};
    for (const auto& c : cases) {
        const FacesOf faces(PoTexts(ReadPoFile(folder + "/" + c.catalogue), true));
        EXPECT_EQ(QFontInfo(ui::PointFont(ui::kMincho, 9)).family(), QString::fromUtf8(c.mincho)) << c.catalogue;
        EXPECT_EQ(QFontInfo(ui::PointFont(ui::kUiGothic, 9.75)).family(), QString::fromUtf8(c.gothic)) << c.catalogue;
    }
    EXPECT_EQ(QFontInfo(ui::PointFont(ui::kMincho, 9)).family(), QStringLiteral("IPAMincho")) << "once they are gone";
}

TEST(TextsFit, TheDialogAndTheMenuBarHoldTheirTextsInEveryCatalogue) {
    const std::string folder = MASU_PO_DIR;
    if (!QFile::exists(QString::fromStdString(folder + "/masumeguri.pot"))) FAIL() << "po/masumeguri.pot is missing";
    EXPECT_EQ(Joined(WindowSpills(PoTexts(ReadPoFile(folder + "/masumeguri.pot"), false))), "")
        << "in the game's own texts";
    for (const std::string& language : Languages(folder))
        EXPECT_EQ(Joined(WindowSpills(PoTexts(ReadPoFile(folder + "/" + language + ".po"), true))), "")
            << "in po/" << language << ".po";
}

TEST(TextsFit, TheDialogAndTheMenuBarHoldThePseudoLocales) {
    const std::string folder = MASU_PO_DIR;
    const Catalogue source = ReadPoFile(folder + "/masumeguri.pot");
    const Catalogue english = ReadPoFile(folder + "/en.po");
    for (const Pseudo kind : {Pseudo::Expanded, Pseudo::RightToLeft})
        EXPECT_EQ(Joined(WindowSpills(PoTexts(PseudoCatalogue(source, english, kind), true))), "")
            << (kind == Pseudo::Expanded ? "in the expanded pseudo-locale" : "in the right-to-left pseudo-locale");
}

}  // namespace
}  // namespace masu
