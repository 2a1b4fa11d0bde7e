/*
 * Turns an exception that escaped a detached task into one warning line, by rethrowing it and
 * letting the catch clauses sort it by type.
 */
#include "core/foundation/detached_task.h"

#include "core/foundation/app_failure.h"

#include <typeinfo>

Q_LOGGING_CATEGORY(detachedTaskLog, "movik.tasks")

void reportDetachedFailure(const char* operation, std::exception_ptr failure) {
    // Rethrowing a null pointer is undefined, so it must end here.
    if (!failure) {
        return;
    }
    try {
        // AppFailure derives from std::exception, so its clause must come first or its code would
        // never be logged.
        std::rethrow_exception(failure);
    } catch (const AppFailure& appFailure) {
        if (appFailure.code()) {
            qCWarning(detachedTaskLog, "%s failed: AppFailure with code %lld", operation,
                      static_cast<long long>(*appFailure.code()));
        } else {
            qCWarning(detachedTaskLog).noquote().nospace()
                << operation << " failed: AppFailure \"" << appFailure.message() << '"';
        }
    } catch (const std::exception& error) {
        // what() may quote outside input (a parser's message quotes the bytes it read).
        qCWarning(detachedTaskLog, "%s failed: %s", operation, typeid(error).name());
    } catch (...) {
        qCWarning(detachedTaskLog, "%s failed: an exception of unknown type", operation);
    }
}
