// The audio back end: one playback stream on the PulseAudio server (which
// PipeWire also serves), run by a thread of its own. The game's thread only
// leaves the samples of the next sound for it, so a sound server that stalls
// or goes away never holds up the game. Every wait here is bounded: a sound
// that cannot start soon is dropped, a server that answers nothing for a
// while is given up, and the next sound connects afresh. With none of these
// waits under way the thread sleeps until the server or the game wakes it.
#include "ui/audio/AudioOutput.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <QtGlobal>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace masu::audio {
namespace {

using Clock = std::chrono::steady_clock;

// A sound that has not started this long after it was asked for is dropped.
constexpr auto kStartWithin = std::chrono::milliseconds(500);
// A server that has not answered for this long is taken for gone.
constexpr auto kGiveUpAfter = std::chrono::seconds(2);
// The thread's name, as the system shows it for each thread.
constexpr char kThreadName[] = "masu-sound";

constexpr pa_sample_spec kFormat{PA_SAMPLE_S16LE, 11025, 1};
constexpr pa_usec_t kTailUsec = 100'000;  // silence after each sound, longer than a server's period

class PulseOutput final : public AudioOutput {
public:
    explicit PulseOutput(AudioReport report)
        : report_(report), loop_(pa_mainloop_new()), thread_([this] { Run(); }) {
        pthread_setname_np(thread_.native_handle(), kThreadName);
    }

    ~PulseOutput() override {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        pa_mainloop_wakeup(loop_);
        thread_.join();
        pa_mainloop_free(loop_);
    }

    void Play(const QByteArray& samples) override {
        {
            std::lock_guard lock(mutex_);
            asked_ = Sound{samples, Clock::now()};
        }
        pa_mainloop_wakeup(loop_);
    }

private:
    struct Sound {
        QByteArray samples;
        Clock::time_point askedAt;
    };

