/*
 * Checks the byte framing that carries a text request between processes, and what the receiver
 * does with a request. The helpers build frames by hand as an 8-byte header of tag and byte count
 * followed by UTF-16 units, so the decoder can be fed malformed and partial input that the encoder
 * never produces. Each table case is decoded once whole and once a byte at a time, and both runs
 * must agree on the bytes taken, the state and the text.
 */
#include "StressErrors.h"
#include "StressHandoff.h"

#include <QStringList>
#include <QtEndian>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

QByteArray Header(quint32 tag, quint32 count)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(tag, bytes.data());
    qToLittleEndian<quint32>(count, bytes.data() + 4);
    return bytes;
}

// Writes the low byte and then the high byte of each unit and adds no terminating zero, so each
// case decides exactly which zero units its body holds.
QByteArray Units(std::initializer_list<char16_t> units)
{
    QByteArray bytes;
    for (const char16_t u : units) {
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    return bytes;
}

TEST(StressHandoffTest, EncodesTheFrame)
{
    // An empty text still gets one zero unit: count 2 and two zero bytes, so the count is in bytes
    // and includes the terminator; "{я" gives 2 units plus the terminator, 6 bytes.
    EXPECT_EQ(EncodeHandoff(u""_s), QByteArray::fromHex("314a4c4c" "02000000" "0000"));
    EXPECT_EQ(EncodeHandoff(u"{я"_s), QByteArray::fromHex("314a4c4c" "06000000" "7b00" "4f04" "0000"));
    EXPECT_EQ(EncodeHandoffReply(HandoffRejected), QByteArray::fromHex("02000000"));
    EXPECT_EQ(DecodeHandoffReply(QByteArray::fromHex("01000000")), HandoffAccepted);
    EXPECT_FALSE(DecodeHandoffReply(QByteArray::fromHex("010000")).has_value());
}

struct TFrameCase
{
    const char *name;
    QByteArray frame;
    THandoffDecoder::TState state;
    QString text;
    qsizetype taken; // bytes the decoder takes of the frame
};

// These are the bytes of a following message; BytesAfterFrame expects the decoder to stop before
// them, taking 12 = 8 header + 2 units of "x" and its terminator.
const QByteArray Tail = QByteArrayLiteral("more");

// clang-format off
const TFrameCase FrameCases[] = {
    {"Empty",             EncodeHandoff(u""_s),                            THandoffDecoder::TState::Complete,  u""_s,      10},
    {"Text",              EncodeHandoff(u"{\"a\":\"ящик\"}"_s),            THandoffDecoder::TState::Complete,  u"{\"a\":\"ящик\"}"_s, 8 + 26},
    {"NoTrailingZero",    Header(HandoffTag, 4) + Units({u'a', u'b'}),     THandoffDecoder::TState::Complete,  u"ab"_s,    12},
    {"TwoTrailingZeros",  Header(HandoffTag, 6) + Units({u'a', 0, 0}),     THandoffDecoder::TState::Complete,  u"a\0"_s,   14},
    {"ZeroInside",        Header(HandoffTag, 6) + Units({u'a', 0, u'b'}),  THandoffDecoder::TState::Complete,  u"a\0b"_s,  14},
    {"BytesAfterFrame",   EncodeHandoff(u"x"_s) + Tail,                    THandoffDecoder::TState::Complete,  u"x"_s,     12},
    {"WrongTag",          Header(0x4C4C4A32, 2) + Units({0}),              THandoffDecoder::TState::Malformed, u""_s,      8},
    {"CountZero",         Header(HandoffTag, 0),                           THandoffDecoder::TState::Malformed, u""_s,      8},
    {"CountOdd",          Header(HandoffTag, 3) + QByteArray(3, 'a'),      THandoffDecoder::TState::Malformed, u""_s,      8},
    {"CountOversize",     Header(HandoffTag, 2097154),                     THandoffDecoder::TState::Malformed, u""_s,      8},
    {"CountHuge",         Header(HandoffTag, 0xFFFFFFFE),                  THandoffDecoder::TState::Malformed, u""_s,      8},
    {"ShortHeader",       Header(HandoffTag, 2).left(7),                   THandoffDecoder::TState::NeedMore,  u""_s,      7},
    {"ShortBody",         Header(HandoffTag, 4) + Units({u'a'}),           THandoffDecoder::TState::NeedMore,  u""_s,      10},
};
// clang-format on

class StressHandoffFrameTest : public ::testing::TestWithParam<TFrameCase>
{
};

TEST_P(StressHandoffFrameTest, DecodedAtOnceAndByteByByte)
{
    const TFrameCase &c = GetParam();
    THandoffDecoder whole;
    EXPECT_EQ(whole.feed(c.frame), c.taken);
    EXPECT_EQ(whole.state(), c.state);
    EXPECT_EQ(whole.text(), c.text);

    THandoffDecoder split;
    qsizetype taken = 0;
    // Feeding single bytes passes through every partial header and body length; each call may take
    // at most its one byte, and nothing after the frame's end, so the sum must equal the
    // whole-frame count.
    for (qsizetype i = 0; i < c.frame.size(); ++i) {
        const qsizetype n = split.feed(c.frame.constData() + i, 1);
        EXPECT_LE(n, 1);
        taken += n;
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(split.state(), c.state);
    EXPECT_EQ(split.text(), c.text);
    if (c.state != THandoffDecoder::TState::NeedMore) {
        EXPECT_EQ(split.wanted(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StressHandoffFrameTest, ::testing::ValuesIn(FrameCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StressHandoffTest, LargestFrameAcceptedAndNeverOverread)
{
    THandoffDecoder decoder;
    // The header alone leaves the decoder wanting exactly the counted bytes, and the 100 extra
    // bytes fed next must stay untaken; the body holds no zero unit, so none is dropped and the
    // text has HandoffMaxBytes / 2 units.
    decoder.feed(Header(HandoffTag, HandoffMaxBytes));
    EXPECT_EQ(decoder.wanted(), HandoffMaxBytes);
    const QByteArray body(HandoffMaxBytes + 100, 'a');
    EXPECT_EQ(decoder.feed(body), HandoffMaxBytes);
    ASSERT_EQ(decoder.state(), THandoffDecoder::TState::Complete);
    EXPECT_EQ(decoder.text().size(), HandoffMaxBytes / 2);
}

struct THookLog
{
    QStringList calls;
    // The lambdas capture this, so the log must outlive the hooks; import throws EDataError when
    // fail is set.
    THandoffHooks hooks(bool fail)
    {
        return {[this, fail](const QString &request) {
                    calls << u"import "_s + request;
                    if (fail)
                        throw EDataError(u"Размер должен быть положительным: length"_s);
                },
                [this] { calls << u"restore"_s; },
                [this](const QString &text) { calls << u"status "_s + text; }};
    }
};

TEST(StressHandoffTest, ReceivingImportsThenRestores)
{
    THookLog accepted;
    EXPECT_EQ(ReceiveHandoff(u"{}"_s, accepted.hooks(false)), HandoffAccepted);
    EXPECT_EQ(accepted.calls, (QStringList{u"import {}"_s, u"restore"_s}));

    THookLog empty;
    // An empty request skips import, so even the failing hook leaves it accepted and only restore
    // runs.
    EXPECT_EQ(ReceiveHandoff(u""_s, empty.hooks(true)), HandoffAccepted);
    EXPECT_EQ(empty.calls, QStringList{u"restore"_s});

    THookLog rejected;
    // A failing import rejects the request, yet restore still runs, and the error text then
    // reaches the status hook behind a fixed prefix.
    EXPECT_EQ(ReceiveHandoff(u"/x.json"_s, rejected.hooks(true)), HandoffRejected);
    EXPECT_EQ(rejected.calls, (QStringList{u"import /x.json"_s, u"restore"_s,
                                           u"status Ошибка входного JSON: Размер должен быть положительным: length"_s}));
}

} // namespace
