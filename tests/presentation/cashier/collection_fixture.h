/*
 * Turns order data into back-end replies, stands in for the tap device and joins both to a view
 * model, so a test sets what the server and the reader do and then looks at what was sent. make()
 * takes `writesFail` and `rereadDelay` as it builds the view model, so a test sets them before the
 * call. show() scripts an order and runs its lookup to the end; the request counts and the
 * reader's fields then tell what the view model did. `lookup` and `viewModel` follow the latest
 * make(), and TearDown disposes that view model.
 */
#pragma once

// Collection as it runs: the view model over the real cashier repository on the fake back end,
// the real recovery store in a temporary preferences file, and a tap reader the test answers.

#include "core/foundation/shared_result.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_payment_lookup_store.h"
#include "data/repositories/preferences_store.h"
#include "data/repositories/tarnel_cashier_repository.h"
#include "data/repositories/tarnel_client.h"
#include "domain/devices/alipay_tap_reader.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace collection_testing {

using namespace std::chrono_literals;
using testing_support::FakeBackend;
using testing_support::FakeReply;
using testing_support::RecordedRequest;

inline const QString kOrderPath = QString::fromLatin1(BackendPath::kCashierOrder);
inline const QString kCollectPath = QString::fromLatin1(BackendPath::kCashierCollect);
inline const QString kRefreshPath = QString::fromLatin1(BackendPath::kRefreshToken);
inline const QString kStore = QStringLiteral("12");
inline const QString kTenant = QStringLiteral("1");
inline const QString kOperator = QStringLiteral("1001");
// Kept as text: near 1.88e18 a double moves in steps of 256, so this id and kOrderB would become
// one number.
inline const QString kOrderA = QStringLiteral("1880000000000000001");
inline const QString kOrderB = QStringLiteral("1880000000000000002");
inline const QString kWechatCode = QStringLiteral("134567890123456789");
inline const QString kAlipayCode = QStringLiteral("281234567890123456");

// An order as the back end sends it; waiting for payment with no attempt unless changed.
struct OrderReply {
    QString id = kOrderA;
    QString storeId = kStore;
    QString memberId = QStringLiteral("7");
    QString payOrderId = QStringLiteral("88");
    std::optional<QString> lastExtensionId;
    // In cents: 12900 is ¥129.00, the sum of the two default lines at 6450. Changing `lines` does
    // not change it.
    qint64 priceCent = 12900;
    qint64 refundPriceCent = 0;
    qint64 tradeStatus = 10;
    qint64 payStatus = 0;
    bool businessPaid = false;
    bool canCollect = true;
    QStringList channels{QStringLiteral("wx_bar"), QStringLiteral("alipay_bar"), QStringLiteral("fubei_bar"),
                         QStringLiteral("wx_native"), QStringLiteral("alipay_qr")};
    int lines = 2;

    // Sets the fields together, because payStatus 10 without businessPaid still makes the page ask
    // for verification. It changes this object and returns it, so a test that needs the unpaid
    // order as well calls it on a copy, as in `OrderReply(order).paid()`.
    OrderReply& paid() {
        payStatus = 10;
        businessPaid = true;
        canCollect = false;
        lastExtensionId = QStringLiteral("501");
        return *this;
    }
    // An attempt alone leaves payStatus at 0 and canCollect true, so the order can still be
    // collected.
    OrderReply& attempted(QString extension = QStringLiteral("501")) {
        lastExtensionId = std::move(extension);
        return *this;
    }

    Json json() const {
        Json lineList = Json::array();
        for (int i = 0; i < lines; ++i) {
            lineList.push_back(Json{{"name", QStringLiteral("皇家幼犬粮 2kg · %1").arg(i + 1).toStdString()},
                                    {"count", i + 1},
                                    {"payPriceCent", 6450}});
        }
        // Starts as an empty array, so an order without channels sends [] and not null.
        Json channelList = Json::array();
        for (const QString& channel : channels) {
            channelList.push_back(channel.toStdString());
        }
        return Json{{"tradeOrderId", id.toStdString()},
                    {"orderNo", ("NO-" + id.right(4)).toStdString()},
                    {"storeId", storeId.toStdString()},
                    {"memberId", memberId.toStdString()},
                    {"payOrderId", payOrderId.toStdString()},
                    {"lastExtensionId", lastExtensionId ? Json(lastExtensionId->toStdString()) : Json(nullptr)},
                    {"priceCent", priceCent},
                    {"refundPriceCent", refundPriceCent},
                    {"tradeStatus", tradeStatus},
                    {"payStatus", payStatus},
                    {"businessPaid", businessPaid},
                    {"canCollect", canCollect},
                    {"channels", channelList},
                    {"lines", lineList}};
    }
    FakeReply reply() const { return FakeReply::data(json()); }
    // The collect reply: the order, with a payment QR content when given.
    FakeReply collected(std::optional<QString> qr = std::nullopt) const {
        // The order sits under "order" here, while reply() sends it at the top level. Without a QR
        // content both display fields are left out.
        Json data{{"order", json()}};
        if (qr) {
            data["displayMode"] = "qr_code";
            data["displayContent"] = qr->toStdString();
        }
        return FakeReply::data(data);
    }
};

