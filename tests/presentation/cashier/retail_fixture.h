/*
 * Supplies the counter sale tests with request paths, sample rows and replies, and a Sale that
 * connects RetailViewModel to a TarnelRetailRepository talking to a FakeBackend. Sale's
 * constructor scripts a default reply for every path named here except kDetail, and a test scripts
 * a path again to change its answer. View models from make() share the repository, clock and
 * random counter, while each gets its own request store object; quoted() takes one up to the point
 * where the order can be created. The sample values must keep agreeing: store 9, member 501 and
 * SKU S-1 recur across the rows, cart, quote and order.
 */
#pragma once

// A counter sale against the fake back end, with its request keys in a real preferences folder.

#include "core/foundation/clock.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_retail_request_store.h"
#include "data/repositories/preferences_store.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_retail_repository.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>

#include <vector>

namespace retail_testing {

using namespace std::chrono_literals;
using testing_support::FakeBackend;
using testing_support::FakeReply;
using testing_support::RecordedRequest;
using testing_support::runTask;

inline const QString kMembers = QString::fromLatin1(BackendPath::kMemberUserPage);
// The catalogue is read through catalogClient, so its two list paths are scripted and counted with
// the /app-api prefix; the other paths here go without one.
inline const QString kCategories = QStringLiteral("/app-api") + QString::fromLatin1(BackendPath::kProductCategoryList);
inline const QString kProducts = QStringLiteral("/app-api") + QString::fromLatin1(BackendPath::kProductSpuPage);
inline const QString kDetail = QString::fromLatin1(BackendPath::kProductSpuDetail);
inline const QString kQuote = QString::fromLatin1(BackendPath::kCashierQuote);
inline const QString kCreate = QString::fromLatin1(BackendPath::kCashierCreateOrder);
inline const QString kCreation = QString::fromLatin1(BackendPath::kCashierCreation);

inline const QString kBaseUrl = QStringLiteral("https://api.movik.cn/admin-api");
inline const QString kMobile = QStringLiteral("13800000001");

inline Json memberRow() {
    return Json{{"id", 501}, {"nickname", "团子妈妈"}, {"mobile", "13800000001"}, {"status", 0}};
}

inline RetailSku sku(const char* id = "S-1", qint64 stock = 5, qint64 price = 5900) {
    return RetailSku{QString::fromLatin1(id), QStringLiteral("默认规格"), QString(), price, stock};
}
inline RetailProduct product(QList<RetailSku> skus = {sku()}) {
    return RetailProduct{QStringLiteral("31"), QStringLiteral("鸡肉冻干"), QString(), 5900, 12, true, std::move(skus)};
}

// A product row of a catalogue page (and, with its SKUs, of a product's detail).
inline Json catalogueRow(int id, qint64 stock = 12, bool pickup = true) {
    // The price follows the id, so row 31 costs 5931 and cards can be told apart. Delivery type 2
    // is what marks store pick-up: without it a tap on the card reads no detail.
    return Json{{"id", id},
                {"name", QStringLiteral("鸡肉冻干 猫犬通用 营养零食 %1 号").arg(id).toStdString()},
                {"picUrl", ""},
                {"price", 5900 + id},
                {"stock", stock},
                {"deliveryTypes", pickup ? Json::array({1, 2}) : Json::array({1})}};
}

// A SKU row of a product's detail whose 规格 (variant) is `value`.
inline Json skuRow(const char* id, qint64 stock, const char* value) {
    return Json{{"id", id},
                {"picUrl", ""},
                {"price", 5900},
                {"stock", stock},
                {"properties", Json::array({{{"propertyName", "规格"}, {"valueName", value}}})}};
}

// The detail of the catalogue row `row`, on sale, with its SKU rows.
inline Json detailOf(Json row, Json skus) {
    // `row` is a copy, so the caller's catalogue row stays without status and SKUs.
    row["status"] = 1;
    row["skus"] = std::move(skus);
    return row;
}

// The order the back end made, as the creation replies carry it.
inline Json orderJson(Json storeId = "9", Json memberId = "501", qint64 priceCent = 5900) {
    // storeId and memberId are Json, so a caller can send a string, a number or null in their
    // place.
    return Json{{"tradeOrderId", "T-88"}, {"orderNo", "NO-88"},   {"storeId", std::move(storeId)},
                {"memberId", std::move(memberId)}, {"payOrderId", "P-88"}, {"lastExtensionId", nullptr},
                {"priceCent", priceCent}, {"refundPriceCent", 0}, {"tradeStatus", 10},
                {"payStatus", 0},         {"businessPaid", false}, {"canCollect", true},
                {"channels", Json::array({"wx_bar"})}, {"lines", Json::array()}};
}

// A quote of one unit of S-1 for each line in `skus`.
inline Json quoteReply(qint64 priceCent = 5900) {
    // Total and payable price are the same amount and every reduction is 0, so priceCent alone
    // decides the quote. The one item matches the cart that quoted() fills.
    return Json{{"priceCent", priceCent},
                {"price",
                 {{"payPrice", priceCent},
                  {"totalPrice", priceCent},
                  {"discountPrice", 0},
                  {"deliveryPrice", 0},
                  {"couponPrice", 0},
                  {"pointPrice", 0},
                  {"vipPrice", 0}}},
                {"items", Json::array({{{"skuId", "S-1"}, {"count", 1}}})}};
}

// What each request key was made of: the clock and a counting random source.
struct Sale {
    // Declared first because the clients below take their addresses from it while they are being
    // initialised; members are built in the order of declaration.
    FakeBackend backend;
    QTemporaryDir folder;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 1500ms);
    std::shared_ptr<TarnelClient> catalogClient = TarnelClient::create(backend.appApiUrl(), 1500ms);
    std::shared_ptr<TarnelRetailRepository> repository = TarnelRetailRepository::create(client, catalogClient);
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(
        QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0, 123), QTimeZone::utc()));
    // Starts at the largest quint32: the first draw gives 4294967295 and the second wraps to 0, so
    // two keys in a row cover both ends of the range.
    std::shared_ptr<quint32> nextRandom = std::make_shared<quint32>(4294967295u);
    // QPointer turns null when a view model is deleted elsewhere, which keeps the destructor from
    // deleting it twice.
    std::vector<QPointer<RetailViewModel>> made;

    Sale() {
        // Only the admin client is given tokens; catalogClient gets none here.
        client->setTokens(Json{{"accessToken", "access-1"}, {"refreshToken", "refresh-1"}});
        backend.script(kCategories, {FakeReply::data(Json::array({{{"id", 1}, {"parentId", 0}, {"name", "主粮"}}}))});
        // An empty page by default: a test that needs cards scripts its own rows before the view
        // model starts.
        backend.script(kProducts, {FakeReply::data({{"list", Json::array()}, {"total", 0}})});
        backend.script(kMembers, {FakeReply::data({{"list", Json::array({memberRow()})}})});
        backend.script(kQuote, {FakeReply::data(quoteReply())});
        backend.script(kCreate, {FakeReply::data(orderJson())});
        backend.script(kCreation, {FakeReply::data(orderJson())});
    }
    // Runs before the members are destroyed, so the view models go while the back end and folder
    // still exist. Widgets showing a view model have to be gone by then.
    ~Sale() {
        for (QPointer<RetailViewModel>& viewModel : made) {
            delete viewModel.data();
        }
    }

    std::shared_ptr<PreferencesRetailRequestStore> requestStore(const QString& storeId = QStringLiteral("9"),
                                                                const QString& userId = QStringLiteral("1001"),
                                                                QString preferencesFolder = {}) {
        // An empty preferencesFolder means the sale's own folder. Every call builds new objects,
        // so two stores for the same user and shop have the folder in common, not an instance.
        auto preferences =
            std::make_shared<PreferencesStore>(preferencesFolder.isEmpty() ? folder.path() : preferencesFolder);
        // The scope is built from the constant kBaseUrl, not from the fake back end's address, to
        // which the requests really go. Another user or store gives another scope.
        return std::make_shared<PreferencesRetailRequestStore>(
            preferences, PreferencesRetailRequestStore::scopeFor(kBaseUrl, QStringLiteral("1"), userId, storeId));
    }

    RetailViewModel* make(const QString& storeId = QStringLiteral("9"), const QString& userId = QStringLiteral("1001"),
                          bool canSell = true, QString preferencesFolder = {}) {
        // The lambda holds its own shared pointer to the counter. View models of one Sale
        // therefore continue a single sequence: if the first draws 4294967295, the next one draws
        // 0.
        auto counter = nextRandom;
        auto* viewModel = new RetailViewModel(canSell, true, repository,
                                              requestStore(storeId, userId, std::move(preferencesFolder)), storeId,
                                              clock, [counter] { return (*counter)++; });
        made.emplace_back(viewModel);
        return viewModel;
    }

    // Started, member chosen, one unit of S-1 in the cart, contact and purpose given, quoted.
    static void quoted(RetailViewModel* viewModel) {
        runTask(viewModel->initialize());
        const QList<RetailMember> members = runTask(viewModel->findMembers(kMobile));
        // A failed ASSERT returns from this helper only; the calling test runs on. The check also
        // keeps members[0] below from reading an empty list.
        ASSERT_EQ(members.size(), 1);
        viewModel->chooseMember(members[0]);
        viewModel->add(product(), sku());
        viewModel->contact(kMobile, QStringLiteral("王女士"), QStringLiteral("到店自提"));
        // Quoted last, once member, cart and contact are in place, since canCreate() is checked
        // against the finished sale.
        runTask(viewModel->quote());
        ASSERT_TRUE(viewModel->canCreate()) << viewModel->error().value_or(QString()).toStdString();
    }

    QString sentKey(int index = 0) const {
        // at() throws when fewer creates were sent or the body has no requestKey, so a missing
        // request fails the test instead of yielding an empty key.
        return QString::fromStdString(backend.requestsTo(kCreate).at(index).json().at("requestKey").get<std::string>());
    }
    std::optional<QString> storedKey(const QString& storeId = QStringLiteral("9"),
                                     const QString& userId = QStringLiteral("1001")) {
        // Reads through a newly built store, not the one the view model holds, so the result comes
        // by way of the preferences folder.
        return runTask(requestStore(storeId, userId)->load());
    }
};

} // namespace retail_testing
