/*
 * Signs in against the back end and turns its replies into a Session. Choosing a tenant drops the
 * tokens and moves `generation_` on; a password login and a confirmed QR ticket then meet in
 * `finish`, which stores the new tokens, loads permissions and context and passes both to
 * buildSession. Attempts note `generation_` before suspending and compare it afterwards, so an
 * overtaken one fails without touching its successor's tokens. createQr has to precede pollQr,
 * which selects no tenant and relies on the one already set in the client.
 */
#include "data/repositories/tarnel_auth_repository.h"

#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"

#include <QRegularExpression>

#include <utility>

namespace {

// A positive decimal number without leading zeros.
bool isTenantId(const QString& text) {
    // "12" passes; "", "0", "012" and "+1" do not. There is no upper limit on the length.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]*")));
    return pattern.match(text).hasMatch();
}

QString path(const char* backendPath) {
    return QString::fromLatin1(backendPath);
}

} // namespace

TarnelAuthRepository::TarnelAuthRepository(std::shared_ptr<TarnelClient> client, std::shared_ptr<Clock> clock)
    : client_(std::move(client)), clock_(std::move(clock)) {}

// The id is checked first, so a refused one leaves tokens, generation and tenant as they were.
// Tokens go before the tenant changes, so the old tenant's token is not sent under the new id.
void TarnelAuthRepository::selectTenant(const QString& tenantId) {
    if (!isTenantId(tenantId)) {
        throw AppFailure(AuthText::kInvalidTenantId);
    }
    client_->clearTokens();
    ++generation_;
    client_->setTenantId(tenantId);
}

QCoro::Task<QString> TarnelAuthRepository::resolveOrganization(QString name) {
    auto self = shared_from_this();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        throw AppFailure(AuthText::kOrganizationEmpty);
    }
    // This lookup only watches the generation and never moves it, so it does not disturb a sign-in
    // under way.
    const quint64 noted = generation_;

    RequestOptions options;
    options.authenticated = false;
    options.query = QueryItems{{QStringLiteral("name"), trimmed}};
    const Json data = co_await client_->request(path(BackendPath::kTenantIdByName), std::move(options));

    if (generation_ != noted) {
        throw AppFailure(AuthText::kStateChanged);
    }
    if (data.is_null()) {
        throw AppFailure(AuthText::kOrganizationNotFound);
    }
    const QString tenantId = idValue(data);
    // The same test as in selectTenant: an id returned from here is accepted by login and
    // createQr.
    if (!isTenantId(tenantId)) {
        throw AppFailure(AuthText::kOrganizationInvalid);
    }
    co_return tenantId;
}

QCoro::Task<SessionPtr> TarnelAuthRepository::login(LoginRequest request) {
    auto self = shared_from_this();
    selectTenant(request.tenantId);
    // Noted after selectTenant, which itself moves the generation. From 4 it goes to 5 and 5 is
    // noted; noting 4 would make `finish` refuse every login.
    const quint64 noted = generation_;

    Json body = Json::object();
    body["username"] = utf8(request.username);
    body["password"] = utf8(request.password);
    // The password goes no further than the request body.
    request.password.clear();

    const Json data =
        co_await client_->request(path(BackendPath::kLogin), RequestOptions::write(std::move(body), false));
    co_return co_await finish(objectValue(data), noted);
}

QCoro::Task<LoginQr> TarnelAuthRepository::createQr(QString tenantId) {
    auto self = shared_from_this();
    selectTenant(tenantId);

    const Json data = co_await client_->request(path(BackendPath::kCreateQrCode),
                                                RequestOptions::write(Json::object(), false));
    const Json& ticket = objectValue(data);
    LoginQr qr;
    qr.qrcodeId = textValue(ticket, "qrcodeId");
    qr.secret = textValue(ticket, "secret");
    qr.qrContent = textValue(ticket, "qrContent");
    // Counted from the reply's arrival on the injected clock: an `expiresIn` of 120 expires two
    // minutes after that moment.
    qr.expiresAt = clock_->now().addSecs(intValue(ticket, "expiresIn"));
    co_return qr;
}

