/*
 * Drives the retail repository against a fake HTTP back end and checks both directions: the query
 * or body that is sent, and what a reply turns into. Member and product-detail calls carry the
 * access token, while categories and product pages go through a second client that gets the tenant
 * but no token. A test scripts a reply for a path, runs the call with runTask or failureOf, and
 * then compares values, messages or recorded requests. The failure tables start from a valid reply
 * and spoil part of it, so the message that comes back shows which rule was broken.
 */
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_retail_repository.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

const QString kMembers = QString::fromLatin1(BackendPath::kMemberUserPage);
// The two catalogue paths carry the /app-api prefix because catalogClient is built on
// backend.appApiUrl(). The paths reached through client are named without a prefix.
const QString kCategories = QStringLiteral("/app-api") + QString::fromLatin1(BackendPath::kProductCategoryList);
const QString kProducts = QStringLiteral("/app-api") + QString::fromLatin1(BackendPath::kProductSpuPage);
const QString kDetail = QString::fromLatin1(BackendPath::kProductSpuDetail);
const QString kQuote = QString::fromLatin1(BackendPath::kCashierQuote);
const QString kPurchases = QString::fromLatin1(BackendPath::kTradeOrderPage);

// Failures are told apart by their text, so these short names are what the tables below compare
// with the message.
const QString kNotObject = kContractNotObject;
const QString kNumber = kContractNumberMissing;
const QString kText = kContractTextMissing;
const QString kList = kContractListMissing;
const QString kId = kContractIdMissing;

// Both helpers take the object by value and hand back the changed copy, so a shared base such as
// good or page keeps its fields from one case to the next.
Json with(Json object, const char* key, Json value) {
    object[key] = std::move(value);
    return object;
}
Json without(Json object, const char* key) {
    object.erase(key);
    return object;
}

// An enabled member: status 0 passes, while a row with status 1 is dropped. The id is a number and
// is expected back as text. groupName is null, and mark and experience are absent, which the
// reader must accept without a failure.
Json memberRow(const char* mobile = "13800000001", qint64 status = 0) {
    return Json{{"id", 501},          {"nickname", "团子妈妈"}, {"mobile", mobile},
                {"levelName", "金卡"}, {"groupName", nullptr},  {"status", status},
                {"tagNames", Json::array({"猫", "常客"})}, {"point", 120}};
}

// Has the shape of a row in a product page, without status or skus; the detail tests add both. By
// default deliveryTypes holds 1 and 2, and it is the 2 that makes supportsPickup true.
Json productRow(Json deliveryTypes = Json::array({1, 2})) {
    return Json{{"id", 31},    {"name", "鸡肉冻干"}, {"picUrl", "https://img/31.png"},
                {"price", 5900}, {"stock", 12},       {"deliveryTypes", std::move(deliveryTypes)}};
}

// Can produce a list of properties, a null, or no key at all. A discarded value never occurs in a
// parsed valid document, so it serves as the sign to leave the key out, while nullptr is sent as a
// real null.
Json skuRow(Json properties) {
    Json sku{{"id", "S-1"}, {"picUrl", ""}, {"price", 5900}, {"stock", 5}};
    if (!properties.is_discarded()) {
        sku["properties"] = std::move(properties);
    }
    return sku;
}

// Two of S-1 at 5900 and one of S-2 at 3000 come to 14800, which is the totalPrice in
// quoteReply(). The reply's items are checked against these SKU ids and counts.
RetailDraft draft() {
    RetailDraft d;
    d.storeId = QStringLiteral("9");
    d.memberId = QStringLiteral("501");
    d.receiverName = QStringLiteral("王女士");
    d.receiverMobile = QStringLiteral("13800000001");
    d.remark = QStringLiteral("到店自提");
    d.lines = {RetailCartLine{QStringLiteral("冻干"), RetailSku{QStringLiteral("S-1"), {}, {}, 5900, 5}, 2},
               RetailCartLine{QStringLiteral("猫砂"), RetailSku{QStringLiteral("S-2"), {}, {}, 3000, 9}, 1}};
    return d;
}

