#pragma once

// The hand-off of a box request from a second copy of Corvane to the running one, and what
// the running copy does with it. Widget-free: the transport is in StressInstance, the window
// supplies the import, the restore and the status line.
//
// Request frame (all integers little-endian):
//   u32  tag      0x4C4C4A31 (bytes 31 4A 4C 4C)
//   u32  cbData   byte count of the text: 2 x (code units + 1); 2 to 2 097 152, even
//   cbData bytes  the request as UTF-16LE code units followed by one zero unit
// Reply frame: one u32 holding HandoffMalformed, HandoffAccepted or HandoffRejected.
// The sender writes one request frame and waits for one reply frame; the receiver closes the
// connection after replying.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

inline constexpr quint32 HandoffTag = 0x4C4C4A31;
inline constexpr quint32 HandoffMaxBytes = 2097152; // 1 048 576 code units
inline constexpr qsizetype HandoffHeaderBytes = 8;
inline constexpr qsizetype HandoffReplyBytes = 4;

inline constexpr quint32 HandoffMalformed = 0; // not a hand-off frame; nothing was done
inline constexpr quint32 HandoffAccepted = 1;  // imported (if any) and the window restored
inline constexpr quint32 HandoffRejected = 2;  // import failed; the reason is in the status line

// The frame for a request; an empty request gives cbData = 2 (only the zero unit).
QByteArray EncodeHandoff(const QString &request);

QByteArray EncodeHandoffReply(quint32 reply);
// Empty unless bytes hold exactly one reply frame.
std::optional<quint32> DecodeHandoffReply(const QByteArray &bytes);

// Reads one request frame as it arrives in pieces. The header is checked as soon as its 8
// bytes are in, before anything else is read or allocated; a frame is never buffered beyond
// its stated byte count.
class THandoffDecoder
{
public:
    enum class TState { NeedMore, Complete, Malformed };

    // Takes bytes from the front of data: the rest of the header and, once the header has
    // passed its checks, at most the rest of the stated byte count. Returns how many it took.
    qsizetype feed(const char *data, qsizetype size);
    qsizetype feed(const QByteArray &bytes) { return feed(bytes.constData(), bytes.size()); }

    // Bytes still missing from the frame; 0 once Complete or Malformed.
    qsizetype wanted() const;
    TState state() const { return FState; }
    // Complete: the cbData / 2 code units without one trailing zero unit (if there is one).
    QString text() const;

private:
    TState FState = TState::NeedMore;
    QByteArray FHeader;
    QByteArray FData;
    quint32 FByteCount = 0;
};

// The prefix of a box request that cannot be imported or calculated, at start and in a
// hand-off.
QString JsonInputFailurePrefix();

// What the running window lends to a received hand-off.
struct THandoffHooks
{
    std::function<void(const QString &request)> ImportRequest; // raises its failure
    std::function<void()> RestoreWindow;                        // out of the tray, to the front
    std::function<void(const QString &text)> ShowStatus;        // the status line
};

// A received request text: a non-empty text is imported, then the window is restored. Returns
// HandoffAccepted, or HandoffRejected after an import failure, which leaves
// JsonInputFailurePrefix() + its message in the status line. Never raises.
quint32 ReceiveHandoff(const QString &text, const THandoffHooks &hooks);
