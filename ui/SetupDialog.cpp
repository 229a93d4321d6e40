#include "ui/SetupDialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "engine/GameState.h"
#include "engine/Wording.h"
#include "ui/Look.h"

namespace masu::ui {
namespace {

// A label that shows its text as written, put in its place.
QLabel* Placed(QLabel* label, const QRect& place) {
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

QLabel* PlainLabel(const QString& text, QWidget* parent, const QRect& place) {
    return Placed(new QLabel(text, parent), place);
}

// The mark in each seat's colour beside it: the colour's word where the
// 17-pixel mark holds one, a sign in that colour where it does not.
constexpr const char* kSeatMarks[kMaxPlayers] = {Listed("dialog", "赤"), Listed("dialog", "青"),
                                                 Listed("dialog", "黄"), Listed("dialog", "緑")};

// A seat's mark. A word is read for itself, but a sign says nothing but
// its colour, and yellow or green on the dialog's grey can hardly be told
// from it: a sign is drawn in the middle of the mark with a dark outline
// all round, which stands out against any background the dialog has.
class SeatMark final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        const QString shown = text();
        if (std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.isLetterOrNumber(); })) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setFont(font());
        const QRect area = contentsRect();
        painter.setPen(QColor(Qt::black));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0) painter.drawText(area.translated(dx, dy), Qt::AlignCenter, shown);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter, shown);
    }
};

// While the dialog is built it tells screen readers nothing: each caption
// and setting put into a control not yet shown would be an event of its own,
// some eighty, more than Orca's queue keeps, and the dialog is read as it
// shows. (Qt's switch for accessibility only tells its observers; the events
// themselves go to whatever handles them.)
class QuietWhileBuilt {
public:
    QuietWhileBuilt() : before_(QAccessible::installUpdateHandler([](QAccessibleEvent*) {})) {}
    ~QuietWhileBuilt() { QAccessible::installUpdateHandler(before_); }
    QuietWhileBuilt(const QuietWhileBuilt&) = delete;
    QuietWhileBuilt& operator=(const QuietWhileBuilt&) = delete;

private:
    QAccessible::UpdateHandler before_;
};

}  // namespace