// Agrees with draft(): 14800 less a discount of 500 and a coupon of 500 leaves 13800, given both
// as priceCent and as payPrice. The items stand in the opposite order to the draft's lines, so a
// comparison by position would refuse even this good reply.
Json quoteReply() {
    return Json{{"priceCent", 13800},
                {"price",
                 {{"payPrice", 13800},
                  {"totalPrice", 14800},
                  {"discountPrice", 500},
                  {"deliveryPrice", 0},
                  {"couponPrice", 500},
                  {"pointPrice", 0},
                  {"vipPrice", 0}}},
                {"items", Json::array({{{"skuId", "S-2"}, {"count", 1}}, {{"skuId", "S-1"}, {"count", 2}}})}};
}

// 2026-03-02 06:00 UTC = 14:00 China time.
constexpr qint64 kAfternoonMs = 1772431200000LL;

// A completed and paid order that passes for member 501 at store 9. The two ids are Json
// parameters, so a case can change the owner, the store or just the type; by default one is text
// and the other a number.
Json purchaseRow(Json userId = "501", Json storeId = 9) {
    return Json{{"id", 7001},         {"no", "NO-7001"},    {"userId", std::move(userId)},
                {"pickUpStoreId", std::move(storeId)},       {"status", 30},
                {"payStatus", true},  {"payPrice", 5900},   {"refundPrice", 0},
                {"createTime", kAfternoonMs},
                {"items", Json::array({{{"spuId", 31}, {"spuName", "鸡肉冻干"}, {"count", 2}}})}};
}
Json purchasePage(Json list, qint64 total) { return Json{{"list", std::move(list)}, {"total", total}}; }

class RetailRepositoryTest : public ::testing::Test {
protected:
    // Declaration order matters here: the clients take their addresses from backend and the
    // repository takes both clients, so each has to be built before whatever uses it.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 1500ms);
    std::shared_ptr<TarnelClient> catalogClient = TarnelClient::create(backend.appApiUrl(), 1500ms);
    std::shared_ptr<TarnelRetailRepository> repository = TarnelRetailRepository::create(client, catalogClient);

    // Only client is given a tenant and tokens. The repository has to pass the tenant on to
    // catalogClient itself, and the catalogue test checks that it does so without the token.
    void SetUp() override {
        client->setTenantId(QStringLiteral("162"));
        client->setTokens(Json{{"accessToken", "access-1"}, {"refreshToken", "refresh-1"}});
    }
};

} // namespace

// Of the five rows only the first survives. The mobile must match character for character, with no
// trimming and no matching of masks, and a row without one is skipped, not reported. The disabled
// row has a number as its nickname, which would fail if it were read, so the filter has to run
// before the remaining fields are parsed.
TEST_F(RetailRepositoryTest, MembersKeepOnlyEnabledRowsOfTheExactMobile) {
    backend.script(kMembers, {FakeReply::data(
                                 {{"list", Json::array({
                                               memberRow(),
                                               with(memberRow("13800000001", 1), "nickname", 5), // disabled: unread
                                               memberRow("138****0001"),                         // masked
                                               memberRow("13800000001 "),                        // padded
                                               without(memberRow(), "mobile"),                   // no mobile
                                           })},
                                  {"total", 5}})});
    const QList<RetailMember> members = runTask(repository->members(QStringLiteral("13800000001")));

    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members[0].id, QStringLiteral("501"));
    EXPECT_EQ(members[0].levelName, QStringLiteral("金卡"));
    // Null and absent texts both become empty text, while the absent experience stays unset, so it
    // can be told apart from a value of 0.
    EXPECT_TRUE(members[0].groupName.isEmpty() && members[0].mark.isEmpty());
    EXPECT_EQ(members[0].tagNames, (QStringList{"猫", "常客"}));
    EXPECT_EQ(members[0].point, 120);
    EXPECT_FALSE(members[0].experience.has_value());
    const RecordedRequest request = backend.requestsTo(kMembers).at(0);
    EXPECT_EQ(request.rawQuery, QByteArray("pageNo=1&pageSize=20&mobile=13800000001"));
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer access-1"));
}

