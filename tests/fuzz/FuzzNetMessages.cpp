// libFuzzer over the messages of a hosted game, as either side reads them:
// nothing a peer sends may crash the reader, and whatever it accepts must
// go out again and read back the same.
#include "net/Protocol.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The abort is what makes libFuzzer keep the input as a failure; a plain return would let it pass.
void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace masu::net;
    // The size goes along because the bytes may hold a NUL, where a C string would end.
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const Read read = ReadClientMessage(text); read.message) {
        const Message& m = *read.message;
        // A Join is written from room and seat, any other kind from its face; the check below
        // still compares all three fields, so those not written must read back equal too.
        const QByteArray again = m.kind == Message::Kind::Join ? JoinMessage(m.room, m.seat) : PressMessage(m.face);
        const Read back = ReadClientMessage(again);
        Check(back.message && back.message->room == m.room && back.message->seat == m.seat &&
                  back.message->face == m.face,
              "a client message read back differently");
    }
    const masu::Screen base;
    if (const Read read = ReadHostMessage(text, base); read.message && (read.message->kind == Message::Kind::Screen ||
                                                                        read.message->kind == Message::Kind::Delta)) {
        const Message& m = *read.message;
        const Read whole = ReadHostMessage(ScreenMessage(m.seq, m.screen, m.player, m.sounds), base);
        Check(whole.message && whole.message->screen == m.screen && whole.message->sounds == m.sounds &&
                  whole.message->player == m.player,
              "a screen read back differently whole");
        // DeltaMessage may give nothing, and then there is nothing to compare. The delta is read
        // against the same base it was made from, since it holds only the way from there to the
        // screen.
        if (const auto delta = DeltaMessage(m.seq, base, m.screen, -1, m.player, m.sounds)) {
            const Read back = ReadHostMessage(*delta, base);
            Check(back.message && back.message->screen == m.screen, "a screen read back differently as a delta");
        }
    }
    return 0;
}
