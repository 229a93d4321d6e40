// The game setup dialog: track length, players, difficulty, shuffle and, per
// seat, person or computer and name. It opens on the last setup and, closed
// with OK, holds the setup chosen.
#pragma once

#include <QDialog>

#include <array>
#include <optional>

#include "engine/SetupForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace masu::ui {


class SetupDialog : public QDialog {
    Q_OBJECT
public:
    // Shows `last`, with its words from `texts`, which must outlive the
    // dialog.
    explicit SetupDialog(const SetupForm& last, const Texts& texts = OwnTexts(), QWidget* parent = nullptr);

    // The controls' current settings.
    SetupForm Form() const;

    // The controls, for tests.
    QComboBox* wayList() const { return way_; }
    QComboBox* playerCountList() const { return playerCount_; }
    QComboBox* difficultyList() const { return difficulty_; }
    QCheckBox* shuffleBox() const { return shuffle_; }
    QWidget* row(int i) const { return rows_.at(i).frame; }
    QLabel* colorWord(int i) const { return rows_.at(i).color; }
    QRadioButton* manButton(int i) const { return rows_.at(i).man; }
    QRadioButton* comButton(int i) const { return rows_.at(i).com; }
    QLineEdit* nameEdit(int i) const { return rows_.at(i).name; }

    // For a game hosted here: each person's seat gets a box that gives it
    // to a player who joins over the network, and the dialog a box that
    // lists the game on the local network; the seats are never shuffled.
    void OfferSeatsOverNetwork();
    // By seat: whether it is a person's seat played at this window.
    std::array<bool, kMaxPlayers> SeatsHere() const;
    bool ListedOnLocalNetwork() const;
    QCheckBox* joinedBox(int i) const { return rows_.at(i).joined; }
    QCheckBox* listedBox() const { return listed_; }

    // The setup chosen with OK; nothing while the dialog is open or after
    // any other close.
    const std::optional<SetupForm>& chosen() const { return chosen_; }

    // OK keeps the controls' setup as the one chosen.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        QWidget* frame;
        QLabel* color;
        QRadioButton* man;
        QRadioButton* com;
        QLineEdit* name;
        QCheckBox* joined = nullptr;  // played by a joined player, in a hosted game
    };

    void Show(const SetupForm& form);
    void ShowRows();

    const Texts* texts_;
    std::optional<SetupForm> chosen_;
    QComboBox* way_;
    QComboBox* playerCount_;
    QComboBox* difficulty_;
    QCheckBox* shuffle_;
    QCheckBox* listed_ = nullptr;  // in a hosted game
    std::array<Row, kMaxPlayers> rows_{};
};

}  // namespace masu::ui
