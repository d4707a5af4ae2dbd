/*
 * Builds and reads the frames that pass a box request from a second copy to the running one, and
 * handles the received text. THandoffDecoder collects a frame across any number of feed calls. It
 * fills the 8-byte header first and checks it, then fills at most the stated payload, and wanted()
 * reports the bytes still missing. text() yields the request only once the state is Complete.
 * ReceiveHandoff imports the text and restores the window, turning any exception into a reply code
 * and a status line.
 */
#include "StressHandoff.h"

#include "StressErrors.h"

#include <QtEndian>

#include <exception>

using namespace Qt::StringLiterals;

QByteArray EncodeHandoff(const QString &request)
{
    // The +1 is the trailing zero unit: "ab" gives 3 units, cbData 6 and a 14-byte frame.
    const qsizetype units = request.size() + 1;
    QByteArray frame(HandoffHeaderBytes + 2 * units, Qt::Uninitialized);
    char *p = frame.data();
    qToLittleEndian<quint32>(HandoffTag, p);
    qToLittleEndian<quint32>(quint32(2 * units), p + 4);
    p += HandoffHeaderBytes;
    for (const QChar c : request) {
        qToLittleEndian<quint16>(c.unicode(), p);
        p += 2;
    }
    qToLittleEndian<quint16>(0, p);
    return frame;
}

QByteArray EncodeHandoffReply(quint32 reply)
{
    QByteArray bytes(HandoffReplyBytes, Qt::Uninitialized);
    qToLittleEndian<quint32>(reply, bytes.data());
    return bytes;
}

std::optional<quint32> DecodeHandoffReply(const QByteArray &bytes)
{
    if (bytes.size() != HandoffReplyBytes)
        return std::nullopt;
    return qFromLittleEndian<quint32>(bytes.constData());
}

qsizetype THandoffDecoder::wanted() const
{
    switch (FState) {
    case TState::NeedMore:
        if (FHeader.size() < HandoffHeaderBytes)
            return HandoffHeaderBytes - FHeader.size();
        // Reached with a full header only while NeedMore, so the header passed its checks and
        // FByteCount is at most 2 097 152. feed never appends past it, so this is never negative.
        return qsizetype(FByteCount) - FData.size();
    case TState::Complete:
    case TState::Malformed:
        break;
    }
    return 0;
}

qsizetype THandoffDecoder::feed(const char *data, qsizetype size)
{
    qsizetype taken = 0;
    if (FState == TState::NeedMore && FHeader.size() < HandoffHeaderBytes) {
        const qsizetype n = qMin(size, HandoffHeaderBytes - FHeader.size());
        FHeader.append(data, n);
        taken = n;
        if (FHeader.size() < HandoffHeaderBytes)
            return taken;
        const quint32 tag = qFromLittleEndian<quint32>(FHeader.constData());
        FByteCount = qFromLittleEndian<quint32>(FHeader.constData() + 4);
        // Checked before any payload is stored, so an odd, zero or oversized count ends the frame
        // without allocating for it.
        if (tag != HandoffTag || FByteCount < 2 || FByteCount > HandoffMaxBytes || FByteCount % 2 != 0) {
            FState = TState::Malformed;
            return taken;
        }
    }
    if (FState != TState::NeedMore)
        return taken;
    // The rest of the same chunk continues into the payload. Bytes past the frame's end are not
    // taken, and the return value tells the caller where they start.
    const qsizetype n = qMin(size - taken, wanted());
    FData.append(data + taken, n);
    taken += n;
    if (FData.size() == qsizetype(FByteCount))
        FState = TState::Complete;
    return taken;
}

QString THandoffDecoder::text() const
{
    if (FState != TState::Complete)
        return {};
    qsizetype units = FData.size() / 2;
    const char *p = FData.constData();
    // cbData is at least 2, so units is at least 1 and units - 1 is a valid index. Only one zero
    // unit is dropped.
    if (qFromLittleEndian<quint16>(p + 2 * (units - 1)) == 0)
        --units;
    QString text(units, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < units; ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
    return text;
}

QString JsonInputFailurePrefix()
{
    return u"Ошибка входного JSON: "_s;
}

quint32 ReceiveHandoff(const QString &text, const THandoffHooks &hooks)
{
    bool failed = true;
    QString failure;
    try {
        if (!text.isEmpty())
            hooks.ImportRequest(text);
        failed = false;
    } catch (...) {
        failure = CurrentFailureMessage();
    }
    // The window is restored whether the import succeeded or not, before any failure reaches the
    // status line.
    if (hooks.RestoreWindow)
        hooks.RestoreWindow();
    if (!failed)
        return HandoffAccepted;
    if (hooks.ShowStatus)
        hooks.ShowStatus(JsonInputFailurePrefix() + failure);
    return HandoffRejected;
}