    // The output's thread: takes the latest sound asked for, moves the
    // connection along, and sleeps until the server or Play wakes it.
    void Run() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (quit_) break;
                if (asked_) wanted_ = std::move(asked_);
                asked_.reset();
            }
            const Clock::time_point now = Clock::now();
            Step(now);
            if (pa_mainloop_prepare(loop_, Timeout(now)) < 0) break;
            // Preparing empties the loop's wake-up pipe, so a sound or the
            // end asked for since the look above would sleep unheard until
            // the server spoke: look again, and wake the poll at once.
            {
                std::lock_guard lock(mutex_);
                if (quit_ || asked_) pa_mainloop_wakeup(loop_);
            }
            if (pa_mainloop_poll(loop_) < 0 || pa_mainloop_dispatch(loop_) < 0) break;
        }
        Close();
    }

    // How long the thread may sleep, in microseconds, when neither the
    // server nor the game wakes it: until the first of the waits under way
    // runs out (a connection or a sound's start the server has not
    // answered, a sound not yet started), or for ever (-1) when none is.
    int Timeout(Clock::time_point now) const {
        std::optional<Clock::time_point> due;
        const auto until = [&due](Clock::time_point at) { due = due ? std::min(*due, at) : at; };
        if (context_ && pa_context_get_state(context_) != PA_CONTEXT_READY) until(connectedAt_ + kGiveUpAfter);
        if (flush_) until(startedAt_ + kGiveUpAfter);
        if (wanted_) until(wanted_->askedAt + kStartWithin);
        if (!due) return -1;
        // Rounded up, so that the thread wakes once the wait is over, not
        // just before it.
        const auto left = std::chrono::ceil<std::chrono::microseconds>(*due - now).count();
        return static_cast<int>(std::clamp<decltype(left)>(left, 0, std::chrono::microseconds(kGiveUpAfter).count()));
    }

    void Step(Clock::time_point now) {
        if (context_) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (!PA_CONTEXT_IS_GOOD(state)) return Lose();
            if (state != PA_CONTEXT_READY && now - connectedAt_ > kGiveUpAfter) return Lose();
            if (state == PA_CONTEXT_READY && !stream_ && !OpenStream()) return Lose();
        }
        if (stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) return Lose();
        if (flush_ && pa_operation_get_state(flush_) != PA_OPERATION_RUNNING) {
            pa_operation_unref(flush_);
            flush_ = nullptr;
        }
        // The server has not yet taken the last sound's start: it stalls.
        if (flush_ && now - startedAt_ > kGiveUpAfter) return Lose();

        if (!wanted_) return;
        if (now - wanted_->askedAt > kStartWithin) {
            wanted_.reset();
        } else if (!context_) {
            Connect(now);
        } else if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY && !flush_) {
            Start(now);
        }
    }

    void Connect(Clock::time_point now) {
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "masumeguri");
        connectedAt_ = now;
        // Never start a sound server of our own: the desktop runs one or not.
        if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            Lose();
    }

    bool OpenStream() {
        heard_ = true;
        silent_ = false;  // the server is there (again)
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
        stream_ = pa_stream_new_with_proplist(context_, "effect", &kFormat, nullptr, properties);
        pa_proplist_free(properties);
        if (!stream_) return false;
        // A short latency in the sink, so that a new sound cuts the old one
        // at once, and playback that starts with the first sample of a
        // sound (each sound is written whole). The server asks for more
        // samples each time it has played the least request (minreq), and
        // each ask wakes this thread: a long one, 500 ms, keeps that to
        // twice a second while a sound plays (the server's default, a
        // quarter of a short target, woke it 80 times a second). With the
        // latency adjusted, the server keeps (target - 2 x least request)
        // / 2 in the sink, PulseAudio and PipeWire's service alike, so the
        // target is set to leave the sink 25 ms. The prebuffer is one whole
        // sample: PipeWire rounds it down to whole samples, and with none
        // at all it keeps reading on while the stream is empty, so that a
        // new sound written then loses its first period to the read
        // already under way.
        constexpr pa_usec_t kSinkUsec = 25'000, kRequestUsec = 500'000;
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(2 * kSinkUsec + 2 * kRequestUsec, &kFormat));
        buffer.prebuf = static_cast<std::uint32_t>(pa_frame_size(&kFormat));
        buffer.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kRequestUsec, &kFormat));
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        return pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr,
                                          nullptr) == 0;
    }

    // Throws away what the stream still holds and writes the new sound,
    // followed by a little silence: PipeWire's PulseAudio service plays
    // whole periods only and would hold back a last part shorter than one
    // until the next sound flushes it away.
    void Start(Clock::time_point now) {
        flush_ = pa_stream_flush(stream_, nullptr, nullptr);
        startedAt_ = now;
        const QByteArray samples = Signed16(wanted_->samples);
        if (!flush_ || pa_stream_write(stream_, samples.constData(), static_cast<std::size_t>(samples.size()),
                                       nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return Lose();
        wanted_.reset();
    }

    // The sounds' unsigned 8-bit samples as signed 16-bit ones, and the
    // silence after them. The stream is of signed samples, whose silence is
    // zero: PipeWire fills the gap a flush leaves with zero bytes, which in
    // an unsigned 8-bit stream are the loudest low level, a click.
    static QByteArray Signed16(const QByteArray& samples) {
        const auto tail = static_cast<qsizetype>(pa_usec_to_bytes(kTailUsec, &kFormat));
        QByteArray out(2 * samples.size() + tail, '\0');
        for (qsizetype i = 0; i < samples.size(); ++i) {
            const auto value = static_cast<std::int16_t>((static_cast<std::uint8_t>(samples[i]) - 128) * 256);
            out[2 * i] = static_cast<char>(value & 0xff);  // little-endian
            out[2 * i + 1] = static_cast<char>((value >> 8) & 0xff);
        }
        return out;
    }

    // No server to play on: says so once, drops the sound waiting, and
    // leaves the next sound to connect afresh.
    void Lose() {
        Close();
        wanted_.reset();
        if (silent_) return;
        silent_ = true;
        report_(heard_ ? "the sound server went away, playing without sound until it is back"
                       : "no audio output found, playing without sound");
    }

    void Close() {
        if (flush_) pa_operation_unref(flush_);
        flush_ = nullptr;
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        stream_ = nullptr;
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        context_ = nullptr;
    }

    const AudioReport report_;

    // Shared with the game's thread.
    std::mutex mutex_;
    std::optional<Sound> asked_;
    bool quit_ = false;

    // The output's thread alone.
    pa_mainloop* const loop_;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_operation* flush_ = nullptr;  // the last sound's start, until the server has taken it
    std::optional<Sound> wanted_;
    Clock::time_point connectedAt_;
    Clock::time_point startedAt_;
    bool heard_ = false;   // a server has been connected to
    bool silent_ = false;  // the lack of a server has been reported

    std::thread thread_;  // last: starts once everything above is set up
};

}  // namespace
}  // namespace masu::audio

extern "C" Q_DECL_EXPORT masu::audio::AudioOutput* masu_create_audio_output(masu::audio::AudioReport report) {
    return new masu::audio::PulseOutput(report);
}
