/*
 * Wires a view model through the repository and the client to a scripted back end, so that sign-in
 * tests exercise the path from a call on the view model to the HTTP request and back. The
 * constructor scripts a reply for each path, enough for a full sign-in and for a ticket that stays
 * pending; a test overrides the ones it cares about. The helpers run an operation to its end and
 * assert its outcome. Store and clock are shared with the view model, so a test can change them
 * while an operation is under way.
 */
#pragma once

// What the sign-in tests share: the real sign-in repository against the fake back end, an
// organisation store whose reads and writes the test controls, and a fixed clock.

#include "core/foundation/app_failure.h"
#include "core/foundation/clock.h"
#include "core/foundation/shared_result.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_auth_repository.h"
#include "data/repositories/tarnel_client.h"
#include "domain/repositories/organization_store.h"
#include "presentation/auth/viewmodels/auth_view_model.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace auth_testing {

using namespace std::chrono_literals;
using testing_support::FakeBackend;
using testing_support::FakeReply;

// These paths are the keys under which replies are scripted and received requests are looked up
// and counted.
inline const QString kTenantByName = QString::fromLatin1(BackendPath::kTenantIdByName);
inline const QString kLogin = QString::fromLatin1(BackendPath::kLogin);
inline const QString kCreateQr = QString::fromLatin1(BackendPath::kCreateQrCode);
inline const QString kPollQr = QString::fromLatin1(BackendPath::kQrCodeLogin);
inline const QString kPermissionInfo = QString::fromLatin1(BackendPath::kPermissionInfo);
inline const QString kContext = QString::fromLatin1(BackendPath::kContext);
inline const QString kLogout = QString::fromLatin1(BackendPath::kLogout);

// Only the key under which the store remembers the account; requests go to the fake back end's own
// base URL.
inline const QString kServer = QStringLiteral("https://pos.example.cn/admin-api");

// The remembered-account store, in memory. A read waits for `readGate` when one is set, so a
// test decides when the remembered account arrives.
class FakeOrganizationStore final : public OrganizationStore {
public:
    std::optional<QString> remembered;
    bool failRead = false;
    bool failWrite = false;
    std::shared_ptr<SharedResult<>> readGate;
    std::vector<QString> reads;
    std::vector<std::pair<QString, QString>> writes;

    // The read is recorded before the wait, so it shows even while the gate is closed. The flag
    // and the remembered value are looked at after the wait, so a test may still change them until
    // it resolves the gate.
    QCoro::Task<std::optional<QString>> read(QString server) override {
        reads.push_back(server);
        // The local copy keeps the gate alive across the suspension, even if the test replaces
        // readGate meanwhile.
        if (auto gate = readGate) {
            co_await gate->wait();
        }
        if (failRead) {
            throw AppFailure(QStringLiteral("database locked"));
        }
        co_return remembered;
    }

    QCoro::Task<void> write(QString server, QString organizationAccount) override {
        // Throws before anything is recorded, so writes lists successful writes only and a failed
        // one leaves the remembered account as it was.
        if (failWrite) {
            throw AppFailure(QStringLiteral("disk full"));
        }
        writes.emplace_back(server, organizationAccount);
        remembered = organizationAccount;
        // Makes this function a coroutine; without any co_ keyword in it, it would be a plain
        // function that returns no task.
        co_return;
    }
};

inline Json tokens() { return Json{{"accessToken", "access-1"}, {"refreshToken", "refresh-1"}}; }

// The user id 1001 is the same as adminUserId in context(), so both replies describe one operator.
inline Json permissionInfo() {
    return Json{{"user", {{"id", 1001}}}, {"permissions", Json::array({"movik:cashier:query"})}};
}

inline Json context() {
    return Json{{"adminUserId", 1001},
                {"displayName", "宋小米"},
                {"stores", Json::array({Json{{"id", 11},
                                             {"merchantId", "M-1"},
                                             {"name", "云朵店"},
                                             {"address", "滨江路 8 号"},
                                             {"status", "OPEN"}}})}};
}

// The lifetime counts on the fixed clock: with the default of 120 seconds a ticket stays valid for
// the whole test unless the test moves the clock, for example by 121.
inline Json qrTicket(const char* content = "movik://login?Ticket=Ab3xYz&Tenant=7", int expiresIn = 120) {
    return Json{{"qrcodeId", "qr-1"}, {"secret", "s3cret"}, {"qrContent", content}, {"expiresIn", expiresIn}};
}

inline SessionPtr experienceSession() {
    return std::make_shared<const Session>(SessionMode::experience,
                                           OperatorIdentity{QStringLiteral("EXP-OP-1"), QStringLiteral("宋小米"),
                                                            QStringLiteral("前台收银")},
                                           QList<StoreIdentity>{}, QSet<QString>{QStringLiteral("experience")});
}

// Members are built in the order they are declared, and later ones take earlier ones as arguments:
// the client needs the back end's URL, the repository the client and the clock, the view model
// nearly all of them. Keep that order when adding one.
class AuthFixture : public ::testing::Test {
protected:
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 2s);
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 1, 9), QTime(10, 0)));
    std::shared_ptr<TarnelAuthRepository> repository = TarnelAuthRepository::create(client, clock);
    std::shared_ptr<FakeOrganizationStore> store = std::make_shared<FakeOrganizationStore>();
    // The pointer turns null by itself once the view model is deleted, which happens after
    // dispose(); the destructor relies on that.
    QPointer<AuthViewModel> vm = new AuthViewModel(repository, store, experienceSession, kServer, clock);

    AuthFixture() {
        // Short enough for several poll ticks to fall within waits of 150 or 200 ms.
        vm->setPollInterval(40ms);
        backend.script(kTenantByName, {FakeReply::data(7)});
        backend.script(kLogin, {FakeReply::data(tokens())});
        backend.script(kPermissionInfo, {FakeReply::data(permissionInfo())});
        backend.script(kContext, {FakeReply::data(context())});
        backend.script(kCreateQr, {FakeReply::data(qrTicket())});
        // Status 0 leaves the ticket pending, so polling goes on until a test scripts another
        // reply.
        backend.script(kPollQr, {FakeReply::data({{"status", 0}})});
        backend.script(kLogout, {FakeReply::data(true)});
    }

    ~AuthFixture() override {
        if (vm) {
            vm->dispose();
        }
        // Gives the loop a moment to finish what disposal left queued while the back end and the
        // store still exist.
        testing_support::spinFor(10ms);
    }

    // Signs in by password and waits for the outcome.
    void signIn() {
        testing_support::runTask(vm->login(QStringLiteral("staff01"), QStringLiteral("pw-1234"),
                                           QStringLiteral("棠栖宠物")));
        // A failed ASSERT leaves only this helper, not the calling test, which goes on without a
        // session.
        ASSERT_TRUE(vm->session());
    }

    // Shows a ticket and waits until it is there.
    void showTicket() {
        testing_support::runTask(vm->showQr(QStringLiteral("棠栖宠物")));
        ASSERT_TRUE(vm->qr());
    }
};

} // namespace auth_testing