TEST_F(RetailRepositoryTest, MemberReplyFailures) {
    struct Case {
        const char* name;
        Json data;
        QString text;
    };
    // The status is read before a row can be skipped: the row with mobile 1 would be filtered out,
    // yet its missing status fails the whole reply. On a kept row an optional field may be missing
    // but not of the wrong type; mark is absent from memberRow() without harm, but the number 3 in
    // its place is refused.
    const std::vector<Case> cases{
        {"list not a list", Json{{"list", Json::object()}}, kList},
        {"reply not an object", Json::array(), kNotObject},
        {"row not an object", Json{{"list", Json::array({"x"})}}, kNotObject},
        {"status missing fails even on a skipped row", Json{{"list", Json::array({without(memberRow("1"), "status")})}},
         kNumber},
        {"kept row without nickname", Json{{"list", Json::array({without(memberRow(), "nickname")})}}, kText},
        {"point as text", Json{{"list", Json::array({with(memberRow(), "point", "12")})}}, kNumber},
        {"tags not a list", Json{{"list", Json::array({with(memberRow(), "tagNames", "猫")})}}, kList},
        {"tag not a text", Json{{"list", Json::array({with(memberRow(), "tagNames", Json::array({1}))})}}, kText},
        {"mark as number", Json{{"list", Json::array({with(memberRow(), "mark", 3)})}}, kText},
        {"id empty", Json{{"list", Json::array({with(memberRow(), "id", "")})}}, kId},
    };
    for (const Case& c : cases) {
        backend.script(kMembers, {FakeReply::data(c.data)});
        EXPECT_EQ(failureOf(repository->members(QStringLiteral("13800000001"))).message(), c.text) << c.name;
    }
    // A row for another mobile is a good reply without a match, so the result is an empty list and
    // not a failure.
    backend.script(kMembers, {FakeReply::data({{"list", Json::array({memberRow("13900000000")})}})});
    EXPECT_TRUE(runTask(repository->members(QStringLiteral("13800000001"))).isEmpty());
}

// The tenant changes from 162 to 163 between the two calls, so the second header shows whether the
// catalogue client still holds an old one. Neither request may carry Authorization, although
// client has an access token.
TEST_F(RetailRepositoryTest, CatalogueCallsCarryTheTenantAndNoToken) {
    backend.script(kCategories, {FakeReply::data(Json::array({{{"id", 1}, {"parentId", 0}, {"name", "主粮"}},
                                                               {{"id", "2"}, {"parentId", 1}, {"name", "零食"}}}))});
    // This one reply also answers the two later product calls. Its total of 49 counts the whole
    // result and not the single row on the page, so page.total cannot be taken from the size of
    // the list.
    backend.script(kProducts, {FakeReply::data({{"list", Json::array({productRow()})}, {"total", 49}})});

    const QList<RetailCategory> categories = runTask(repository->categories());
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[1].id, QStringLiteral("2"));
    EXPECT_EQ(categories[1].name, QStringLiteral("零食"));

    client->setTenantId(QStringLiteral("163")); // copied in before every call
    const RetailProductPage page = runTask(repository->products(QStringLiteral("A+B 猫"), 2, QStringLiteral("7")));
    EXPECT_EQ(page.total, 49);
    ASSERT_EQ(page.products.size(), 1);
    EXPECT_TRUE(page.products[0].supportsPickup);
    EXPECT_TRUE(page.products[0].skus.isEmpty());

    const RecordedRequest categoryRequest = backend.requestsTo(kCategories).at(0);
    const RecordedRequest productRequest = backend.requestsTo(kProducts).at(0);
    EXPECT_EQ(categoryRequest.header("tenant-id"), QByteArray("162"));
    EXPECT_EQ(productRequest.header("tenant-id"), QByteArray("163"));
    EXPECT_FALSE(categoryRequest.hasHeader("Authorization"));
    EXPECT_FALSE(productRequest.hasHeader("Authorization"));
    EXPECT_TRUE(categoryRequest.rawQuery.isEmpty());
    // The plus is escaped as %2B because a bare one in a query is commonly read as a space. The
    // space itself goes out as %20 and the Chinese character as its three UTF-8 bytes.
    EXPECT_EQ(productRequest.rawQuery, QByteArray("pageNo=2&pageSize=24&keyword=A%2BB%20%E7%8C%AB&categoryId=7"));

    // An empty keyword and an unset category are left out of the query altogether. A keyword of
    // two spaces is sent as %20%20, so the repository neither trims it nor treats it as empty.
    runTask(repository->products(QString(), 1, std::nullopt));
    runTask(repository->products(QStringLiteral("  "), 1, std::nullopt));
    EXPECT_EQ(backend.requestsTo(kProducts).at(1).rawQuery, QByteArray("pageNo=1&pageSize=24"));
    EXPECT_EQ(backend.requestsTo(kProducts).at(2).rawQuery, QByteArray("pageNo=1&pageSize=24&keyword=%20%20"));
}

