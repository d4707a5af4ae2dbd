#pragma once

// Shared by the libFuzzer harnesses: the input as text and a way to report a broken promise.
// A harness catches only the failures a reader documents (its error classes); anything else,
// and every sanitizer report, ends the run with the input saved as an artifact.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Raw UTF-16 code units (lone surrogates and all), for readers that take a QString.
inline QString FuzzUtf16(const uint8_t *data, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return text;
}

// A property every input must keep was broken: abort so that libFuzzer keeps the input.
[[noreturn]] inline void FuzzBroken(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "broken promise: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}
