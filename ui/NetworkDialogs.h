// What playing over the network asks of the player at the window: the
// setup of a game to host, the invitation to pass on and the game to join.
// The Qt dialogs answer in the game; tests answer from a script.
#pragma once

#include <QString>

#include <array>
#include <optional>

#include "engine/SetupForm.h"

namespace masu::ui {

// A game to host, as the setup dialog chose it.
struct HostChoice {
    SetupForm form;
    std::array<bool, kMaxPlayers> here{};  // by seat: a person's seat played at this window
    bool listed = true;  // shown in the list of games on the local network
};

class NetworkDialogs {
public:
    virtual ~NetworkDialogs() = default;
    // The setup of a game to host, opened on `last`; none when cancelled.
    virtual std::optional<HostChoice> RunHostDialog(const SetupForm& last) = 0;
    // Shows the invitation that lets others join the game hosted here.
    virtual void ShowInvitation(const QString& invitation) = 0;
    // The invitation of a game to join, pasted or picked from the local
    // network; none when cancelled.
    virtual std::optional<QString> RunJoinDialog() = 0;
};

}  // namespace masu::ui
