/*
 * Turns a captured exception into a user message: EStressError's own, another exception's what()
 * text, or a fixed fallback.
 */
#include "StressErrors.h"

using namespace Qt::StringLiterals;

QString FailureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EStressError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return u"Неизвестная ошибка."_s;
    }
}
