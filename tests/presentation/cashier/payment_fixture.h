/*
 * Gives payment tests one place to build the view model and to look at what it left behind. A test
 * calls make(), scripts replies for kPayPath and drives the view model; reads() then counts the
 * requests and savedId() reads the stored id back. Every make() opens a new lookup store, by
 * default on the same folder, so a second call acts like a restart that finds the id saved before.
 * The fixture tracks only the latest view model, so a test that makes another disposes the earlier
 * one first.
 */
#pragma once

// Payment verification as it runs: the view model over the real pay-order repository on the
// fake back end, and the real lookup store in a temporary preferences file.

#include "core/foundation/clock.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_payment_lookup_store.h"
#include "data/repositories/preferences_store.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_payment_repository.h"
#include "presentation/cashier/viewmodels/payment_view_model.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace payment_testing {

using namespace std::chrono_literals;
using testing_support::FakeBackend;
using testing_support::FakeReply;
using testing_support::RecordedRequest;

inline const QString kPayPath = QString::fromLatin1(BackendPath::kPayOrderGet);
inline const QString kRefreshPath = QString::fromLatin1(BackendPath::kRefreshToken);
// Beyond 2^53, about 9.0e15, a double cannot hold every integer, so the id is handled as a string
// throughout.
inline const QString kId = QStringLiteral("1880000000000000001");

// A complete order with amounts in fen. Only status and id vary; the payment time is there for
// every status, and tests erase fields to see them missing.
inline Json payOrder(qint64 status, QString id = kId) {
    return Json{{"id", id.toStdString()},    {"appId", "3"},      {"merchantOrderId", "M-20260302-0007"},
                {"subject", "皇家幼犬粮 2kg"}, {"price", 12900},    {"refundPrice", 0},
                {"status", status},           {"channelCode", "wx_bar"}, {"channelOrderNo", "4200001234202603020007"},
                {"successTime", 1772415000000LL}};
}

class PaymentFixture : public ::testing::Test {
protected:
    void SetUp() override { client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}}); }
    // The QPointer is null if the view model has already gone. Otherwise dispose() ends it, and
    // the spin lets what is still pending run while the back end exists.
    void TearDown() override {
        if (viewModel) {
            viewModel->dispose();
        }
        testing_support::spinFor(5ms);
    }

    // A view model over this fixture's back end and preferences; `preferencesFolder` may point
    // where nothing can be written.
    PaymentViewModel* make(bool canVerify = true, QString preferencesFolder = {}) {
        auto preferences = std::make_shared<PreferencesStore>(preferencesFolder.isEmpty() ? folder.path()
                                                                                          : preferencesFolder);
        // The same address and ids each time, so a new store finds what an earlier one saved.
        lookup = std::make_shared<PreferencesPaymentLookupStore>(preferences, backend.baseUrl(), QStringLiteral("1001"),
                                                                 QStringLiteral("1"));
        viewModel = new PaymentViewModel(std::make_shared<TarnelPaymentRepository>(client), lookup, canVerify,
                                         retryDelay, clock);
        return viewModel.data();
    }

    // A folder whose parent is a regular file: nothing can be written there.
    QString unwritableFolder() {
        // Relies on the file system and not on permissions, which would not stop a test run as
        // root. Opening the file for writing is enough to create it.
        const QString blocker = folder.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        file.open(QIODevice::WriteOnly);
        return blocker + QStringLiteral("/prefs");
    }

    // Needs an earlier make(), as lookup is null until then.
    std::optional<QString> savedId() { return testing_support::runTask(lookup->load()); }

    int reads() const { return backend.countOf(kPayPath); }

    // Short, so that a series of repeated reads ends quickly.
    std::chrono::milliseconds retryDelay{30};
    QTemporaryDir folder;
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl());
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 24)));
    std::shared_ptr<PreferencesPaymentLookupStore> lookup;
    QPointer<PaymentViewModel> viewModel;
};

} // namespace payment_testing
