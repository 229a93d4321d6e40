/*
 * Builds the two windows of play over the network from code. One shows an invitation in a
 * read-only box and copies it by button or link. In the other, the text box holds the answer:
 * picking a listed game writes its invitation there, each change of the text decides whether OK is
 * enabled, and the caller reads the box once the dialog is accepted. The list is rebuilt from the
 * games found whenever they change, so a row number is also an index into them.
 */
#include "ui/NetworkWindows.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "net/Discovery.h"
#include "net/Joined.h"
#include "ui/Look.h"

namespace masu::ui {
namespace {

constexpr const char* kInvitationTitle = Listed("network", "招待");
constexpr const char* kPassItOn = Listed("network", "参加する人にこの招待を渡してください。");
constexpr const char* kCopy = Listed("network", "コピー(&C)");
constexpr const char* kCopied = Listed("network", "コピーしました。");
constexpr const char* kJoinTitle = Listed("network", "ゲームに参加");
constexpr const char* kPasteHere = Listed("network", "招待(&I):");
constexpr const char* kInvitationForm = Listed("network", "招待は ws://ホスト:ポート/コード の形です。");
constexpr const char* kLocalGames = Listed("network", "ローカルネットワークのゲーム(&L):");
constexpr const char* kNoAvahi =
    Listed("network", "ローカルネットワークのゲームは探せません(Avahi が動いていません)。");
constexpr const char* kNoneFound = Listed("network", "ローカルネットワークにゲームはまだありません。");

QString Text(const Texts& texts, const char* source) { return ToQString(texts.Translate("network", source)); }

// A label that shows its text as written.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// OK and Cancel, in the words of the setup dialog.
QDialogButtonBox* OkAndCancel(QDialog& dialog, const Texts& texts, bool cancel) {
    // Without a cancel button the window still closes by Escape or its title bar, which QDialog
    // treats as a rejection.
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(ToQString(texts.Translate("dialog", "OK")), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    if (cancel) buttons->addButton(ToQString(texts.Translate("dialog", "ｷｬﾝｾﾙ")), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

void Dress(QDialog& dialog, const QString& title) {
    dialog.setWindowTitle(title);
    const QIcon icon = GameIcon();
    if (!icon.isNull()) dialog.setWindowIcon(icon);
    // Must come before the children are made and measured: they inherit this font, and both
    // dialogs work out their box's width from it.
    dialog.setFont(PointFont(kUiGothic, 9.75));
}

}  // namespace

InvitationDialog::InvitationDialog(const QString& invitation, const Texts& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      copied_(Text(texts, kCopied)) {
    Dress(*this, Text(texts, kInvitationTitle));
    auto* layout = new QVBoxLayout(this);
    QLabel* pass = PlainLabel(Text(texts, kPassItOn), this);
    layout->addWidget(pass);
    auto* line = new QHBoxLayout;
    box_ = new QLineEdit(invitation, this);
    box_->setReadOnly(true);
    box_->setMinimumWidth(box_->fontMetrics().horizontalAdvance(invitation) + 16);
    box_->setAccessibleName(Text(texts, kInvitationTitle));
    pass->setBuddy(box_);
    line->addWidget(box_);
    copy_ = new QPushButton(Text(texts, kCopy), this);
    // Keeps Enter with OK even while this button has the focus.
    copy_->setAutoDefault(false);
    connect(copy_, &QPushButton::clicked, this, &InvitationDialog::Copy);
    line->addWidget(copy_);
    layout->addLayout(line);
    // The same invitation as a link, which copies it too when followed.
    link_ = new QLabel(this);
    link_->setTextFormat(Qt::RichText);
    // Escaped because the label reads rich text: an & becomes &amp;amp; and stays part of the
    // invitation.
    link_->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(invitation.toHtmlEscaped()));
    link_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The label opens no link itself, so following it only raises this signal.
    connect(link_, &QLabel::linkActivated, this, &InvitationDialog::Copy);
    layout->addWidget(link_);
    told_ = PlainLabel(QString(), this);
    layout->addWidget(told_);
    layout->addWidget(OkAndCancel(*this, texts, false));
    // Selected and focused from the start, so the copy shortcut works at once.
    box_->selectAll();
    box_->setFocus();
}

// Button and link both end here and take the text from the read-only box, so they copy the same
// invitation.
void InvitationDialog::Copy() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(box_->text());
    told_->setText(copied_);
    told_->setAccessibleName(copied_);
}

JoinDialog::JoinDialog(net::LocalGames& games, const Texts& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      games_(games),
      texts_(texts) {
    Dress(*this, Text(texts, kJoinTitle));
    auto* layout = new QVBoxLayout(this);
    QLabel* paste = PlainLabel(Text(texts, kPasteHere), this);
    layout->addWidget(paste);
    box_ = new QLineEdit(this);
    // Wide enough for a numeric host with a five-digit port, followed by a code of 32 digits.
    box_->setMinimumWidth(box_->fontMetrics().horizontalAdvance(QStringLiteral("ws://192.168.100.100:65535/")) +
                          box_->fontMetrics().horizontalAdvance(QString(32, u'0')));
    box_->setPlaceholderText(QStringLiteral("ws://"));
    paste->setBuddy(box_);
    layout->addWidget(box_);
    QLabel* form = PlainLabel(Text(texts, kInvitationForm), this);
    layout->addWidget(form);
    QLabel* local = PlainLabel(Text(texts, kLocalGames), this);
    layout->addWidget(local);
    list_ = new QListWidget(this);
    local->setBuddy(list_);
    // A list is not named after its caption as a text box is.
    list_->setAccessibleName(local->text().remove(u'&'));
    layout->addWidget(list_);
    note_ = PlainLabel(QString(), this);
    layout->addWidget(note_);
    QDialogButtonBox* buttons = OkAndCancel(*this, texts, true);
    // OK is the only button with the accept role, which the box lists first; Check and the list's
    // activation depend on this pointer.
    ok_ = qobject_cast<QPushButton*>(buttons->buttons().front());
    layout->addWidget(buttons);

    connect(box_, &QLineEdit::textChanged, this, &JoinDialog::Check);
    // Clearing the list reports row -1, which the range check drops, so a rebuild leaves the text
    // in the box alone.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(games_.games().size()))
            box_->setText(games_.games()[static_cast<std::size_t>(row)].Invitation());
    });
    // Double-clicking a game joins it, but only if its invitation passed Check, as with OK itself.
    connect(list_, &QListWidget::itemActivated, this, [this] {
        if (ok_->isEnabled()) accept();
    });
    connect(&games_, &net::LocalGames::Changed, this, &JoinDialog::ShowGames);
    // The signals report later changes only, so the list, the note and OK get their first state
    // here.
    ShowGames();
    Check();
}

// Check and the caller both read the box through this, so spaces or a line end pasted around the
// invitation do no harm.
QString JoinDialog::invitation() const { return box_->text().trimmed(); }

// Name and host go into the pattern in one call, so a %2 within a name is not replaced by the
// host.
void JoinDialog::ShowGames() {
    list_->clear();
    // Each game by its name and host, as plain text on one line.
    for (const net::LocalGame& game : games_.games())
        list_->addItem(QStringLiteral("%1 (%2)").arg(game.name.simplified(), game.host));
    // A missing service is told first, since an empty list then says nothing about the games there
    // are.
    const QString note = !games_.available() ? Text(texts_, kNoAvahi)
                         : games_.games().empty() ? Text(texts_, kNoneFound)
                                                  : QString();
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    list_->setEnabled(!games_.games().empty());
}

// Enter does nothing while the default button is disabled, so unreadable text cannot be accepted
// that way either.
void JoinDialog::Check() { ok_->setEnabled(net::ReadInvitation(invitation()).has_value()); }

}  // namespace masu::ui