TEST_F(RetailRepositoryTest, CatalogueReplyFailures) {
    struct Case {
        const char* name;
        QString path;
        Json data;
        QString text;
    };
    const Json page = Json{{"list", Json::array({productRow()})}, {"total", 1}};
    // The price 59.0 is refused although it is a whole number, because an amount must arrive as a
    // JSON integer. A product page needs its total even when its rows are good, and a category
    // needs a parentId even at the top level, where it is 0.
    const std::vector<Case> cases{
        {"category without parentId", kCategories, Json::array({{{"id", 1}, {"name", "主粮"}}}), kId},
        {"category list an object", kCategories, Json::object(), kList},
        {"category without name", kCategories, Json::array({{{"id", 1}, {"parentId", 0}}}), kText},
        {"product without deliveryTypes", kProducts,
         Json{{"list", Json::array({without(productRow(), "deliveryTypes")})}, {"total", 1}}, kList},
        {"product price real", kProducts, Json{{"list", Json::array({with(productRow(), "price", 59.0)})}, {"total", 1}},
         kNumber},
        {"page without total", kProducts, without(page, "total"), kNumber},
        {"page an array", kProducts, Json::array(), kNotObject},
    };
    for (const Case& c : cases) {
        backend.script(c.path, {FakeReply::data(c.data)});
        // The path of the case decides which call is made. A failure found while reading the reply
        // carries no code, unlike a refusal by the back end, whose code is passed on as the
        // creation test shows.
        const AppFailure failure = c.path == kCategories
                                       ? failureOf(repository->categories())
                                       : failureOf(repository->products(QString(), 1, std::nullopt));
        EXPECT_EQ(failure.message(), c.text) << c.name;
        EXPECT_FALSE(failure.code().has_value()) << c.name;
    }

    // Pick-up depends on the number 2 being in the list. The text 2 does not count, yet it is not
    // a failure either, and an empty list is a valid product without pick-up. Only a missing list
    // is refused, as in the table above.
    const std::vector<std::pair<Json, bool>> pickup{{Json::array({2}), true},
                                                    {Json::array({1}), false},
                                                    {Json::array({"2"}), false},
                                                    {Json::array(), false}};
    for (const auto& [types, expected] : pickup) {
        backend.script(kProducts, {FakeReply::data({{"list", Json::array({productRow(types)})}, {"total", 1}})});
        EXPECT_EQ(runTask(repository->products(QString(), 1, std::nullopt)).products.at(0).supportsPickup, expected)
            << types.dump();
    }
}

TEST_F(RetailRepositoryTest, ProductDetailNamesItsSkusAndRefusesWhatIsOffTheShelf) {
    const Json twoProperties = Json::array({{{"propertyName", "口味"}, {"valueName", "鸡肉"}},
                                            {{"propertyName", "规格"}, {"valueName", "500g"}}});
    // A SKU's name joins its properties as name and value, in the order of the reply, with a slash
    // between them. Null, empty and absent properties all lead to the same default name, so a SKU
    // without choices still has a label.
    const std::vector<std::pair<Json, QString>> names{
        {twoProperties, QStringLiteral("口味: 鸡肉 / 规格: 500g")},
        {Json(nullptr), QStringLiteral("默认规格")},
        {Json::array(), QStringLiteral("默认规格")},
        {Json(Json::value_t::discarded), QStringLiteral("默认规格")},
    };
    for (const auto& [properties, name] : names) {
        backend.script(kDetail, {FakeReply::data(with(with(productRow(), "status", 1), "skus",
                                                      Json::array({skuRow(properties)})))});
        const RetailProduct product = runTask(repository->product(QStringLiteral("31")));
        ASSERT_EQ(product.skus.size(), 1);
        EXPECT_EQ(product.skus[0].name, name);
        EXPECT_EQ(product.skus[0].stock, 5);
    }
    EXPECT_EQ(backend.requestsTo(kDetail).at(0).rawQuery, QByteArray("id=31"));
    EXPECT_EQ(backend.requestsTo(kDetail).at(0).header("Authorization"), QByteArray("Bearer access-1"));

    struct Case {
        const char* name;
        Json data;
        QString text;
    };
    // Accepted as it stands: the id is the 31 asked for, the status is 1, and the one SKU has null
    // properties. The cases below spoil one part of it each.
    const Json good = with(with(productRow(), "status", 1), "skus", Json::array({skuRow(nullptr)}));
    // A reply for product 32 when 31 was asked for is treated like status 0, as a product that is
    // off the shelf. A status sent as the text 1 is a contract failure instead, so the type is
    // checked before the value is judged.
    const std::vector<Case> cases{
        {"other id", with(good, "id", 32), RetailText::kProductOffShelf},
        {"status 0", with(good, "status", 0), RetailText::kProductOffShelf},
        {"status text", with(good, "status", "1"), kNumber},
        {"skus missing", without(good, "skus"), kList},
        {"property not an object", with(good, "skus", Json::array({skuRow(Json::array({"红"}))})), kNotObject},
        {"property value missing", with(good, "skus", Json::array({skuRow(Json::array({{{"propertyName", "色"}}}))})),
         kText},
        {"sku stock missing", with(good, "skus", Json::array({without(skuRow(nullptr), "stock")})), kNumber},
    };
    for (const Case& c : cases) {
        backend.script(kDetail, {FakeReply::data(c.data)});
        EXPECT_EQ(failureOf(repository->product(QStringLiteral("31"))).message(), c.text) << c.name;
    }
}

