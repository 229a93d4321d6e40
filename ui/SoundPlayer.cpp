#include "ui/SoundPlayer.h"

#include "ui/audio/AudioOutput.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include <cstdint>
#include <cstdio>
#include <map>

namespace masu::ui {
namespace {

constexpr int kSoundIds[] = {101, 102, 103};

std::uint32_t ReadLittleEndian32(const QByteArray& bytes, qsizetype at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// The samples of a WAV image: the body of its "data" chunk, or nothing when
// the image is not a RIFF/WAVE file with such a chunk.
QByteArray SampleData(const QByteArray& wav) {
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return {};
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const qsizetype size = ReadLittleEndian32(wav, at + 4);
        if (wav.mid(at, 4) == "data") return wav.mid(at + 8, size);
        at += 8 + size + (size & 1);  // chunks are padded to even lengths
    }
    return {};
}

void Say(const char* line) { std::fprintf(stderr, "masumeguri: %s\n", line); }

}  // namespace

struct SoundPlayer::Impl {
    std::map<int, QByteArray> samples;
    bool muted = false;  // no way to play sound here; said once on stderr
    // The audio module, loaded on the first sound and never unloaded; the
    // output it made is destroyed first.
    QLibrary module;
    std::unique_ptr<audio::AudioOutput> output;

    void Mute(const char* why) {
        if (!muted) Say(why);
        muted = true;
    }

    // The module to load; empty: the one installed with the program.
    QString modulePath;

    // Loads the audio module; false when there is none that plays.
    bool LoadOutput() {
        QString path = modulePath;
        if (path.isEmpty()) {
            if (!QCoreApplication::instance()) return false;  // no program to look beside
            path = InstalledAudioModule(QCoreApplication::applicationDirPath());
        }
        if (path.isEmpty()) return false;
        module.setFileName(path);
        if (!module.load()) return false;
        const auto create = reinterpret_cast<audio::AudioOutputFactory>(module.resolve(audio::kAudioOutputFactory));
        if (create) output.reset(create(Say));
        return output != nullptr;
    }
};

SoundPlayer::SoundPlayer(QObject* parent) : SoundPlayer(QString(), parent) {}

SoundPlayer::SoundPlayer(const QString& module, QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>()) {
    impl_->modulePath = module;
    for (int id : kSoundIds) {
        QFile file(QStringLiteral(":/sounds/%1.wav").arg(id));
        if (file.open(QIODevice::ReadOnly)) impl_->samples[id] = SampleData(file.readAll());
    }
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::Play(int id) {
    const auto found = impl_->samples.find(id);
    if (found == impl_->samples.end() || impl_->muted) return;
    if (found->second.isEmpty()) return impl_->Mute("a sound is missing from the program, playing without sound");
    if (!impl_->output && !impl_->LoadOutput())
        return impl_->Mute("the audio module cannot be loaded, playing without sound");
    impl_->output->Play(found->second);
}

QString InstalledAudioModule(const QString& programDir) {
    if (!QDir::isAbsolutePath(programDir)) return {};
    return QDir::cleanPath(programDir + u'/' + QStringLiteral(MASU_AUDIO_MODULE_FROM_BINDIR));
}

}  // namespace masu::ui
