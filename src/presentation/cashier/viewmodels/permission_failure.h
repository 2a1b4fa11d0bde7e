#pragma once

#include <exception>

// Whether `failure` says the session lacks the permission (an AppFailure with code 401 or 403);
// the cashier's view models withdraw the permission for the rest of the session on it.
bool isPermissionFailure(std::exception_ptr failure);