// A product's and a SKU's price is an amount from 0 to the ceiling of ¥100,000,000; a negative
// price, one past the ceiling and one at 2^53 - 1 are refused with the amount text.
TEST_F(RetailRepositoryTest, PricesLieBetweenZeroAndTheCeiling) {
    // An empty expectation means that the read has to fail. A price that is accepted must come
    // back unchanged, including 0 and the ceiling itself.
    const std::optional<qint64> refused;
    const std::vector<std::pair<qint64, std::optional<qint64>>> prices{
        {0, 0},
        {kAmountCeilingFen, kAmountCeilingFen},
        {kAmountCeilingFen + 1, refused},
        {-1, refused},
        {9007199254740991, refused},
    };
    // Turns a refusal into an empty optional, so that one comparison covers both outcomes. The
    // message is checked in the handler, because otherwise a failure for some other reason would
    // pass as a refused price.
    const auto read = [this](const Json& detail, bool sku) -> std::optional<qint64> {
        backend.script(kDetail, {FakeReply::data(detail)});
        try {
            const RetailProduct product = runTask(repository->product(QStringLiteral("31")));
            return sku ? product.skus.at(0).price : product.price;
        } catch (const AppFailure& failure) {
            EXPECT_EQ(failure.message(), kNumber);
            return std::nullopt;
        }
    };
    for (const auto& [price, expected] : prices) {
        const Json product = with(productRow(), "status", 1);
        // Only one of the two prices is under test in each read: here the product carries it while
        // the SKU keeps 5900, and in the next check it is the other way round. With both changed
        // at once, a check on one could hide the lack of a check on the other.
        EXPECT_EQ(read(with(with(product, "price", price), "skus", Json::array({skuRow(nullptr)})), false), expected)
            << "product " << price;
        EXPECT_EQ(read(with(product, "skus", Json::array({with(skuRow(nullptr), "price", price)})), true), expected)
            << "sku " << price;
    }
}

