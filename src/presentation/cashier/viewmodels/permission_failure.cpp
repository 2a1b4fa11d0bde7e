/*
 * Rethrows the stored exception to learn its type, since an exception_ptr cannot be inspected
 * directly; null and foreign types give false.
 */
#include "presentation/cashier/viewmodels/permission_failure.h"

#include "core/foundation/app_failure.h"

bool isPermissionFailure(std::exception_ptr failure) {
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const AppFailure& appFailure) {
        return appFailure.code() == 401 || appFailure.code() == 403;
    } catch (...) {
        return false;
    }
}
