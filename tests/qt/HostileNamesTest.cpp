// Hostile names typed and pasted into the real setup dialog and played
// through whole games of computer seats: every panel and message shows the
// name exactly as the line edit held it, painted as plain text (no picture,
// no link, no markup, no file opened), the fixed text around it keeps its
// own reading order, and no label or window grows out of its place.
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "ui/Look.h"
#include "ui/SetupDialog.h"
#include "tests/qt/ImageDiff.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/qt/WindowAgreement.h"

namespace masu {
namespace {

using qttest::PixelAt;

const QRect kMessage(kMessageRect.left, kMessageRect.top, kMessageRect.width, kMessageRect.height);
QRect PanelRect(int i) { return QRect(8 + 144 * i, 304, PanelLabel::width, PanelLabel::height); }

// Files a name could point a rich-text label at: a FIFO, which would block
// whoever opens it, and a picture. Tells whether anything opened them.
class Bait {
public:
    Bait() {
        fifo = dir_.filePath(QStringLiteral("fifo"));
        picture = dir_.filePath(QStringLiteral("magenta.png"));
        mkfifo(fifo.toLocal8Bit().constData(), 0600);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 255));
        image.save(picture);
        watch_ = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(watch_, dir_.path().toLocal8Bit().constData(), IN_OPEN | IN_ACCESS);
        // A reader blocked on the FIFO is let go, and counted: opening the
        // writing end without blocking works only while someone reads.
        unblocker_ = std::thread([this] {
            while (!stop_) {
                const int end = open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
                if (end >= 0) {
                    fifoOpened = true;
                    close(end);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~Bait() {
        stop_ = true;
        unblocker_.join();
        close(watch_);
    }
    // Whether the picture or the FIFO was opened since the bait was laid.
    bool Touched() {
        char events[4096];
        return fifoOpened || read(watch_, events, sizeof events) > 0;
    }

    QString fifo, picture;
    std::atomic<bool> fifoOpened{false};

private:
    QTemporaryDir dir_;
    int watch_ = -1;
    std::atomic<bool> stop_{false};
    std::thread unblocker_;
};

struct Name {
    QString text;
    bool paste;  // pasted from the clipboard, else typed key by key
};

Name Typed(const char* text) { return {QString::fromUtf8(text), false}; }
Name Pasted(const QString& text) { return {text, true}; }
Name Pasted(const char* text) { return {QString::fromUtf8(text), true}; }

// The four seats of each game.
std::vector<std::array<Name, kMaxPlayers>> Games(const Bait& bait) {
    const QString img = QStringLiteral("<img src=\"%1\">");
    return {
        {Typed("<b>x</b>"), Typed("<s>unclosed"), Typed("<font color=white>white</font>"),
         Typed("<a href=\"https://example.org/\">link</a>")},
        {Typed("<img src=\"/dev/zero\">"), Pasted(img.arg(bait.fifo)), Pasted(img.arg(bait.picture)),
         Typed("&amp; &lt; &N &&")},
        {Typed("%1 %2 %L1 %%"), Pasted("\u202Eevil"), Typed("live"), Pasted("x\u2069\u202Eabc")},
        {Typed("xcba"), Pasted("\u2067rli\u202Bemb"), Pasted("\u200Fmark\u200E"), Pasted("a\u200Bb\u200Cc\u200Dd\uFEFF")},
        {Typed("e\u0301\u0302\u0303\u0304"), Pasted("👨‍👩‍👧 🏳️‍🌈"), Typed("🇯🇵"),
         Pasted(QString(QChar(0xD800)) + QStringLiteral("lone"))},
        {Pasted(QStringLiteral("nul") + QChar(0) + QStringLiteral("inside")), Pasted("tab\there"),
         Pasted("line\nbreak\r\nend"), Typed("")},
        {Pasted(QString(40000, u'W')), Typed("同じ名前"), Typed("同じ名前"), Pasted("שלום")},
    };
}

// Names whose painted turn message must read as another text: an override
// in a name turns the name, never the fixed text after it. The board isolates
// such a name where the game put it, so the look-alike is isolated the same
// way, with invisible marks where the name has them, and painted through the
// same board as a text that holds no name.
const std::pair<const char*, const char*> kSameLook[] = {
    {"\u202Eevil", "\u2068live\u2069"},
    {"x\u2069\u202Eabc", "\u2068\u2068x\u2069\u2069\u2068cba\u2069"},
};

// The message line of a board that shows text and knows no names.
QImage PaintedMessage(const std::string& text) {
    Screen screen;
    screen.messageLine = text;
    ui::BoardWidget board(screen);
    board.resize(kBoardWidth, kBoardHeight);
    board.Sync();
    return qttest::Painted(board).copy(kMessage);
}

void Type(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString unit(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size()) unit += text[++i];
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, unit, Qt::NoModifier);
    }
}

// Every pixel of area is a blend of back and ink: plain text in the label's
// own colour, and nothing else - no picture, no link colour, no font colour.
bool PlainInk(const QImage& board, const QRect& area, const QColor& back, const QColor& ink) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = PixelAt(board, x, y);
            const int shown[3] = {p.red(), p.green(), p.blue()};
            const int b[3] = {back.red(), back.green(), back.blue()};
            const int k[3] = {ink.red(), ink.green(), ink.blue()};
            double t = -1;
            for (int c = 0; c < 3; ++c)
                if (std::abs(k[c] - b[c]) > 60) t = double(shown[c] - b[c]) / (k[c] - b[c]);
            if (t < -0.03 || t > 1.03) return false;
            for (int c = 0; c < 3; ++c)
                if (std::abs(b[c] + t * (k[c] - b[c]) - shown[c]) > 8) return false;
        }
    return true;
}

const char* const kNameMessages[] = {"さんの番です。", "さんはお休みです。", "さんがゴールに到着しました!!",
                                     "さんの優勝です!!"};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct HostileNames : testing::Test {
    Bait bait;
    ui::QtDialogs shell;
    qttest::CountedSounds sounds;
    SeededRandom random{11};
    ui::MainWindow window{random, shell, sounds};
    std::map<std::string, QImage> turnMessages;  // painted message line by name

    void SetUp() override {
        shell.SetMainWindow(&window);
        window.loop().Hold();
        qttest::ShowActive(window);
    }

    // Opens the setup with F2 and enters four computer seats with the names
    // on 15 squares; returns the names as the line edits held them.
    std::array<std::string, kMaxPlayers> EnterSetup(const std::array<Name, kMaxPlayers>& names) {
        std::array<std::string, kMaxPlayers> held;
        qttest::AnswerModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<ui::SetupDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            qttest::ShowActive(*dialog);
            const QSize size = dialog->size();
            QTest::keyClick(dialog, Qt::Key_W, Qt::AltModifier);
            for (int i = 0; i < 3; ++i) QTest::keyClick(dialog->wayList(), Qt::Key_Up);
            QTest::mouseClick(dialog->shuffleBox(), Qt::LeftButton);
            for (int i = 0; i < kMaxPlayers; ++i) {
                QTest::mouseClick(dialog->comButton(i), Qt::LeftButton);
                QLineEdit* edit = dialog->nameEdit(i);
                const QRect place = edit->geometry();
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(edit, Qt::Key_Delete);
                if (names[i].paste) {
                    QGuiApplication::clipboard()->setText(names[i].text);
                    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                } else {
                    Type(edit, names[i].text);
                }
                held[i] = edit->text().toStdString();
                EXPECT_EQ(edit->geometry(), place) << "name box of seat " << i;
            }
            QApplication::processEvents();
            EXPECT_EQ(dialog->size(), size);
            EXPECT_EQ(dialog->wayList()->currentText(), QStringLiteral("15"));
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        qttest::ShowActive(window);  // as the desktop does when the last dialog has closed
        QTest::keyClick(&window, Qt::Key_F2);
        return held;
    }

    // Checks the painted board against the rules for plain text and places.
    void CheckPainted(const std::string& trace) {
        SCOPED_TRACE(trace);
        QApplication::processEvents();
        const QImage board = qttest::Painted(*window.board());
        const Screen& screen = window.game().screen();
        for (std::size_t i = 0; i < screen.panels.size(); ++i)
            EXPECT_TRUE(PlainInk(board, PanelRect(int(i)), qttest::ToQColor(screen.panels[i].back), Qt::black))
                << "panel " << i;
        EXPECT_TRUE(PlainInk(board, kMessage, qttest::ToQColor(kMessageBack), Qt::white));
        // Nothing spills out of the labels: the gaps between the panels and
        // the margin under the message line show the window.
        const QColor back = qttest::ToQColor(screen.windowBack);
        for (int y = 304; y < 369; y += 4)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(PixelAt(board, 8 + 144 * i + 139, y), back) << "gap " << i;
        for (int x = 96; x < 489; x += 4) EXPECT_EQ(PixelAt(board, x, 444), back) << x;
        if (const auto differs = qttest::Disagreements(window); !differs.empty()) ADD_FAILURE() << differs.front();
    }

    // Plays the game to its winner, checking each text with a name in it.
    void PlayToTheEnd(const std::array<std::string, kMaxPlayers>& names) {
        const Game& game = window.game();
        const Screen& screen = game.screen();
        std::string message, lander;
        std::vector<std::string> panels(4);
        int turns = 0, goals = 0, wins = 0;
        bool checkedCache = false;
        for (int tick = 0; tick < 200'000 && game.Playing(); ++tick) {
            if (!checkedCache && game.state().Rolling && game.state().TurnNumber > 1) {
                // A spinning die repaints the die alone: the panels and the
                // message line keep their laid-out texts.
                window.board()->repaint();
                window.Tick();
                const QRegion die(kDieRect.left, kDieRect.top, kDieRect.width, kDieRect.height);
                EXPECT_TRUE(window.board()->PendingRegion().subtracted(die).isEmpty());
                checkedCache = true;
                continue;
            }
            window.Tick();
            for (std::size_t i = 0; i < screen.panels.size(); ++i) {
                if (screen.panels[i].caption == panels[i]) continue;
                panels[i] = screen.panels[i].caption.text;
                EXPECT_EQ(panels[i].rfind("COM " + names[i] + "\n\r位置: ", 0), 0u) << "panel " << i;
                EXPECT_EQ(screen.panels[i].caption.names, (std::vector<NameSpan>{{4, names[i].size()}}))
                    << "panel " << i << " carries its name where it shows";
            }
            if (screen.messageLine == message) continue;
            message = screen.messageLine.text;
            // The winner is the player who reached the goal; the game has
            // stopped by the time its message shows.
            const std::string& current = game.Playing() ? names[game.state().CurrentPlayer] : lander;
            for (const char* fixed : kNameMessages) {
                if (EndsWith(message, fixed)) {
                    EXPECT_EQ(message, current + fixed);
                    EXPECT_EQ(screen.messageLine.names, (std::vector<NameSpan>{{0, current.size()}}));
                }
            }
            if (message == current + kNameMessages[0]) {
                ++turns;
                if (!turnMessages.count(current)) {
                    CheckPainted("turn of " + current.substr(0, 40));
                    turnMessages[current] = qttest::Painted(*window.board()).copy(kMessage);
                }
            }
            if (message == current + kNameMessages[2]) {
                ++goals;
                lander = current;
            }
            wins += message == current + kNameMessages[3];
        }
        EXPECT_FALSE(game.Playing()) << "the game did not end";
        EXPECT_GE(turns, 4);
        EXPECT_EQ(goals, 1);
        EXPECT_EQ(wins, 1);
        CheckPainted("the winner");
    }
};

TEST_F(HostileNames, AreShownLiterallyAsPlainTextAndMoveNothing) {
    const QSize windowSize = window.size();
    const QRect buttonPlace = window.dieButton()->geometry();
    int tried = 0;
    for (const auto& names : Games(bait)) {
        const std::array<std::string, kMaxPlayers> held = EnterSetup(names);
        ASSERT_TRUE(window.game().Playing());
        for (int i = 0; i < kMaxPlayers; ++i) {
            EXPECT_EQ(window.game().state().PlayerNames[i], held[i]) << "seat " << i;
            ++tried;
        }
        PlayToTheEnd(held);
        EXPECT_EQ(window.size(), windowSize);
        EXPECT_EQ(window.board()->geometry(), QRect(0, window.board()->y(), kBoardWidth, kBoardHeight));
        EXPECT_EQ(window.dieButton()->geometry(), buttonPlace);
        EXPECT_FALSE(bait.Touched()) << "a name opened a file";
    }
    // What the line edit gives for the longest name, a lone surrogate and a
    // NUL reached the game as the line edit held them (checked above).
    EXPECT_EQ(tried, 28);
    for (const auto& [name, look] : kSameLook) {
        ASSERT_TRUE(turnMessages.count(name)) << name;
        EXPECT_TRUE(qttest::SameImage(turnMessages[name], PaintedMessage(look + std::string(kNameMessages[0])),
                                      "turn of " + std::string(look)));
    }
    std::printf("hostile names: %d tried in %zu games, no file opened\n", tried, Games(bait).size());
}

// However long a name is, however wide its one word or however many its
// line breaks, its panel still shows the seat's position and rests: the
// last line is painted whole inside the panel, pixel for pixel as it is
// painted alone.
TEST(HostileNameInAPanel, LeavesThePositionLineShown) {
    qttest::ScriptedWindow w;
    Screen& screen = GameProbe(w.window).screen();
    const QRect panel = PanelRect(0);
    const QRgb back = qttest::ToQColor(screen.panels[0].back).rgb();
    const std::string position = "位置: 7  休: 2";
    const auto paintPanel = [&](const Sentence& caption) {
        screen.panels[0].caption = caption;
        w.window.board()->Sync();
        return qttest::Painted(*w.window.board()).copy(panel);
    };
    // The position line alone: its rows of ink, the whole width of the panel.
    const QImage alone = paintPanel(position);
    int first = -1, last = -1;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (alone.pixel(x, y) != back) {
                if (first < 0) first = y;
                last = y;
            }
    ASSERT_GE(first, 0);
    const QImage line = alone.copy(0, first, alone.width(), last - first + 1);
    std::string breaks;
    for (int i = 0; i < 40; ++i) breaks += "行" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    std::string rightToLeft;
    for (int i = 0; i < 600; ++i) rightToLeft += "\u05d0\u202e";
    std::string japanese;
    for (int i = 0; i < 4000; ++i) japanese += "名";
    const struct {
        const char* what;
        std::string name;
    } cases[] = {{"4,000 characters", std::string(4000, 'x')},
                 {"4,000 Japanese characters", japanese},
                 {"one wide unbreakable word", std::string(300, 'W')},
                 {"line breaks", breaks},
                 {"right-to-left letters and overrides", rightToLeft},
                 {"a short name", "赤"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage shown = paintPanel(Fill("MAN {name}\n" + position, {{"name", c.name}}));
        bool found = false;
        for (int y = 0; y + line.height() <= shown.height() && !found; ++y)
            found = shown.copy(0, y, shown.width(), line.height()) == line;
        EXPECT_TRUE(found) << "the position line is not shown whole in the panel";
        // The screen reader reads the whole name, each line break as one.
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(w.window.board());
        ASSERT_NE(board, nullptr);
        bool read = false;
        for (int i = 0; i < board->childCount() && !read; ++i)
            read = board->child(i)->text(QAccessible::Name).contains(ui::ShownLines(c.name).join(u'\n'));
        EXPECT_TRUE(read) << "no item of the board reads the whole name";
    }
}

// The board isolates a name where the game says it lies, and nowhere else:
// the same letters in the fixed text stay as they are, and a span that
// cannot be a name (past the end, overlapping the one before) isolates
// nothing.
TEST(NameSpans, IsolateWhatTheGamePutThereAndNothingElse) {
    const std::string name = "\u05D0\u05D1";  // two Hebrew letters, 4 bytes
    const std::string text = name + "さんと" + name;
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069)), plain = QString::fromStdString(text);
    const QString isolatedName = fsi + QString::fromStdString(name) + pdi;
    const QString firstIsolated = isolatedName + QStringLiteral("さんと") + QString::fromStdString(name);
    const struct {
        const char* what;
        std::vector<NameSpan> names;
        QString shown;
    } cases[] = {
        {"no name", {}, plain},
        {"the first", {{0, 4}}, firstIsolated},
        {"both", {{0, 4}, {13, 4}}, isolatedName + QStringLiteral("さんと") + isolatedName},
        {"past the end", {{13, 5}, {40, 1}}, plain},
        {"overlapping the one before", {{0, 4}, {2, 4}}, firstIsolated},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::LabelLines(text, c.names), QStringList{c.shown}) << c.what;
}

}  // namespace
}  // namespace masu
