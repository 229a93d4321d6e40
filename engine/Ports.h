// The game's windows onto the platform: random draws, the modal dialogs
// with closing the window, and sound. The Qt layer implements them for
// real; tests and simulations script them.
#pragma once

#include "engine/SetupForm.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace masu {

struct GameState;

// Uniform draws in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double Next() = 0;
};

// splitmix64's step: mixes z + the golden ratio into 64 well-spread bits.
// The one mixer of seeds and draws.
constexpr std::uint64_t SplitMix64(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A 64-bit generator seeded once; the same seed gives the same draws on
// every machine and build.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    double Next() override;

private:
    std::uint64_t state_;
};

// Hands out a given list of draws and fails loudly when it runs out.
class DrawsExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::vector<double> draws) : draws_(std::move(draws)) {}
    void Push(double draw) { draws_.push_back(draw); }
    void Push(std::initializer_list<double> draws) { draws_.insert(draws_.end(), draws); }
    double Next() override;
    std::size_t Remaining() const { return draws_.size() - next_; }
    std::size_t Used() const { return next_; }

private:
    std::vector<double> draws_;
    std::size_t next_ = 0;
};

// The modal parts of the window.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows the setup dialog modally with `last` in its controls: a new
    // game's defaults, or the setup of the game before. Returns the setup
    // its OK chose, or nothing when it was closed any other way.
    virtual std::optional<SetupForm> RunSetupDialog(const SetupForm& last) = 0;
    // A modal message box with one OK button and no icon.
    virtual void ShowMessageBox(const std::string& text, const std::string& title) = 0;
    // Closes the main window, which ends the program.
    virtual void CloseMainWindow() = 0;
};

// The sound effects.
class Speaker {
public:
    virtual ~Speaker() = default;
    // Plays sound 101, 102 or 103 without waiting; a new sound cuts the old.
    virtual void PlaySound(int id) = 0;
};

// A speaker that stays silent, for games nobody hears.
class Silence final : public Speaker {
public:
    void PlaySound(int) override {}
};

// Told what happens in a game; used by simulations and logs. Costs one
// pointer test per event when nobody listens.
class GameObserver {
public:
    virtual ~GameObserver() = default;
    virtual void OnSeats(const GameState& /*state*/) {}         // after any shuffle
    virtual void OnDeal(const std::vector<int>& /*events*/) {}  // squares 1..goal-1
    virtual void OnTurn(int /*turn*/, int /*player*/) {}
    virtual void OnRoll(int /*face*/, bool /*backward*/) {}
    virtual void OnLand(int /*square*/, int /*n*/) {}
    virtual void OnSurprise(int /*event*/) {}
    virtual void OnApply(int /*n*/) {}
    virtual void OnSound(int /*id*/) {}
    virtual void OnRemoved(int /*square*/) {}
    virtual void OnBlankTurn() {}
    virtual void OnWin(int /*player*/) {}
};

}  // namespace masu
