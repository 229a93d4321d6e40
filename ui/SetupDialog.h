// The game setup dialog: track length, players, difficulty, shuffle and, per
// seat, person or computer and name. It shows a SetupForm and, when it
// closes, lets the form write the outcome into the game state.
#pragma once

#include <QDialog>

#include <array>

#include "engine/SetupForm.h"
#include "engine/GameState.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace masu::ui {


class SetupDialog : public QDialog {
    Q_OBJECT
public:
    // Fills itself from the state as the dialog mode asks, with its words
    // from `texts`; the state and the texts must outlive the dialog.
    explicit SetupDialog(GameState& state, const Texts& texts = OwnTexts(), QWidget* parent = nullptr);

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

    // OK writes the setup into the state; every other close only tells the
    // state the dialog was cancelled.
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
    };

    void Show(const SetupForm& form);
    void ShowRows();

    GameState& state_;
    QComboBox* way_;
    QComboBox* playerCount_;
    QComboBox* difficulty_;
    QCheckBox* shuffle_;
    std::array<Row, kMaxPlayers> rows_{};
};

}  // namespace masu::ui
