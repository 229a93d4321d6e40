// The audio back end: Qt Multimedia's audio sink on the default output.
#include "shell/audio/AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtGlobal>

#include <memory>

namespace masu {
namespace {

QAudioFormat SoundFormat() {
    QAudioFormat format;
    format.setSampleRate(11025);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::UInt8);
    return format;
}

class SinkOutput final : public AudioOutput {
public:
    const char* Play(const QByteArray& samples) override {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return "no audio output found";

        // Each sound gets its own sink and buffer: a new one throws away
        // whatever the old one had not played yet. The sink reads the
        // buffer, so it goes first.
        if (sink_) sink_->stop();
        sink_.reset();
        buffer_ = std::make_unique<QBuffer>();
        buffer_->setData(samples);
        buffer_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device, SoundFormat());
        sink_->start(buffer_.get());
        if (sink_->error() == QAudio::OpenError) return "the audio output cannot be opened";
        return nullptr;
    }

private:
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QAudioSink> sink_;
};

}  // namespace
}  // namespace masu

extern "C" Q_DECL_EXPORT masu::AudioOutput* masu_create_audio_output() {
    return new masu::SinkOutput;
}
