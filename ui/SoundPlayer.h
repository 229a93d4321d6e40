// Plays the game's three sound effects (101 good, 102 bad, 103 neutral)
// without waiting: a new sound cuts off the one still playing, also when it
// is the same sound again. The audio back end (ui/audio) is loaded when
// the first sound plays and runs on a thread of its own. Without it, or
// without a sound server, the game plays on silently.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "engine/Ports.h"

namespace masu::ui {

class SoundPlayer : public QObject, public Speaker {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Starts sound 101, 102 or 103 at once; any other id is ignored.
    void Play(int id);
    void PlaySound(int id) override { Play(id); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where the audio module may be loaded from, in order: where the installed
// program keeps it (moduleFromProgram, relative to programDir), then the
// module built in buildDir, but only for a program that runs from inside
// that build tree. An installed program loads nothing from outside its own
// install prefix.
QStringList AudioModulePlaces(const QString& programDir, const QString& moduleFromProgram,
                              const QString& buildDir, const QString& builtModule);

}  // namespace masu::ui
