// The windows of play over the network: the invitation of a game hosted
// here, to copy and pass on, and the choice of a game to join, pasted or
// picked from the games on the local network.
#pragma once

#include <QDialog>

#include "engine/Wording.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace masu::net {
class LocalGames;
}

namespace masu::ui {

class InvitationDialog : public QDialog {
    Q_OBJECT
public:
    // `texts` must outlive the dialog.
    InvitationDialog(const QString& invitation, const Texts& texts, QWidget* parent = nullptr);
    QLineEdit* invitationBox() const { return box_; }
    QPushButton* copyButton() const { return copy_; }
    QLabel* link() const { return link_; }

private:
    void Copy();

    QLineEdit* box_;
    QPushButton* copy_;
    QLabel* link_;
    QLabel* told_;
    QString copied_;
};

class JoinDialog : public QDialog {
    Q_OBJECT
public:
    // Lists the games `games` finds; both must outlive the dialog.
    JoinDialog(net::LocalGames& games, const Texts& texts, QWidget* parent = nullptr);
    // The invitation as pasted or picked.
    QString invitation() const;
    QLineEdit* invitationBox() const { return box_; }
    QListWidget* gameList() const { return list_; }
    QLabel* listNote() const { return note_; }
    QPushButton* okButton() const { return ok_; }

private:
    void ShowGames();
    void Check();

    net::LocalGames& games_;
    const Texts& texts_;
    QLineEdit* box_;
    QListWidget* list_;
    QLabel* note_;
    QPushButton* ok_;
};

}  // namespace masu::ui
