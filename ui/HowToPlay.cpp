/*
 * Builds a dialog of two headed lists, the rules and the square events, with all its wording
 * looked up while the constructor runs. Captions come from a freshly built event table and are
 * joined by index to the effect sentences kept here, so both tables must stay in the same order.
 * The headings are a label class of their own, which an accessibility factory recognises by its
 * class name and reports as headings.
 */
#include "ui/HowToPlay.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/EventCatalogue.h"
#include "engine/Game.h"
#include "ui/Look.h"

namespace masu::ui {

namespace {

// A heading of the window: a label that tells the screen reader it is one.
class Heading final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

class HeadingAccessible final : public QAccessibleWidget {
public:
    // The cast in text() relies on the widget being a QLabel, which holds because HeadingFactory
    // makes this object for Heading widgets only.
    explicit HeadingAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Heading) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* HeadingFactory(const QString& className, QObject* object) {
    // The name compared is the one moc records, so it must follow any renaming of the class or its
    // namespace, and Heading needs its Q_OBJECT: without it the class would report itself as
    // QLabel.
    if (className == QLatin1String("masu::ui::Heading") && object != nullptr && object->isWidgetType())
        return new HeadingAccessible(static_cast<QWidget*>(object));
    // Null tells Qt that this factory does not handle the class, so it goes on to its other ones.
    return nullptr;
}

// The effects that count squares or turns: plural entries by the number.
enum class Counted { None, Forward, Back, Rests, AllForward, SomeoneForward, SomeoneBack, AllBack };

// The number picks the plural form here; the constructor then puts it in place of a {count} still
// in the sentence. Counted::None gives an empty string.
std::string CountedEffect(const Texts& texts, Counted counted, int n) {
    switch (counted) {
    case Counted::Forward: return texts.TranslatePlural("howto", "{count}マス進みます。", n);
    case Counted::Back: return texts.TranslatePlural("howto", "{count}マス戻ります。", n);
    case Counted::Rests: return texts.TranslatePlural("howto", "{count}回休みになります。", n);
    case Counted::AllForward: return texts.TranslatePlural("howto", "全員が{count}マス進みます。", n);
    case Counted::SomeoneForward: return texts.TranslatePlural("howto", "選ばれた誰かが{count}マス進みます。", n);
    case Counted::SomeoneBack: return texts.TranslatePlural("howto", "選ばれた誰かが{count}マス戻ります。", n);
    case Counted::AllBack: return texts.TranslatePlural("howto", "全員が{count}マス戻ります。", n);
    case Counted::None: break;
    }
    return {};
}

// What an event does: one sentence, or a counted one with its number.
struct Effect {
    // Must be set when counted is None, since the constructor then translates it, and is not read
    // otherwise. A row missing from the end of kEffects would still compile and leave a null here.
    const char* text = nullptr;
    Counted counted = Counted::None;
    int count = 0;
};

// In the order of the event catalogue.
const Effect kEffects[kEventCount] = {
    {Listed("howto", "もう一度サイコロをふります。")},
    {nullptr, Counted::Forward, 15}, {nullptr, Counted::Forward, 5}, {nullptr, Counted::Forward, 4},
    {nullptr, Counted::Forward, 3}, {nullptr, Counted::Forward, 2}, {nullptr, Counted::Forward, 1},
    {Listed("howto", "何も起こりません。")},
    {nullptr, Counted::Back, 1}, {nullptr, Counted::Back, 2}, {nullptr, Counted::Back, 3},
    {nullptr, Counted::Back, 4}, {nullptr, Counted::Back, 5},
    {nullptr, Counted::Rests, 1}, {nullptr, Counted::Rests, 2},
    {nullptr, Counted::AllForward, 3},
    {nullptr, Counted::SomeoneForward, 3},
    {Listed("howto", "選ばれた誰かのいるマスへ行きます。")},
    {Listed("howto", "次の番が、選ばれた誰かになります。")},
    {Listed("howto", "選ばれた誰かをこのマスへ呼び寄せます。")},
    {Listed("howto", "選ばれた誰かと位置を入れ替えます。")},
    {Listed("howto", "全員がこのマスに集まります。")},
    {Listed("howto", "どこかのマスへワープします。")},
    {Listed("howto", "全てのマスの出来事が配り直されます。")},
    {nullptr, Counted::SomeoneBack, 3},
    {Listed("howto", "選ばれた誰かが一回休みになります。")},
    {Listed("howto", "選ばれた誰かがスタートに戻ります。")},
    {nullptr, Counted::AllBack, 3},
    {Listed("howto", "スタートに戻ります。")},
    {Listed("howto", "全員がそれぞれどこかのマスへワープします。")},
    {Listed("howto", "全員がスタートに戻ります。")},
    {Listed("howto", "どこかのマスが一つ消え、コースが短くなります。")},
    {Listed("howto", "全員がゴールの上に移ります。")},
    {Listed("howto", "一ターンの間、全てのマスが空白マスになります。")},
    {Listed("howto", "止まったときに、何が起こるかが決まります。")},
};

// Kept as source strings and translated when a window is built; the list shows them in this order.
constexpr const char* kRules[] = {
    Listed("howto", "プレーヤーは順番にサイコロをふります。「さいころ」ボタン（またはEnter）でサイコロが回り、「停止」で止まります。"),
    Listed("howto", "出た目の数だけコマが進み、止まったマスの出来事が「OK」の後に起こります。COMの番は自動で進みます。"),
    Listed("howto", "まれに7や、一マス戻る「-1」が出ます。"),
    Listed("howto", "休みのあるプレーヤーは、その番をとばされます。残りの休みはパネルに出ます。"),
    Listed("howto", "サイコロの目でちょうどゴールに止まったプレーヤーの優勝です。ゴールを越える目は、越えた分だけ戻ります。"),
};

// Replaces the first {key} only, and returns the text unchanged when it has none, so sentences
// without a number can go through it too.
QString Filled(std::string text, std::string_view key, const std::string& value) {
    const std::string placeholder = "{" + std::string(key) + "}";
    if (const std::size_t at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
    return ToQString(text);
}

QListWidget* List(QWidget* parent, const QString& name, const QStringList& items) {
    auto* list = new QListWidget(parent);
    list->setAccessibleName(name);
    list->setWordWrap(true);
    // Together with word wrap this shows a long sentence over several lines instead of cutting it
    // off with dots.
    list->setTextElideMode(Qt::ElideNone);
    list->addItems(items);
    // Gives the arrow keys and the screen reader an item to start from.
    list->setCurrentRow(0);
    return list;
}

}  // namespace

HowToPlay::HowToPlay(const Texts& texts, QWidget* parent) : QDialog(parent) {
    // A static local runs its initialiser once, so opening the window again does not install the
    // factory a second time.
    static const bool installed = (QAccessible::installFactory(HeadingFactory), true);
    (void)installed;
    // The reference is used only while the constructor runs; the finished window holds plain
    // strings and does not follow a later change of language.
    const auto howto = [&texts](const char* source) { return ToQString(texts.Translate("howto", source)); };
    setWindowTitle(howto(Listed("howto", "遊び方")));
    auto* layout = new QVBoxLayout(this);

    // Adds the label to the layout at once, so each call must come just before its list is added,
    // or the heading would stand in the wrong place.
    const auto heading = [&](const QString& text) {
        auto* label = new Heading(text, this);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        layout->addWidget(label);
        return label;
    };

    const QString rulesTitle = howto(Listed("howto", "ゲームの進め方"));
    QStringList rules;
    for (const char* rule : kRules) rules << howto(rule);
    QLabel* rulesHeading = heading(rulesTitle);
    QListWidget* rulesList = List(this, rulesTitle, rules);
    // The buddy marks the list as the widget this heading labels.
    rulesHeading->setBuddy(rulesList);
    layout->addWidget(rulesList, 1);

    const QString eventsTitle = howto(Listed("howto", "マスの出来事"));
    // A throwaway state, needed only for the EventNames that BuildEventTable fills in; the game
    // being played is not touched.
    GameState state;
    BuildEventTable(state);
    const std::string item = texts.Translate("howto", Listed("howto", "「{caption}」：{effect}"));
    QStringList events;
    for (int e = 0; e < kEventCount; ++e) {
        const Effect& effect = kEffects[e];
        // An event without a name is listed under the words for a blank square, as an empty
        // caption would leave nothing between the brackets.
        const std::string caption = state.EventNames[e].empty() ? texts.Translate("howto", Listed("howto", "空白マス"))
                                                                : texts.Translate("square", state.EventNames[e]);
        std::string said = effect.counted == Counted::None ? texts.Translate("howto", effect.text)
                                                           : CountedEffect(texts, effect.counted, effect.count);
        // With the source texts, entry 1 (Forward, 15) turns from "{count}マス進みます。" into
        // "15マス進みます。". For uncounted effects the count is 0, which shows only if their sentence
        // holds {count}.
        said = Filled(said, "count", std::to_string(effect.count)).toStdString();
        events << Filled(Filled(item, "caption", caption).toStdString(), "effect", said);
    }
    QLabel* eventsHeading = heading(eventsTitle);
    QListWidget* eventsList = List(this, eventsTitle, events);
    eventsHeading->setBuddy(eventsList);
    // Stretch 3 against the rules' 1: the events list, much the longer, gets three parts of the
    // spare height to the rules' one.
    layout->addWidget(eventsList, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it arrives as rejected and closes the dialog the
    // same way Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 560);
    // Starts the keyboard in the rules, so the arrow keys move through them as soon as the window
    // opens.
    rulesList->setFocus();
}

}  // namespace masu::ui

#include "HowToPlay.moc"