SetupDialog::SetupDialog(const SetupForm& last, const Texts& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      texts_(&texts) {
    const QuietWhileBuilt quiet;
    setWindowTitle(ToQString(texts.Translate("dialog", "ゲーム開始")));
    const QIcon icon = GameIcon();
    if (!icon.isNull()) setWindowIcon(icon);
    setFont(PointFont(kUiGothic, 9.75));
    setFixedSize(336, 192);

    // A caption with its access key and the choose-only list it leads to.
    const auto list = [this](int line, const QString& caption, const std::vector<std::string>& entries) {
        const int top = 8 + 24 * line;
        QLabel* label = PlainLabel(caption, this, QRect(8, top, 65, 17));
        auto* combo = new QComboBox(this);
        combo->setEditable(false);
        combo->setGeometry(72, top, 73, 21);
        for (const std::string& entry : entries) combo->addItem(ToQString(entry));
        label->setBuddy(combo);
        // A screen reader names a list after its caption and says nothing of
        // its value: the caption reads with the value chosen.
        const auto tell = [label, combo, caption] {
            label->setAccessibleName(QString(caption).remove(u'&') + u' ' + combo->currentText());
        };
        connect(combo, &QComboBox::currentIndexChanged, label, tell);
        tell();
        return combo;
    };
    way_ = list(0, ToQString(texts.Translate("dialog", "マス数(&W):")), SetupForm::WayEntries());
    playerCount_ = list(1, ToQString(texts.Translate("dialog", "人数(&P):")), SetupForm::PlayerCountEntries());
    std::vector<std::string> levels;
    for (int i = 0; i < static_cast<int>(kDifficultyNames.size()); ++i) levels.push_back(DifficultyName(i, texts));
    difficulty_ = list(2, ToQString(texts.Translate("dialog", "難易度(&D):")), levels);

    auto* ok = new QPushButton(ToQString(texts.Translate("dialog", "OK")), this);
    ok->setGeometry(248, 8, 81, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(ToQString(texts.Translate("dialog", "ｷｬﾝｾﾙ")), this);
    cancel->setGeometry(248, 40, 81, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const QFont nameFont = PointFont(kMincho, 9.75);
    for (int i = 0; i < kMaxPlayers; ++i) {
        Row& row = rows_[i];
        // One borderless frame per seat; its two option buttons form one group.
        row.frame = new QWidget(this);
        row.frame->setGeometry(8, 88 + 24 * i, 241, 25);
        row.color = Placed(new SeatMark(ToQString(texts.Translate("dialog", kSeatMarks[i])), row.frame),
                           QRect(0, 0, 17, 17));
        QPalette palette = row.color->palette();
        palette.setColor(QPalette::WindowText, ToQColor(PlayerColor(i, true)));
        row.color->setPalette(palette);
        row.man = new QRadioButton(ToQString(texts.Translate("dialog", "MAN")), row.frame);
        row.man->setGeometry(24, 0, 57, 17);
        row.com = new QRadioButton(ToQString(texts.Translate("dialog", "COM")), row.frame);
        // "COM" needs more than 49 pixels in the IPA font: the button
        // reaches up to the name box so its caption shows whole.
        row.com->setGeometry(80, 0, 56, 17);
        // Tab enters the row on the kind chosen, so that Space there keeps
        // it; the arrow keys move between the two.
        for (QRadioButton* kind : {row.man, row.com}) {
            kind->setFocusPolicy(Qt::ClickFocus);
            connect(kind, &QRadioButton::toggled, kind,
                    [kind](bool chosen) { kind->setFocusPolicy(chosen ? Qt::StrongFocus : Qt::ClickFocus); });
        }
        row.name = new QLineEdit(row.frame);
        row.name->setGeometry(136, 0, 97, 19);
        row.name->setFont(nameFont);
        // A screen reader names the box after its seat's colour, which the
        // colour word shows only while the seats are not shuffled.
        const QString colour = ToQString(ColorName(i, texts));
        row.name->setAccessibleName(colour);
        // The seat's mark labels its MAN button: a screen reader says whose
        // row it enters, by the seat's name or, while it has none, colour.
        row.color->setBuddy(row.man);
        const auto tellSeat = [label = row.color, colour](const QString& name) {
            label->setAccessibleName(name.isEmpty() ? colour : name);
        };
        connect(row.name, &QLineEdit::textChanged, row.color, tellSeat);
        tellSeat({});
    }
    shuffle_ = new QCheckBox(ToQString(texts.Translate("dialog", "シャッフル")), this);
    // "シャッフル" needs one pixel more than 73 in the IPA font: the box
    // reaches up to the dialog's edge so its caption shows whole.
    shuffle_->setGeometry(256, 168, 78, 17);

    Show(last);
    connect(playerCount_, &QComboBox::currentIndexChanged, this, &SetupDialog::ShowRows);
    connect(shuffle_, &QCheckBox::toggled, this, &SetupDialog::ShowRows);
}

void SetupDialog::Show(const SetupForm& form) {
    way_->setCurrentIndex(ComboIndex(SetupForm::WayEntries(), form.way));
    playerCount_->setCurrentIndex(ComboIndex(SetupForm::PlayerCountEntries(), form.playerCount));
    difficulty_->setCurrentIndex(ComboIndex(SetupForm::DifficultyEntries(), form.difficulty));
    shuffle_->setChecked(form.shuffle);
    for (int i = 0; i < kMaxPlayers; ++i) {
        (form.com[i] ? rows_[i].com : rows_[i].man)->setChecked(true);
        rows_[i].name->setText(ToQString(form.names[i]));
    }
    ShowRows();
}

void SetupDialog::ShowRows() {
    const SetupForm form = Form();
    for (int i = 0; i < kMaxPlayers; ++i) {
        rows_[i].frame->setVisible(form.RowVisible(i));
        rows_[i].color->setVisible(form.ColorWordsVisible());
    }
}

SetupForm SetupDialog::Form() const {
    SetupForm form;
    form.way = way_->currentText().toStdString();
    form.playerCount = playerCount_->currentText().toStdString();
    // The list shows the levels in the player's language; the form keeps the game's own words.
    const int level = difficulty_->currentIndex();
    if (level >= 0 && level < static_cast<int>(SetupForm::DifficultyEntries().size()))
        form.difficulty = SetupForm::DifficultyEntries()[level];
    form.shuffle = shuffle_->isChecked();
    for (int i = 0; i < kMaxPlayers; ++i) {
        form.com[i] = rows_[i].com->isChecked();
        form.names[i] = rows_[i].name->text().toStdString();
    }
    return form;
}

void SetupDialog::OfferSeatsOverNetwork() {
    if (listed_ != nullptr) return;
    const QuietWhileBuilt quiet;
    const Texts& texts = *texts_;
    shuffle_->setChecked(false);
    shuffle_->hide();
    // A row's box stands right of its name, in the row, so that it shows
    // and hides with it.
    for (int i = 0; i < kMaxPlayers; ++i) {
        Row& row = rows_[i];
        row.frame->resize(321, row.frame->height());
        // TRANSLATORS: A box beside a seat in the setup of a game hosted
        // on the network: checked, the seat is played by someone who joins.
        row.joined = new QCheckBox(ToQString(texts.Translate("dialog", "ネット")), row.frame);
        row.joined->setGeometry(248, 0, 73, 17);
        row.joined->setChecked(i > 0);
        // Read with its seat's name (its colour while it has none), as the
        // four boxes say the same.
        const auto tellSeat = [box = row.joined, colour = row.name->accessibleName()](const QString& name) {
            box->setAccessibleName(box->text() + u' ' + (name.isEmpty() ? colour : name));
        };
        connect(row.name, &QLineEdit::textChanged, row.joined, tellSeat);
        tellSeat(row.name->text());
        setTabOrder(row.name, row.joined);
        const auto follow = [box = row.joined, man = row.man] { box->setEnabled(man->isChecked()); };
        connect(row.man, &QRadioButton::toggled, row.joined, follow);
        follow();
    }
    setFixedSize(width(), height() + 24);
    listed_ = new QCheckBox(ToQString(texts.Translate("dialog", "ローカルネットワークの一覧に出す")), this);
    listed_->setGeometry(8, 192, 321, 17);
    listed_->setChecked(true);
}

std::array<bool, kMaxPlayers> SetupDialog::SeatsHere() const {
    std::array<bool, kMaxPlayers> here{};
    for (int i = 0; i < kMaxPlayers; ++i)
        here[i] = rows_[i].man->isChecked() && !(rows_[i].joined && rows_[i].joined->isChecked());
    return here;
}

bool SetupDialog::ListedOnLocalNetwork() const { return listed_ != nullptr && listed_->isChecked(); }

void SetupDialog::showEvent(QShowEvent* event) {
    // The dialog is made to be filled in from the keyboard: it shows where
    // its focus is from the start, not only after the first Tab, as styles
    // do that draw the focus only once the keyboard has moved it.
    setAttribute(Qt::WA_KeyboardFocusChange);
    QDialog::showEvent(event);
}

void SetupDialog::done(int result) {
    if (result == QDialog::Accepted)
        chosen_ = Form();
    else
        chosen_.reset();
    QDialog::done(result);
}

}  // namespace masu::ui
