// The windows of play over the network: the setup of a game hosted here,
// its invitation, and the choice of a game to join.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDBusConnection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "net/Discovery.h"
#include "ui/NetworkWindows.h"
#include "ui/SetupDialog.h"

namespace masu {
namespace {

// A ws address with a port, then 32 lowercase hex digits. The dialogs must hand this text on
// unchanged, so the tests compare it whole.
const QString kInvitation = QStringLiteral("ws://192.168.1.5:40123/0f3a9c27d41e8b6a5f0c2d9e7b1a4c38");

TEST(NetworkDialogs, TheSetupOfAHostedGameGivesEachPersonsSeatHereOrToAJoinedPlayer) {
    SetupForm last = SetupForm::Defaults();
    // Only seat 2 starts as the computer's, so the loop below meets both an enabled and a disabled
    // box.
    last.com = {false, false, true, false};
    ui::SetupDialog dialog(last);
    dialog.OfferSeatsOverNetwork();
    EXPECT_TRUE(dialog.shuffleBox()->isHidden()) << "a hosted game keeps its seats where they are";
    EXPECT_FALSE(dialog.Form().shuffle);
    for (int i = 0; i < kMaxPlayers; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialog.joinedBox(i)->parentWidget(), dialog.row(i)) << "shown and hidden with its row";
        // Seat 2 is checked here although its box is disabled: the check mark outlives the
        // computer's turn at the seat, which the clicks further down rely on.
        EXPECT_EQ(dialog.joinedBox(i)->isChecked(), i > 0) << "the first seat is played here";
        EXPECT_EQ(dialog.joinedBox(i)->isEnabled(), !last.com[i]) << "a computer's seat stays on the host";
        EXPECT_EQ(dialog.nameEdit(i)->nextInFocusChain(), dialog.joinedBox(i)) << "Tab goes from the name to it";
    }
    // Seat 0 is a person with an unchecked box, so it counts as here. Seats 1 and 3 are checked,
    // and seat 2 is the computer's, which counts as false too.
    EXPECT_EQ(dialog.SeatsHere(), (std::array<bool, kMaxPlayers>{true, false, false, false}));

    // Three changes at once: seat 0 goes to the computer and drops out, seat 1 is unchecked and
    // comes here, and seat 2 becomes a person whose box is still checked, so it stays false. That
    // turns {true, false, false, false} into {false, true, false, false}.
    QTest::mouseClick(dialog.comButton(0), Qt::LeftButton);
    QTest::mouseClick(dialog.joinedBox(1), Qt::LeftButton);
    QTest::mouseClick(dialog.manButton(2), Qt::LeftButton);
    EXPECT_FALSE(dialog.joinedBox(0)->isEnabled());
    EXPECT_EQ(dialog.SeatsHere(), (std::array<bool, kMaxPlayers>{false, true, false, false}));
    EXPECT_TRUE(dialog.ListedOnLocalNetwork());
    QTest::mouseClick(dialog.listedBox(), Qt::LeftButton);
    EXPECT_FALSE(dialog.ListedOnLocalNetwork());
}

TEST(NetworkDialogs, TheInvitationIsCopiedFromItsBoxOrItsLink) {
    ui::InvitationDialog dialog(kInvitation, OwnTexts());
    EXPECT_TRUE(dialog.invitationBox()->isReadOnly());
    EXPECT_EQ(dialog.invitationBox()->text(), kInvitation);
    // Emptied before each way of copying; otherwise text left by the button would let the link's
    // check pass without a copy.
    QApplication::clipboard()->clear();
    QTest::mouseClick(dialog.copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), kInvitation);
    EXPECT_TRUE(dialog.link()->text().contains(kInvitation));
    QApplication::clipboard()->clear();
    // The signal is emitted directly, which spares the test from finding the link's place inside
    // the label's rich text.
    Q_EMIT dialog.link()->linkActivated(kInvitation);
    EXPECT_EQ(QApplication::clipboard()->text(), kInvitation);
}

TEST(NetworkDialogs, OnlyAnInvitationJoinsAndTheListSaysWhenItCannotLook) {
    // No connection of this name was ever opened, so it is a disconnected one, and the result does
    // not depend on what runs on the machine.
    net::LocalGames games{QDBusConnection(QStringLiteral("no bus"))};
    ui::JoinDialog dialog(games, OwnTexts());
    EXPECT_EQ(dialog.listNote()->text(),
              QStringLiteral("ローカルネットワークのゲームは探せません(Avahi が動いていません)。"));
    EXPECT_FALSE(dialog.gameList()->isEnabled());
    // The refused addresses have another scheme, no port, or capitals in the last part. Blanks and
    // a line break around a good invitation, as copying often adds, do no harm.
    const struct {
        QString typed;
        bool joins;
    } cases[] = {{QString(), false},
                 {QStringLiteral("http://192.168.1.5:40123/abc"), false},
                 {QStringLiteral("ws://192.168.1.5/abc"), false},
                 {QStringLiteral("ws://192.168.1.5:40123/ABC"), false},
                 {QStringLiteral("  ") + kInvitation + QStringLiteral("\n"), true},
                 {kInvitation, true}};
    for (const auto& c : cases) {
        // setText() emits textChanged but not textEdited, so the button has to follow changes that
        // were not typed.
        dialog.invitationBox()->setText(c.typed);
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.joins) << c.typed.toStdString();
    }
    EXPECT_EQ(dialog.invitation(), kInvitation);
}

// A screen reader names each box after its caption, as Qt reads one: the
// access key's '&' left out.
TEST(NetworkDialogs, TheBoxesAreNamedOnTheAccessibilityBus) {
    // A widget without an accessible interface gives "(none)", so the comparison fails readably
    // instead of dereferencing null.
    const auto name = [](QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    net::LocalGames games{QDBusConnection(QStringLiteral("no bus"))};
    ui::JoinDialog join(games, OwnTexts());
    EXPECT_EQ(name(join.invitationBox()), QStringLiteral("招待(I):"));
    EXPECT_EQ(name(join.gameList()), QStringLiteral("ローカルネットワークのゲーム(L):"));
    ui::InvitationDialog invitation(kInvitation, OwnTexts());
    EXPECT_EQ(name(invitation.invitationBox()), QStringLiteral("招待"));
    EXPECT_EQ(name(invitation.copyButton()), QStringLiteral("コピー(C)"));
    ui::SetupDialog setup(SetupForm::Defaults());
    setup.OfferSeatsOverNetwork();
    EXPECT_EQ(name(setup.joinedBox(1)), QStringLiteral("ネット プレーヤー2")) << "the seat it gives away";
    // With the name emptied, the box is named by 青 instead; the accessible name has to follow the
    // field after the dialog is built.
    setup.nameEdit(1)->setText(QString());
    EXPECT_EQ(name(setup.joinedBox(1)), QStringLiteral("ネット 青"));
}

}  // namespace
}  // namespace masu
