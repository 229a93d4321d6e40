// Plays the game's three sound effects (101 good, 102 bad, 103 neutral)
// without waiting: a new sound cuts off the one still playing, also when it
// is the same sound again. The audio back end (ui/audio) is loaded when
// the first sound plays and runs on a thread of its own. Without it, or
// without a sound server, the game plays on silently.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "engine/Ports.h"

namespace masu::ui {

class SoundPlayer : public QObject, public Speaker {
    Q_OBJECT
public:
    // Loads the audio module installed with the program (InstalledAudioModule).
    explicit SoundPlayer(QObject* parent = nullptr);
    // Loads the audio module from `module`: for programs that are not the
    // game, such as tests, which name the module they were built with.
    explicit SoundPlayer(const QString& module, QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Starts sound 101, 102 or 103 at once; any other id is ignored.
    void Play(int id);
    void PlaySound(int id) override { Play(id); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where the game keeps its audio module: where the install puts it relative
// to the folder of its executable, programDir, wherever the game was
// installed or moved to (the build tree lays it out the same way); so the
// game loads nothing from outside its own install prefix. Empty when
// programDir is not an absolute path.
QString InstalledAudioModule(const QString& programDir);

}  // namespace masu::ui