QCoro::Task<SessionPtr> TarnelAuthRepository::pollQr(LoginQr ticket) {
    auto self = shared_from_this();
    // Noted afresh by each poll, so the check covers changes during this call, not those between
    // two polls.
    const quint64 noted = generation_;

    Json body = Json::object();
    body["qrcodeId"] = utf8(ticket.qrcodeId);
    body["secret"] = utf8(ticket.secret);
    const Json data = co_await client_->request(path(BackendPath::kQrCodeLogin),
                                                RequestOptions::write(std::move(body), false));

    const Json& reply = objectValue(data);
    const qint64 status = intValue(reply, "status");
    // Status 0 means still waiting and gives a null session, 1 goes on to `finish`, and anything
    // else, such as 2, throws.
    if (status == 0) {
        co_return SessionPtr();
    }
    if (status != 1) {
        throw AppFailure(AuthText::kQrStatusUnknown);
    }
    co_return co_await finish(objectValue(reply, "login"), noted);
}

QCoro::Task<SessionPtr> TarnelAuthRepository::finish(Json tokens, quint64 noted) {
    auto self = shared_from_this();
    // Checked before setTokens, or a late reply would overwrite the tokens of a newer attempt.
    if (generation_ != noted) {
        throw AppFailure(AuthText::kStateChanged);
    }
    try {
        // setTokens keeps the access token even when it then refuses the refresh token: from
        // here on every failure of this attempt drops the tokens again.
        client_->setTokens(tokens);
        const Json permissionInfo = co_await client_->request(path(BackendPath::kPermissionInfo));
        // Called for its check alone: a reply that is not an object ends the attempt before the
        // context is requested.
        objectValue(permissionInfo);
        const Json context = co_await client_->request(path(BackendPath::kContext));
        objectValue(context);
        // One check covers both requests, since the generation only ever grows.
        if (generation_ != noted) {
            throw AppFailure(AuthText::kStateChanged);
        }
        co_return buildSession(permissionInfo, context);
    } catch (...) {
        // With a moved generation the client's tokens may belong to a newer attempt and must stay.
        if (generation_ == noted) {
            client_->clearTokens();
        }
        throw;
    }
}

SessionPtr TarnelAuthRepository::buildSession(const Json& permissionInfo, const Json& context) {
    const Json& user = objectValue(permissionInfo, "user");

    OperatorIdentity operatorIdentity;
    operatorIdentity.id = idValue(context, "adminUserId");
    operatorIdentity.displayName = textValue(context, "displayName");
    operatorIdentity.role = AuthText::kLiveRole;

    // Checked, not kept.
    if (const Json& deptId = fieldOf(user, "deptId"); !deptId.is_null()) {
        idValue(deptId);
    }

    // A set, so a permission listed twice counts once.
    QSet<QString> permissions;
    for (const Json& permission : listValue(permissionInfo, "permissions")) {
        permissions.insert(textValue(permission));
    }

    QList<StoreIdentity> stores;
    for (const Json& element : listValue(context, "stores")) {
        const Json& entry = objectValue(element);
        StoreIdentity store;
        store.id = idValue(entry, "id");
        store.merchantId = idValue(entry, "merchantId");
        store.name = textValue(entry, "name");
        store.address = textValue(entry, "address");
        // Only the exact text "OPEN" counts. With no open store the session is still built, with
        // an empty list.
        store.open = textValue(entry, "status") == QLatin1String("OPEN");
        // A closed store is still read in full: a malformed one fails the whole sign-in.
        if (store.open) {
            stores.append(std::move(store));
        }
    }

    return std::make_shared<const Session>(SessionMode::live, std::move(operatorIdentity), std::move(stores),
                                           std::move(permissions));
}

QCoro::Task<void> TarnelAuthRepository::logout() {
    auto self = shared_from_this();
    // Makes a sign-in still under way fail at its next check instead of completing after the
    // sign-out.
    ++generation_;

    RequestOptions options;
    options.post = true;
    // The request takes its Authorization header as it starts, before the tokens go.
    QCoro::Task<Json> revocation = client_->request(path(BackendPath::kLogout), std::move(options));
    // A QCoro task runs at once up to its first suspension, so the header is already set. Clearing
    // also moves the client's own token generation, which is why the reply normally ends in the
    // kGenerationMoved failure handled below.
    client_->clearTokens();
    try {
        co_await std::move(revocation);
    } catch (const AppFailure& failure) {
        // The reply came back after the local sign-out, as intended.
        if (failure.message() == ClientText::kGenerationMoved && !failure.code()) {
            co_return;
        }
        // Local tokens are already gone here; the caller learns only that the revocation failed.
        throw;
    }
}

// Unlike logout, this sends nothing to the back end.
void TarnelAuthRepository::invalidate() {
    ++generation_;
    client_->clearTokens();
}

// Leaves `generation_` alone; the client drops its tokens and aborts open replies, so pending
// calls end with a failure.
void TarnelAuthRepository::close() {
    client_->close();
}
