// Plays the game's three sound effects (101 good, 102 bad, 103 neutral)
// without waiting: a new sound cuts off the one still playing, also when it
// is the same sound again. The audio back end (shell/audio) is loaded when
// the first sound plays. Without it, a sound server or an audio device the
// game plays on silently.
#pragma once

#include <QObject>
#include <memory>

namespace masu {

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Starts sound 101, 102 or 103 at once; any other id is ignored.
    void Play(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace masu
