/*
 * Turns the text of a scanned mall pick-up code into a PickupReference, or throws. The checks run
 * from the outside in: the URI's shape, the number of query keys, the tenant and issuer against
 * the caller's, and last the format of the ids and the verify code. The result is built only after
 * every check has passed, so a caller gets no partly filled reference.
 */
#include "domain/entities/mall_pickup.h"

#include "core/foundation/app_failure.h"
#include "domain/entities/scan_code.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// decodeQuery refuses repeated keys and parse looks up five different ones, so a count of exactly
// five also rules out an unknown key. A new key needs both this number and a lookup.
constexpr int kQueryKeys = 5;

[[noreturn]] void refuse() {
    throw AppFailure(MallPickupText::kCodeRefused);
}

const QRegularExpression& verifyCodePattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{8}")));
    return pattern;
}

int defaultPort(const QString& scheme) {
    if (scheme == u"http") {
        return 80;
    }
    if (scheme == u"https") {
        return 443;
    }
    // No default is known, so issuerOf keeps whatever port such a URL states.
    return -1;
}

} // namespace

QString PickupReference::issuerOf(const QString& apiBaseUrl) {
    const QUrl base(apiBaseUrl);
    QUrl origin;
    origin.setScheme(base.scheme());
    origin.setHost(base.host());
    // https with port 443 drops the port, while http with port 443 keeps it, because only 80 is
    // the default there.
    if (base.port() != -1 && base.port() != defaultPort(base.scheme())) {
        origin.setPort(base.port());
    }
    return origin.toString(QUrl::FullyEncoded);
}

PickupReference PickupReference::parse(const QString& text, const QString& tenantId, const QString& apiBaseUrl) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid()) {
        refuse();
    }
    // Scheme and host in any letter case (as every URI); the path exactly.
    if (url.scheme().compare(u"movik", Qt::CaseInsensitive) != 0 || url.host().compare(u"v1", Qt::CaseInsensitive) != 0 ||
        url.path(QUrl::FullyEncoded) != u"/pickup") {
        refuse();
    }
    if (url.port() != -1 || !url.userInfo().isEmpty() || url.hasFragment() ||
        !code_uri::authorityIsHostAlone(trimmed, u"v1")) {
        refuse();
    }
    const auto parameters = code_uri::decodeQuery(url.query(QUrl::FullyEncoded), false);
    if (!parameters || parameters->size() != kQueryKeys) {
        refuse();
    }
    const auto valueOf = [&parameters](QStringView key) { return code_uri::valueOf(*parameters, key); };
    const std::optional<QString> orderId = valueOf(u"orderId");
    const std::optional<QString> pickUpStoreId = valueOf(u"pickUpStoreId");
    const std::optional<QString> verifyCode = valueOf(u"verifyCode");
    // All five must be present before the dereferences below.
    if (!orderId || !pickUpStoreId || !verifyCode || !valueOf(u"tenantId") || !valueOf(u"issuer")) {
        refuse();
    }
    if (valueOf(u"tenantId") != tenantId || valueOf(u"issuer") != issuerOf(apiBaseUrl)) {
        refuse();
    }
    if (!validDocumentId(orderId) || !validDocumentId(pickUpStoreId) ||
        !verifyCodePattern().match(*verifyCode).hasMatch()) {
        refuse();
    }
    return PickupReference{*orderId, *pickUpStoreId, *verifyCode};
}
