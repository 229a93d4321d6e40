// The desktop the window needs: whether one is there before Qt starts,
// which would otherwise abort, and the messages a player reads on the
// terminal once it runs.
#pragma once

#include <chrono>
#include <string>

namespace masu::ui {

// How long an X server or a Wayland compositor that has taken the
// connection may take to answer it before it is taken for one that hangs.
inline constexpr std::chrono::milliseconds kDisplayAnswersWithin{5000};

// Why no window can be opened, or empty when a desktop is there: the first
// platform Qt would try that works is enough (X, Wayland, or one with
// nothing to check such as offscreen), and a platform Qt has no plugin for
// never works. `platforms` is the list Qt is given, in QT_QPA_PLATFORM or
// after -platform: names separated by ';', each with its options after
// ':'; when it is empty Qt chooses, as it does. An X display found working
// stays connected until EndDisplayCheck(), to be called once Qt has
// connected.
std::string DisplayProblem(const std::string& platforms,
                           std::chrono::milliseconds answersWithin = kDisplayAnswersWithin);
// The same for the list in QT_QPA_PLATFORM.
std::string DisplayProblem();
void EndDisplayCheck();
// Whether the desktop DisplayProblem() found is an X display, which Qt
// reaches through its xcb platform.
bool DisplayIsX();

// From now on a lost display is told in the game's words, once, and, in a
// release build, Qt's debug notes and warnings, which mean nothing to a
// player, are dropped; real errors still reach the terminal. GTK's line
// about a compositor without a keyboard, when Qt uses GTK's theme, is
// dropped in every build.
void InstallPlayersMessages();

}  // namespace masu::ui