TEST_F(RetailRepositoryTest, QuoteSendsTheDraftAndChecksTheReply) {
    backend.script(kQuote, {FakeReply::data(quoteReply())});
    const RetailQuote quote = runTask(repository->quote(draft()));
    EXPECT_EQ(quote.priceCent, 13800);
    EXPECT_EQ(quote.totalPrice, 14800);
    EXPECT_EQ(quote.couponPrice, 500);
    const RecordedRequest request = backend.requestsTo(kQuote).at(0);
    EXPECT_EQ(request.method, QByteArray("POST"));
    // The body is compared byte for byte, so field order, ids as text and unescaped UTF-8 all
    // count. The lines keep the draft's order and carry only SKU id and count; names, prices and
    // stock are not sent.
    EXPECT_EQ(request.body, QByteArray(R"({"storeId":"9","memberId":"501","items":[{"skuId":"S-1","count":2},)"
                                       R"({"skuId":"S-2","count":1}],"receiverName":"王女士",)"
                                       R"("receiverMobile":"13800000001","remark":"到店自提"})"));

    struct Case {
        const char* name;
        Json data;
        QString text;
    };
    Json price = quoteReply()["price"];
    // priceCent must equal payPrice and be above 0, so 0 with 0 and -1 with -1 are refused
    // although they agree. S-1 listed twice gives the right number of items, and each of them
    // matches a draft line, so only a check that uses a line once can catch it. A value of the
    // wrong type or past the ceiling gets the number text instead of a mismatch. Even a part that
    // is not compared with the draft, such as vipPrice, must be there.
    const std::vector<Case> cases{
        {"no price object", without(quoteReply(), "price"), kNotObject},
        {"priceCent 0", with(with(quoteReply(), "priceCent", 0), "price", with(price, "payPrice", 0)),
         RetailText::kQuoteMismatch},
        {"payPrice differs", with(quoteReply(), "price", with(price, "payPrice", 13801)), RetailText::kQuoteMismatch},
        {"priceCent real", with(quoteReply(), "priceCent", 13800.0), kNumber},
        {"same sku twice", with(quoteReply(), "items", Json::array({{{"skuId", "S-1"}, {"count", 2}},
                                                                    {{"skuId", "S-1"}, {"count", 2}}})),
         RetailText::kQuoteItemsMismatch},
        {"count off by one", with(quoteReply(), "items", Json::array({{{"skuId", "S-1"}, {"count", 3}},
                                                                      {{"skuId", "S-2"}, {"count", 1}}})),
         RetailText::kQuoteItemsMismatch},
        {"one item missing", with(quoteReply(), "items", Json::array({{{"skuId", "S-1"}, {"count", 2}}})),
         RetailText::kQuoteItemsMismatch},
        {"item without skuId", with(quoteReply(), "items", Json::array({{{"count", 2}}, {{"skuId", "S-2"}, {"count", 1}}})),
         kId},
        {"matching item count text", with(quoteReply(), "items", Json::array({{{"skuId", "S-1"}, {"count", "2"}},
                                                                              {{"skuId", "S-2"}, {"count", 1}}})),
         kNumber},
        {"item not an object", with(quoteReply(), "items", Json::array({1, 2})), kNotObject},
        {"vipPrice missing", with(quoteReply(), "price", without(price, "vipPrice")), kNumber},
        {"priceCent negative", with(with(quoteReply(), "priceCent", -1), "price", with(price, "payPrice", -1)),
         RetailText::kQuoteMismatch},
        {"priceCent past the ceiling",
         with(with(quoteReply(), "priceCent", kAmountCeilingFen + 1), "price", with(price, "payPrice", kAmountCeilingFen + 1)),
         kNumber},
        {"discount past the ceiling", with(quoteReply(), "price", with(price, "discountPrice", kAmountCeilingFen + 1)),
         kNumber},
    };
    for (const Case& c : cases) {
        backend.script(kQuote, {FakeReply::data(c.data)});
        EXPECT_EQ(failureOf(repository->quote(draft())).message(), c.text) << c.name;
    }
}

TEST_F(RetailRepositoryTest, PurchasesReadTheMembersCompletedPickUpOrders) {
    // Differs from the first row in ways that must still pass. The id types are swapped, 501 as a
    // number and 9 as text, so ids have to be compared after conversion. The refund of 5900 equals
    // the price paid, which is the highest allowed, and the list of items is empty.
    Json refunded = with(with(purchaseRow(501, "9"), "refundPrice", 5900), "items", Json::array());
    backend.script(kPurchases, {FakeReply::data(purchasePage(Json::array({purchaseRow(), refunded}), 57))});

    const MemberPurchaseHistory history = runTask(repository->purchases(QStringLiteral("501"), QStringLiteral("9")));
    EXPECT_EQ(history.total, 57);
    ASSERT_EQ(history.purchases.size(), 2);
    const MemberPurchase& first = history.purchases[0];
    EXPECT_EQ(first.no, QStringLiteral("NO-7001"));
    // The stamp is 06:00 in UTC, so hour 14 shows that createTime is expressed in China time.
    EXPECT_EQ(first.createTime.time().hour(), 14);
    EXPECT_EQ(first.createTime.date(), QDate(2026, 3, 2));
    ASSERT_EQ(first.items.size(), 1);
    EXPECT_EQ(first.items[0].spuId, QStringLiteral("31"));
    EXPECT_EQ(first.items[0].count, 2);
    EXPECT_EQ(history.purchases[1].refundPrice, 5900);
    // The store goes out as the first element of an indexed list; %5B0%5D is [0] when decoded.
    // Status 30 asks for completed orders, and the rows are checked for it again when they come
    // back.
    EXPECT_EQ(backend.requestsTo(kPurchases).at(0).rawQuery,
              QByteArray("pageNo=1&pageSize=20&userId=501&pickUpStoreIds%5B0%5D=9&status=30"));

    // Twenty rows fill the requested pageSize exactly and must pass, while the next test refuses
    // twenty-one. The total of 57 may exceed the rows, because only the first page is read.
    Json twenty = Json::array();
    for (int i = 0; i < 20; ++i) {
        twenty.push_back(purchaseRow());
    }
    backend.script(kPurchases, {FakeReply::data(purchasePage(twenty, 57))});
    EXPECT_EQ(runTask(repository->purchases(QStringLiteral("501"), QStringLiteral("9"))).purchases.size(), 20);
}