// A tap reader the test answers: each read waits until answer() or a cancel.
class ScriptedTapReader final : public AlipayTapReader {
public:
    bool configured = true;
    int reads = 0;
    int cancels = 0;
    // Stays at -1 until the first read, so even an amount of 0 would show that one was passed.
    qint64 amount = -1;
    QString tradeNo;
    // When set, cancel() throws it, but after the waiting read has ended.
    std::optional<QString> cancelFailure;

    bool configuredFor(const QString&, const QString&, const QString&) const override { return configured; }
    QCoro::Task<std::optional<QString>> readCode(qint64 amountCent, QString number) override {
        ++reads;
        amount = amountCent;
        tradeNo = number;
        // A fresh result for each read, since one already resolved would end the next read at
        // once. answer() and cancel() reach the latest read.
        pending_ = std::make_shared<SharedResult<std::optional<QString>>>();
        // The local copy keeps this read's result alive across the wait, even when a later read
        // replaces `pending_`.
        auto pending = pending_;
        co_return co_await pending->wait();
    }
    QCoro::Task<> cancel() override {
        ++cancels;
        if (pending_) {
            // Ends the wait with no code before the throw below, so a failing cancel does not
            // leave readCode() suspended.
            pending_->resolve(std::nullopt);
        }
        if (cancelFailure) {
            throw AppFailure(*cancelFailure);
        }
        co_return;
    }
    // False before the first read and again once it is answered or cancelled. Tests wait for it,
    // because answer() does nothing without a read.
    bool waiting() const { return pending_ && !pending_->isDone(); }
    void answer(std::optional<QString> code) {
        if (pending_) {
            pending_->resolve(std::move(code));
        }
    }

private:
    std::shared_ptr<SharedResult<std::optional<QString>>> pending_;
};

class CollectionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        client->setOnExpired([this] { ++expiries; });
    }
    void TearDown() override {
        // Null when the test made no view model or it is already destroyed.
        if (viewModel) {
            viewModel->dispose();
        }
        // Gives work still queued after the dispose a moment of event loop while the back end and
        // the folder exist.
        testing_support::spinFor(5ms);
    }

    // A view model over this fixture's back end and preferences (in `preferencesFolder` when
    // given; every write fails when `writesFail` is set). Restored before it is returned.
    CollectionViewModel* make(bool canQuery = true, QString preferencesFolder = {}, bool restore = true) {
        PreferencesStore::FolderSync sync;
        if (writesFail) {
            // The last step of every write fails: the file may change, but no write succeeds.
            sync = [](const QString&) { return false; };
        }
        // A new store on each call, so a second make() on the same folder starts from what the
        // first left on disk, as after a restart.
        auto preferences = std::make_shared<PreferencesStore>(
            preferencesFolder.isEmpty() ? folder.path() : preferencesFolder, std::move(sync));
        // saveId() passes the same back end, operator, tenant, purpose and store; the two must
        // agree for the view model to find the id saved there.
        lookup = std::make_shared<PreferencesPaymentLookupStore>(preferences, backend.baseUrl(), kOperator, kTenant,
                                                                 PreferencesPaymentLookupStore::kCollectionPurpose,
                                                                 kStore);
        // The QPointer does not own the view model, and TearDown disposes the latest one, so a
        // test that calls make() twice disposes the first itself.
        viewModel = new CollectionViewModel(canQuery, lookup, std::make_shared<TarnelCashierRepository>(client), kStore,
                                            reader, kTenant, backend.baseUrl(), rereadDelay);
        if (restore) {
            // Run to its end, so restoring a saved id is over before the caller opens a page.
            testing_support::runTask(viewModel->initialize());
        }
        return viewModel.data();
    }

    bool writesFail = false;

    // Needs an earlier make(), which sets `lookup`.
    std::optional<QString> savedId() { return testing_support::runTask(lookup->load()); }
    // Uses a store of its own, so a test can leave an id behind before make() runs. It writes to
    // the default folder and ignores `writesFail`.
    void saveId(const QString& id) {
        auto preferences = std::make_shared<PreferencesStore>(folder.path());
        auto store = std::make_shared<PreferencesPaymentLookupStore>(
            preferences, backend.baseUrl(), kOperator, kTenant, PreferencesPaymentLookupStore::kCollectionPurpose, kStore);
        testing_support::runTask(store->save(id));
    }

    // Looks `order` up with the back end answering it.
    void show(CollectionViewModel* vm, const OrderReply& order) {
        backend.script(kOrderPath, {order.reply()});
        testing_support::runTask(vm->lookup(order.id));
    }

    int reads() const { return backend.countOf(kOrderPath); }
    int collects() const { return backend.countOf(kCollectPath); }

    // Short, so that a test can wait through several re-reads.
    std::chrono::milliseconds rereadDelay{40};
    QTemporaryDir folder;
    FakeBackend backend;
    // Declared after `backend`, because members are built in this order and the address comes from
    // there.
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 400ms);
    std::shared_ptr<ScriptedTapReader> reader = std::make_shared<ScriptedTapReader>();
    std::shared_ptr<PreferencesPaymentLookupStore> lookup;
    QPointer<CollectionViewModel> viewModel;
    int expiries = 0;
};

} // namespace collection_testing
