// The decoder of the single-instance hand-off frame (THandoffDecoder), fed the bytes in
// pieces as a socket delivers them. Whatever the pieces, it must reach the same end as with
// all bytes at once, never read past the frame, and give back the text a sender encoded.

#include "FuzzCommon.h"

#include "StressHandoff.h"

#include <QtEndian>

namespace {

struct TDecoded
{
    THandoffDecoder::TState State;
    QString Text;
    qsizetype Taken;
};

TDecoded Decode(const QByteArray &bytes, const uint8_t *pieces, size_t pieceCount)
{
    THandoffDecoder decoder;
    qsizetype at = 0;
    size_t piece = 0;
    while (at < bytes.size() && decoder.state() == THandoffDecoder::TState::NeedMore) {
        const qsizetype wanted = decoder.wanted();
        if (wanted <= 0)
            FuzzBroken("a decoder waiting for more wants nothing");
        qsizetype size = bytes.size() - at;
        if (pieceCount > 0)
            size = qMin<qsizetype>(size, 1 + pieces[piece++ % pieceCount] % 64);
        const qsizetype taken = decoder.feed(bytes.constData() + at, size);
        if (taken < 0 || taken > size)
            FuzzBroken("the decoder took more than it was given");
        if (taken == 0)
            FuzzBroken("the decoder took nothing while it wanted more");
        at += taken;
    }
    if (decoder.state() != THandoffDecoder::TState::NeedMore && decoder.wanted() != 0)
        FuzzBroken("a finished decoder still wants bytes");
    return {decoder.state(), decoder.text(), at};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says how many of the following bytes give the sizes of the pieces.
    const size_t pieceCount = qMin<size_t>(data[0] % 8, size - 1);
    const uint8_t *pieces = data + 1;
    const QByteArray frame = FuzzBytes(data + 1 + pieceCount, size - 1 - pieceCount);

    const TDecoded whole = Decode(frame, nullptr, 0);
    const TDecoded inPieces = Decode(frame, pieces, pieceCount);
    if (whole.State != inPieces.State || whole.Text != inPieces.Text || whole.Taken != inPieces.Taken)
        FuzzBroken("the pieces a frame arrives in change what it decodes to");

    if (whole.State == THandoffDecoder::TState::Complete) {
        // It read the frame and not a byte past its end.
        const quint32 count = qFromLittleEndian<quint32>(frame.constData() + 4);
        if (whole.Taken != HandoffHeaderBytes + qsizetype(count))
            FuzzBroken("the decoder read past the frame's end or stopped short of it");
        // The sender's frame for the decoded text decodes to the same text.
        const TDecoded again = Decode(EncodeHandoff(whole.Text), nullptr, 0);
        if (again.State != THandoffDecoder::TState::Complete || again.Text != whole.Text)
            FuzzBroken("a decoded text does not survive its own frame");
    }
    return 0;
}