TEST_F(RetailRepositoryTest, PurchaseReplyFailures) {
    struct Case {
        const char* name;
        Json data;
        QString text;
    };
    const auto page = [](Json row, qint64 total = 1) { return purchasePage(Json::array({std::move(row)}), total); };
    // One row more than the pageSize of 20. The total of 57 is high enough, so the number of rows
    // is the only thing wrong.
    Json twentyOne = Json::array();
    for (int i = 0; i < 21; ++i) {
        twentyOne.push_back(purchaseRow());
    }
    const Json items = purchaseRow()["items"];
    // The scope text is for a well-formed row that was not asked for: another member, store or
    // status, or an order that is not paid. payStatus has to be the boolean true; absent or 1
    // counts as not paid, whereas a status sent as text is a contract failure. With pay and refund
    // both at -1 the refund is not above the pay, so the sign must be checked separately. A refund
    // of 5901 on 5900 is one too many.
    const std::vector<Case> cases{
        {"data a list", Json::array(), kNotObject},
        {"list missing", Json{{"total", 0}}, kList},
        {"total missing", Json{{"list", Json::array()}}, kNumber},
        {"21 rows", purchasePage(twentyOne, 57), RetailText::kPurchasePage},
        {"total below rows", purchasePage(Json::array({purchaseRow(), purchaseRow(), purchaseRow(), purchaseRow()}), 3),
         RetailText::kPurchasePage},
        {"another member", page(purchaseRow("502")), RetailText::kPurchaseScope},
        {"another store", page(purchaseRow("501", 10)), RetailText::kPurchaseScope},
        {"store id missing", page(without(purchaseRow(), "pickUpStoreId")), kId},
        {"status 20", page(with(purchaseRow(), "status", 20)), RetailText::kPurchaseScope},
        {"status text", page(with(purchaseRow(), "status", "30")), kNumber},
        {"payStatus false", page(with(purchaseRow(), "payStatus", false)), RetailText::kPurchaseScope},
        {"payStatus absent", page(without(purchaseRow(), "payStatus")), RetailText::kPurchaseScope},
        {"payStatus 1", page(with(purchaseRow(), "payStatus", 1)), RetailText::kPurchaseScope},
        {"refund above pay", page(with(purchaseRow(), "refundPrice", 5901)), RetailText::kPurchaseAmount},
        {"negative pay", page(with(with(purchaseRow(), "payPrice", -1), "refundPrice", -1)), RetailText::kPurchaseAmount},
        {"refund real", page(with(purchaseRow(), "refundPrice", 0.0)), kNumber},
        {"pay past the ceiling", page(with(purchaseRow(), "payPrice", kAmountCeilingFen + 1)), kNumber},
        {"id missing", page(without(purchaseRow(), "id")), kId},
        {"no missing", page(without(purchaseRow(), "no")), kText},
        {"createTime text", page(with(purchaseRow(), "createTime", "1772431200000")), kNumber},
        {"items missing", page(without(purchaseRow(), "items")), kList},
        {"item count 0", page(with(purchaseRow(), "items", Json::array({with(items[0], "count", 0)}))),
         RetailText::kPurchaseItemCount},
        {"item count past a million", page(with(purchaseRow(), "items", Json::array({with(items[0], "count", 1000001)}))),
         RetailText::kPurchaseItemCount},
        {"item name missing", page(with(purchaseRow(), "items", Json::array({without(items[0], "spuName")}))), kText},
        {"item spu missing", page(with(purchaseRow(), "items", Json::array({without(items[0], "spuId")}))), kId},
    };
    for (const Case& c : cases) {
        backend.script(kPurchases, {FakeReply::data(c.data)});
        EXPECT_EQ(failureOf(repository->purchases(QStringLiteral("501"), QStringLiteral("9"))).message(), c.text)
            << c.name;
    }

    // An instant no date-time holds is not a contract failure: the caller shows its fallback text.
    backend.script(kPurchases, {FakeReply::data(page(with(purchaseRow(), "createTime", 8'640'000'000'000'001LL)))});
    EXPECT_THROW(runTask(repository->purchases(QStringLiteral("501"), QStringLiteral("9"))), std::out_of_range);
    // The range is 100,000,000 days of 86,400,000 ms on either side of the epoch, which makes
    // 8,640,000,000,000,000 ms. The stamp above lies one millisecond outside it; this one lies
    // exactly on the lower edge and is still a date.
    backend.script(kPurchases, {FakeReply::data(page(with(purchaseRow(), "createTime", -8'640'000'000'000'000LL)))});
    EXPECT_NO_THROW(runTask(repository->purchases(QStringLiteral("501"), QStringLiteral("9"))));
}

TEST_F(RetailRepositoryTest, CreateAndCreationReadTheOrderTheKeyMade) {
    const QString create = QString::fromLatin1(BackendPath::kCashierCreateOrder);
    const QString creation = QString::fromLatin1(BackendPath::kCashierCreation);
    // The ids are numbers here and are expected back as text. Creating an order and looking it up
    // by its key answer with the same shape, so one object serves both paths.
    const Json order{{"tradeOrderId", 88}, {"orderNo", "NO-88"},   {"storeId", 9},       {"memberId", 501},
                     {"payOrderId", 77},   {"priceCent", 13800},   {"refundPriceCent", 0}, {"tradeStatus", 10},
                     {"payStatus", 0},     {"businessPaid", false}, {"canCollect", true},
                     {"channels", Json::array({"wx_bar"})}, {"lines", Json::array()}};
    backend.script(create, {FakeReply::data(order)});
    backend.script(creation, {FakeReply::data(order)});

    // The agreed price travels as expectedPriceCent, after requestKey and behind the draft's own
    // fields, so priceCent is the one part of the quote that this test has to fill.
    RetailQuote quote;
    quote.priceCent = 13800;
    const CashierOrderPtr created = runTask(repository->create(draft(), quote, QStringLiteral("pos-1-2")));
    EXPECT_EQ(created->tradeOrderId, QStringLiteral("88"));
    EXPECT_EQ(created->storeId, QStringLiteral("9"));
    const RecordedRequest request = backend.requestsTo(create).at(0);
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_TRUE(request.body.endsWith(R"("remark":"到店自提","requestKey":"pos-1-2","expectedPriceCent":13800})"))
        << request.body.constData();

    EXPECT_EQ(runTask(repository->creation(QStringLiteral("9"), QStringLiteral("pos-1+2")))->memberId,
              QStringLiteral("501"));
    // The plus in pos-1+2 must be escaped. Sent bare it could be read as a space, and the lookup
    // would then ask for a key that was never used.
    EXPECT_EQ(backend.requestsTo(creation).at(0).rawQuery, QByteArray("storeId=9&requestKey=pos-1%2B2"));

    // Nothing made under the key: the back end's code reaches the caller unchanged.
    backend.script(creation, {FakeReply::envelope(121000002, QStringLiteral("开单记录不存在"))});
    // The code is what lets a caller tell an order that was never made from a reply that could not
    // be read, which has only a message.
    EXPECT_EQ(failureOf(repository->creation(QStringLiteral("9"), QStringLiteral("pos-1-2"))).code(), 121000002);
    backend.script(creation, {FakeReply::data(Json::array())});
    EXPECT_EQ(failureOf(repository->creation(QStringLiteral("9"), QStringLiteral("pos-1-2"))).message(), kNotObject);
    // A write whose reply is lost is not confirmed either way.
    backend.script(create, {FakeReply::dropped()});
    EXPECT_EQ(failureOf(repository->create(draft(), quote, QStringLiteral("pos-1-2"))).message(),
              QStringLiteral("连接中断，结果尚未确认，请核对原单状态。"));
}
