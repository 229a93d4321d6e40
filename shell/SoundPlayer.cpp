#include "shell/SoundPlayer.h"

#include "shell/audio/AudioOutput.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

namespace masu {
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

// Where the audio module may be: installed beside the program, else in the
// build tree the program (or a test) was built in.
QStringList AudioModulePaths() {
    QStringList paths;
    if (QCoreApplication::instance())
        paths << QCoreApplication::applicationDirPath() + QStringLiteral("/" MASU_AUDIO_MODULE_FROM_BINDIR);
    paths << QStringLiteral(MASU_AUDIO_MODULE_BUILD_PATH);
    return paths;
}

// Qt's PulseAudio backend reports a missing sound server itself, in words a
// player would not understand; the player says it once in its own words.
QtMessageHandler previousHandler = nullptr;

void DropSoundServerNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("PulseAudioService:"))) return;
    previousHandler(type, context, text);
}

}  // namespace

struct SoundPlayer::Impl {
    std::map<int, QByteArray> samples;
    bool muted = false;  // no way to play sound here; said once on stderr
    // The audio module, loaded on the first sound and never unloaded; the
    // output it made is destroyed first.
    QLibrary module;
    std::unique_ptr<AudioOutput> output;

    void Mute(const char* why) {
        if (!muted) std::fprintf(stderr, "masumeguri: %s, playing without sound\n", why);
        muted = true;
    }

    // Loads the audio module; false when none of its places holds one.
    bool LoadOutput() {
        for (const QString& path : AudioModulePaths()) {
            module.setFileName(path);
            if (!module.load()) continue;
            const auto create = reinterpret_cast<AudioOutputFactory>(module.resolve(kAudioOutputFactory));
            if (create) output.reset(create());
            if (output) return true;
        }
        return false;
    }
};

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>()) {
    static std::once_flag quieted;
    std::call_once(quieted, [] { previousHandler = qInstallMessageHandler(DropSoundServerNoise); });
    for (int id : kSoundIds) {
        QFile file(QStringLiteral(":/sounds/%1.wav").arg(id));
        if (file.open(QIODevice::ReadOnly)) impl_->samples[id] = SampleData(file.readAll());
    }
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::Play(int id) {
    const auto found = impl_->samples.find(id);
    if (found == impl_->samples.end() || impl_->muted) return;
    if (found->second.isEmpty()) return impl_->Mute("a sound is missing from the program");

    if (!impl_->output && !impl_->LoadOutput()) return impl_->Mute("the audio module cannot be loaded");
    if (const char* why = impl_->output->Play(found->second)) impl_->Mute(why);
}

}  // namespace masu
