/*
 * Answers permission questions from the set a session was built with, and gives the session modes
 * their text form.
 */
#include "domain/entities/session.h"

#include <utility>

QString sessionModeText(SessionMode mode) {
    switch (mode) {
    case SessionMode::live:
        return QStringLiteral("SessionMode.live");
    case SessionMode::experience:
        return QStringLiteral("SessionMode.experience");
    }
    return {};
}

Session::Session(SessionMode mode, OperatorIdentity operatorIdentity, QList<StoreIdentity> stores,
                 QSet<QString> permissions)
    : mode_(mode),
      operator_(std::move(operatorIdentity)),
      stores_(std::move(stores)),
      permissions_(std::move(permissions)) {}

bool Session::has(QStringView permission) const {
    if (permissions_.contains(permission.toString())) return true;
    // An exact grant has already returned above, so the wildcard must not be reached here: a set
    // of only "*:*:*" passes "movik:cashier:query" but fails "pay:order:query".
    if (permission == Permission::payOrderQuery) return false;
    return permissions_.contains(Permission::wildcard.toString());
}

bool Session::canSell() const {
    return has(Permission::cashierQuery) && has(Permission::productSpuQuery) &&
           has(Permission::memberUserQuery) && has(Permission::cashierOrderCreate);
}
