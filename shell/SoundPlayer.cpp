#include "shell/SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QMediaDevices>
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

// All three sounds are 8-bit unsigned mono at 11025 Hz.
QAudioFormat SoundFormat() {
    QAudioFormat format;
    format.setSampleRate(11025);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::UInt8);
    return format;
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
    // The sound now playing. Each sound gets its own sink and buffer: a new
    // one throws away whatever the old one had not played yet. The sink
    // reads the buffer, so it goes first.
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QAudioSink> sink;

    void Mute(const char* why) {
        if (!muted) std::fprintf(stderr, "masumeguri: %s, playing without sound\n", why);
        muted = true;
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

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return impl_->Mute("no audio output found");

    if (impl_->sink) impl_->sink->stop();
    impl_->sink.reset();
    impl_->buffer = std::make_unique<QBuffer>();
    impl_->buffer->setData(found->second);
    impl_->buffer->open(QIODevice::ReadOnly);
    impl_->sink = std::make_unique<QAudioSink>(device, SoundFormat());
    impl_->sink->start(impl_->buffer.get());
    if (impl_->sink->error() == QAudio::OpenError) impl_->Mute("the audio output cannot be opened");
}

}  // namespace masu
