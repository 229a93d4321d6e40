// The Options and Help menus, and the sound switch every sound goes through.
#include "engine/Game.h"
#include "engine/Version.h"

namespace masu {

void Game::ChooseOptionsMenu(OptionsMenu item) {
    if (item == OptionsMenu::Sound) screen_.menus.soundChecked = !screen_.menus.soundChecked;
}

// Checks the chosen speed alone and sets the timer to its interval; an item out of range changes
// neither.
void Game::ChooseSpeed(SpeedMenu item) {
    static_assert(kSpeedIntervals.size() == kSpeedMenuItems);
    const int index = Index(item);
    if (index < 0 || index >= kSpeedMenuItems) return;
    for (int i = 0; i < kSpeedMenuItems; ++i) screen_.menus.speedChecked[i] = i == index;
    screen_.timerInterval = kSpeedIntervals[index];
}

void Game::ChooseHelpMenu(HelpMenu item) {
    if (item == HelpMenu::About)
        dialogs_->ShowMessageBox(Translate("about", "マスめぐり Ver:{version}", {{"version", kVersion}}).text,
                                 Translate("about", "マスめぐり"));
}

// The enum's own value serves as the sound's id, for the observer and the speaker alike.
void Game::PlaySoundEffect(Sound sound) {
    const int id = static_cast<int>(sound);
    // The observer is told before the switch is tested, so it hears of sounds that are muted too.
    if (observer_) observer_->OnSound(id);
    if (!screen_.menus.soundChecked) return;
    speaker_->PlaySound(id);
}

}  // namespace masu
