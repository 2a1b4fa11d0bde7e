/*
 * Keeps a failure's text in two encodings and picks the text to show for any exception pointer.
 */
#include "core/foundation/app_failure.h"

// Reads message_, not the moved-from parameter, so message_ must stay declared before utf8_.
AppFailure::AppFailure(QString message, std::optional<qint64> code)
    : message_(std::move(message)), code_(code), utf8_(message_.toStdString()) {}

QString failureMessage(std::exception_ptr error, const QString& fallback) {
    if (!error) {
        return fallback;
    }
    try {
        std::rethrow_exception(error);
    } catch (const AppFailure& failure) {
        return failure.message();
    } catch (...) {
        return fallback;
    }
}
