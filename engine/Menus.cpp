// The Options and Help menus, and the sound switch every sound goes through.
#include "engine/Game.h"

namespace masu {

void Game::ClickMenu2S(int index) {
    if (index == 1) screen.menus.soundChecked = !screen.menus.soundChecked;
}

void Game::ClickMenu2SS(int index) {
    static constexpr int kIntervals[3] = {10, 30, 50};  // fast, normal, slow
    if (index < 0 || index > 2) return;
    for (int i = 0; i < 3; ++i) screen.menus.speedChecked[i] = i == index;
    screen.timerInterval = kIntervals[index];
}

void Game::ClickMenu3S(int index) {
    if (index == 0) shell_->ShowMessageBox("マスめぐり Ver:3.1", "マスめぐり");
}

void Game::PlaySoundEffect(int id) {
    if (observer_) observer_->OnSound(id);
    if (!screen.menus.soundChecked) return;
    shell_->PlaySound(id);
}

}  // namespace masu
