#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// Every failure of the Corvane program carries its user-facing message, in Russian as
// written; windows and the command line show it after their own fixed prefix.
class EStressError : public std::runtime_error
{
public:
    explicit EStressError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString &message() const noexcept { return FMessage; }

private:
    QString FMessage;
};

// Input that an operation refuses (the invalid-argument class of the engine).
class EInvalidArgument : public EStressError
{
public:
    using EStressError::EStressError;
};

// An input that the validation refuses, with the control it concerns (a slot name such as
// "Edit8", or "PalletLEdit", "DBGrid1") and a short note of what the input takes ("больше 0";
// may be empty), so that a window can point at the input. The message is the rule's own.
class EInvalidInput : public EInvalidArgument
{
public:
    EInvalidInput(const QString &message, const QString &input, const QString &hint = QString())
        : EInvalidArgument(message), FInput(input), FHint(hint) {}
    const QString &input() const noexcept { return FInput; }
    const QString &hint() const noexcept { return FHint; }

private:
    QString FInput;
    QString FHint;
};

// A text that is not a finite number.
class EConvertError : public EStressError
{
public:
    using EStressError::EStressError;
};

// Failures of files and reference tables (unreadable, malformed, not writable).
class EDataError : public EStressError
{
public:
    using EStressError::EStressError;
};

// The message of a failure for the user: an EStressError's own message, the text of another
// exception, or a fixed text for anything else.
QString FailureMessage(std::exception_ptr failure);
// The same for the failure being handled (call it inside a catch block).
inline QString CurrentFailureMessage()
{
    return FailureMessage(std::current_exception());
}
