#pragma once

// The platform orders as they run: the view model over the real platform-order repository on
// the fake back end, and the real print attempt store in a temporary preferences file.

#include "presentation/orders/viewmodels/online_orders_view_model.h"
#include "presentation/printing/receipt_print_fixture.h"

#include <QDate>
#include <QTime>

namespace online_orders_testing {

using namespace receipt_print_testing;

inline const QString kOrders = path(BackendPath::kOnlineOrders);
inline const QString kOrder = path(BackendPath::kOnlineOrder);
inline const QString kSync = path(BackendPath::kOnlineOrderSync);
inline const QString kShip = path(BackendPath::kOnlineShip);
inline const QString kReport = path(BackendPath::kOnlineReport);

inline Json order(const QString& id, const char* status = "PAID", const char* channel = "MEITUAN",
                  const char* deliveryMode = "MERCHANT", qint64 paidCent = 4590) {
    return Json{{"id", id.toStdString()},
                {"externalOrderId", ("MT-2026-" + id).toStdString()},
                {"channel", channel},
                {"status", status},
                {"syncState", "OK"},
                {"paidAt", "2026-12-16 10:05:12"},
                {"paidCent", paidCent},
                {"refundCent", 0},
                {"version", 3},
                {"deliveryMode", deliveryMode}};
}
// A page of orders "1001", "1002", ... (`count` of them) out of `total`.
inline Json orderPage(int count, qint64 total, int firstId = 1001) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(order(QString::number(firstId + i)));
    }
    return Json{{"list", list}, {"total", total}};
}
inline Json orderDetail(Json shown, bool canShip = true, const char* integrationState = "AUTHORIZED") {
    return Json{{"canShip", canShip},
                {"order", std::move(shown)},
                {"items", Json::array({Json{{"name", "皇家幼猫粮"}, {"specification", "2kg"}, {"quantity", "x2"},
                                            {"paidCent", 3990}},
                                       Json{{"name", "猫砂"}, {"quantity", "x1"}, {"paidCent", nullptr}}})},
                {"integrationState", integrationState}};
}
inline Json onlineTemplates() {
    return Json::array({printTemplate("T-NEW", "新订单 80", "NEW", 80), printTemplate("T-NEW58", "新订单 58", "NEW", 58),
                        printTemplate("T-CANCEL", "取消单 80", "CANCEL", 80),
                        printTemplate("T-CASH", "收银小票 80", "CASHIER", 80)});
}
inline ChannelOrder listed(const QString& id) {
    ChannelOrder shown;
    shown.id = id;
    return shown;
}
inline QString queryValue(const RecordedRequest& request, const QString& name) {
    for (const auto& [key, value] : request.queryItems()) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

// The back end, its client and the view models made over them (disposed at the end).
struct OnlineOrdersBackend {
    OnlineOrdersBackend() {
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        client->setOnExpired([this] { ++expired; });
        backend.script(kOrders, {FakeReply::data(orderPage(2, 2))});
        // The detail of whichever order is asked for, in `detailStatus`.
        backend.on(kOrder, [this](const RecordedRequest& request) {
            if (detailFails) {
                return FakeReply::raw(503, "");
            }
            return FakeReply::data(orderDetail(order(queryValue(request, QStringLiteral("id")), detailStatus, "MEITUAN",
                                                     detailMode)));
        });
        backend.script(kDevices, {FakeReply::data(devices())});
        backend.script(kTemplates, {FakeReply::data(onlineTemplates())});
    }
    ~OnlineOrdersBackend() {
        for (const QPointer<OnlineOrdersViewModel>& made : made_) {
            if (made) {
                made->dispose();
            }
        }
        // A read still on its way ends (and frees its coroutine) before the back end goes.
        testing_support::spinFor(drain);
        for (const QPointer<OnlineOrdersViewModel>& made : made_) {
            delete made.data();
        }
    }

    // A view model with a store of its own on `folderPath` (this fixture's folder by default),
    // as the composition root makes one after each store selection or restart.
    OnlineOrdersViewModel* make(std::chrono::milliseconds interval = std::chrono::hours(1), bool canPrint = true,
                                bool canReport = true, QString folderPath = {}) {
        auto preferences = std::make_shared<PreferencesStore>(folderPath.isEmpty() ? folder.path() : folderPath);
        store = std::make_shared<PreferencesOnlineAttemptStore>(
            preferences, PreferencesOnlineAttemptStore::scopeFor(backend.baseUrl(), QStringLiteral("1"),
                                                                 QStringLiteral("42")));
        auto* made = new OnlineOrdersViewModel(store, canPrint, canReport, TarnelOnlineOrderRepository::create(client),
                                               kStoreId, clock, interval);
        made_.append(made);
        return made;
    }

    // The stored request of the order and scene, read straight from the file.
    QString storedValue(const QString& orderId, const QString& scene = PrintScene::kNew) const {
        QSettings settings(QDir(folder.path()).filePath(PreferencesStore::kFileName), QSettings::IniFormat);
        return settings
            .value(PreferencesStore::storedKey(PreferencesOnlineAttemptStore::keyFor(store->scope(), kStoreId, orderId, scene)))
            .toString();
    }

    std::optional<OnlinePrintAttempt> stored(const QString& orderId, const QString& scene = PrintScene::kNew) {
        return testing_support::runTask(store->load(kStoreId, orderId, scene));
    }

    QTemporaryDir folder;
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 2s);
    std::shared_ptr<PreferencesOnlineAttemptStore> store;
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 16), QTime(10, 30), chinaTimeZone()));
    const char* detailStatus = "PAID";
    const char* detailMode = "MERCHANT";
    bool detailFails = false;
    // How long the end of the test waits for replies still on their way.
    std::chrono::milliseconds drain{150};
    int expired = 0;

private:
    QList<QPointer<OnlineOrdersViewModel>> made_;
};

class OnlineOrdersFixture : public ::testing::Test, protected OnlineOrdersBackend {};

} // namespace online_orders_testing
