// The counter sale up to its quote: catalogue reads beside the sale, the cart's limits, the member
// search, the quote's preconditions and the loss of the selling permission.
#include "retail_fixture.h"

#include "presentation/cashier/viewmodels/member_profile_view_model.h"

#include <QSignalSpy>

using namespace retail_testing;
using testing_support::spinUntil;

namespace {

std::string text(const std::optional<QString>& value) { return value.value_or(QStringLiteral("<none>")).toStdString(); }

// The list holds one row whatever total says, so a test can claim 49 products without building
// them. Delivery type 2 is what makes the row a pick-up product: the detail test below is refused
// with type 1 and accepted with type 2.
Json page(qint64 total, const char* id = "31") {
    return Json{{"list", Json::array({{{"id", id},
                                       {"name", "冻干"},
                                       {"picUrl", ""},
                                       {"price", 5900},
                                       {"stock", 3},
                                       {"deliveryTypes", Json::array({2})}}})},
                {"total", total}};
}

} // namespace

TEST(RetailViewModel, WithoutTheSellingPermissionNothingRuns) {
    Sale sale;
    // The last argument withholds the selling permission. Both calls below must then finish
    // without sending any request, the catalogue included.
    RetailViewModel* viewModel = sale.make(QStringLiteral("9"), QStringLiteral("1001"), false);
    runTask(viewModel->initialize());
    runTask(viewModel->loadProducts());
    EXPECT_FALSE(viewModel->initialized());
    EXPECT_TRUE(sale.backend.requests().empty());
    EXPECT_EQ(viewModel->profile(), nullptr) << "no member chosen";
}

TEST(RetailViewModel, TheCartKeepsItsLimits) {
    Sale sale;
    RetailViewModel* viewModel = sale.make();
    runTask(viewModel->initialize());

    // Stock above 999: the thousandth unit is refused and the line stays at 999.
    const RetailSku plenty = sku("S-1", 5000);
    // Each add puts one unit on the line of that SKU, so 999 adds fill a single line to its cap
    // without touching the stock of 5000.
    for (int i = 0; i < 999; ++i) {
        viewModel->add(product({plenty}), plenty);
    }
    EXPECT_FALSE(viewModel->error().has_value());
    viewModel->add(product({plenty}), plenty);
    EXPECT_EQ(text(viewModel->error()), RetailSaleText::kCartLimit.toStdString());
    EXPECT_EQ(viewModel->lines().at(0).count, 999);

    // Stock 3: the fourth unit is refused.
    const RetailSku few = sku("S-2", 3, 100);
    for (int i = 0; i < 3; ++i) {
        viewModel->add(product({few}), few);
    }
    EXPECT_FALSE(viewModel->error().has_value()) << "a good add clears the message";
    viewModel->add(product({few}), few);
    EXPECT_EQ(text(viewModel->error()), RetailSaleText::kCartLimit.toStdString());
    EXPECT_EQ(viewModel->lines().at(1).count, 3);
    EXPECT_EQ(viewModel->itemCount(), 1002);
    // The reference amount is the sum of price times count: 999 x 5900 for S-1 plus 3 x 100 for
    // S-2, which is 5,894,400 fen.
    EXPECT_EQ(viewModel->referenceCent(), 999 * 5900 + 300);

    // Quantities out of range are ignored without a message; 0 removes the line.
    struct Change {
        qint64 count;
        qint64 expected;
    };
    // 1000 passes the cap of a line, -1 is below zero and 4 passes the stock of 3, so the count
    // stays 3 each time. The accepted 2 comes last because it changes the state the other rows
    // rely on.
    for (const Change& change : std::vector<Change>{{1000, 3}, {-1, 3}, {4, 3}, {2, 2}}) {
        viewModel->quantity(QStringLiteral("S-2"), change.count);
        EXPECT_EQ(viewModel->lines().at(1).count, change.expected) << change.count;
    }
    viewModel->quantity(QStringLiteral("S-2"), 0);
    EXPECT_EQ(viewModel->lines().size(), 1);

    // A SKU the product does not list, or a product without store pick-up, is not added.
    RetailProduct noPickup = product();
    noPickup.supportsPickup = false;
    // Only the number of lines is checked after these two calls: S-1 must still be the only line.
    viewModel->add(noPickup, sku());
    viewModel->add(product(), sku("S-9"));
    EXPECT_EQ(viewModel->lines().size(), 1);

    // A hundred lines: a new SKU is refused, one already in the cart still grows.
    for (int i = 2; i <= 100; ++i) {
        const RetailSku line = sku(QStringLiteral("L-%1").arg(i).toLatin1().constData(), 9);
        viewModel->add(product({line}), line);
    }
    ASSERT_EQ(viewModel->lines().size(), 100);
    const RetailSku extra = sku("L-101", 9);
    viewModel->add(product({extra}), extra);
    EXPECT_EQ(viewModel->lines().size(), 100);
    EXPECT_EQ(text(viewModel->error()), RetailSaleText::kCartLimit.toStdString());
    const RetailSku existing = sku("L-2", 9);
    viewModel->add(product({existing}), existing);
    // With S-2 removed, L-2 moved up to index 1. Its second unit is accepted because the limit of
    // a hundred counts lines, not adds.
    EXPECT_EQ(viewModel->lines().at(1).count, 2);
}

// A hundred lines of 999 units each: the cart takes every change whose total stays within the
// ceiling of ¥100,000,000 and refuses the rest, whatever price a SKU carries; the reference
// amount is never a wrapped number.
TEST(RetailViewModel, TheCartTotalStaysWithinTheCeiling) {
    constexpr qint64 ceiling = kAmountCeilingFen;
    // The price is the input; lines and units are what the cart must hold after a hundred SKUs at
    // that price were each added and raised to 999.
    struct Case {
        qint64 price;
        qsizetype lines;
        qint64 units;
    };
    // The ceiling is 10,000,000,000 fen. Divided by 99,900 units it gives a price of 100,100 and a
    // full cart of 9,999,990,000. At 100,101 a full cart would come to 10,000,089,900, so the last
    // line keeps its single unit: 99 x 999 + 1 = 98,902. A price equal to the ceiling still fits
    // once. The largest price would overflow qint64 if multiplied by 99,900, so it must be refused
    // before such a product is formed.
    const Case cases[] = {
        {0, 100, 99900},
        {ceiling / 99900, 100, 99900},   // 100 x 999 units end just below the ceiling
        {ceiling / 99900 + 1, 100, 98902}, // the 100th line stays at 1 unit: 999 would pass it
        {ceiling, 1, 1},
        {ceiling + 1, 0, 0},
        {-1, 0, 0},
        {9007199254740991, 0, 0},
    };
    Sale sale;
    for (const Case& c : cases) {
        // The expected counts assume an empty cart, so each price gets its own view model.
        RetailViewModel* viewModel = sale.make();
        runTask(viewModel->initialize());
        for (int i = 1; i <= 100; ++i) {
            // A stock of 5000 stays above the 999 units asked for, which leaves the total as the
            // only limit that can refuse a change here.
            const RetailSku line = sku(QStringLiteral("L-%1").arg(i).toLatin1().constData(), 5000, c.price);
            viewModel->add(product({line}), line);
            // When the add was refused there is no such line, and this call must neither create
            // one nor clear the message. In the 98,902 case the hundredth add succeeds, so there
            // the message has to come from this call.
            viewModel->quantity(line.id, 999);
        }
        EXPECT_EQ(viewModel->lines().size(), c.lines) << c.price;
        EXPECT_EQ(viewModel->itemCount(), c.units) << c.price;
        EXPECT_EQ(viewModel->referenceCent(), c.price * c.units) << c.price;
        if (c.units < 100 * 999) {
            EXPECT_EQ(text(viewModel->error()), RetailSaleText::kCartLimit.toStdString()) << c.price;
        }
    }
}

TEST(RetailViewModel, MemberSearchAndChoice) {
    Sale sale;
    RetailViewModel* viewModel = sale.make();
    runTask(viewModel->initialize());

    // One digit short, one too many, a wrong leading digit, full-width digits and inner spaces.
    // Full-width digits count as digits in Unicode, so a check based on QChar::isDigit alone would
    // let them through.
    for (const char* bad : {"1380000000", "138000000012", "23800000001", "１３８００００００01", "138 0000 0001"}) {
        EXPECT_TRUE(runTask(viewModel->findMembers(QString::fromUtf8(bad))).isEmpty()) << bad;
        EXPECT_EQ(text(viewModel->error()), RetailSaleText::kMobileIncomplete.toStdString()) << bad;
    }
    // The number is checked before anything is sent, so none of the bad inputs reached the
    // backend.
    EXPECT_EQ(sale.backend.countOf(kMembers), 0);

    // Spaces around the number are trimmed, unlike the inner spaces refused above; the query
    // carries the bare number.
    const QList<RetailMember> found = runTask(viewModel->findMembers(QStringLiteral("  13800000001 ")));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(sale.backend.requestsTo(kMembers).at(0).queryValue(QStringLiteral("mobile")), kMobile);
    EXPECT_EQ(viewModel->member(), std::nullopt) << "finding does not choose";

    // The arguments are mobile, name and purpose. Name and mobile start empty, so the values read
    // after the choice can only come from the member.
    viewModel->contact(QString(), QString(), QStringLiteral("到店自提"));
    viewModel->chooseMember(found[0]);
    EXPECT_EQ(viewModel->contactName(), QStringLiteral("团子妈妈"));
    EXPECT_EQ(viewModel->contactMobile(), kMobile);
    // The text still equals the chosen member's mobile once trimmed, so the choice survives. The
    // next edit drops a digit; that clears the member with the name and mobile, while the purpose
    // typed by hand stays.
    viewModel->editMemberSearch(QStringLiteral(" 13800000001"));
    EXPECT_TRUE(viewModel->member().has_value());
    viewModel->editMemberSearch(QStringLiteral("1380000000"));
    EXPECT_FALSE(viewModel->member().has_value());
    EXPECT_TRUE(viewModel->contactName().isEmpty() && viewModel->contactMobile().isEmpty());
    EXPECT_EQ(viewModel->purpose(), QStringLiteral("到店自提"));

    // A successful reply with an empty list is reported as a message of its own, not passed over
    // in silence.
    sale.backend.script(kMembers, {FakeReply::data({{"list", Json::array()}})});
    EXPECT_TRUE(runTask(viewModel->findMembers(kMobile)).isEmpty());
    EXPECT_EQ(text(viewModel->error()), RetailSaleText::kNoMember.toStdString());
}

TEST(RetailViewModel, TheQuoteNeedsACompleteSaleAndAnyEditDropsIt) {
    Sale sale;
    RetailViewModel* viewModel = sale.make();
    Sale::quoted(viewModel);
    EXPECT_EQ(viewModel->currentDraft()->receiverName, QStringLiteral("王女士"));
    viewModel->quantity(QStringLiteral("S-1"), 1);
    EXPECT_FALSE(viewModel->canCreate()) << "an edit drops the quote";
    EXPECT_FALSE(viewModel->currentQuote());

    struct Case {
        const char* name;
        QString mobile, contact, purpose;
        bool sent;
    };
    // Both strings sit exactly on their limits, so one more "x" makes the first refused length: 31
    // for the name, 201 for the purpose.
    const QString thirty(30, QChar(u'名'));
    const QString twoHundred(200, QChar(u'用'));
    const std::vector<Case> cases{
        {"name of 31", kMobile, thirty + QStringLiteral("x"), QStringLiteral("自提"), false},
        {"purpose of 201", kMobile, QStringLiteral("王"), twoHundred + QStringLiteral("x"), false},
        {"blank name", kMobile, QStringLiteral("  "), QStringLiteral("自提"), false},
        {"bad mobile", QStringLiteral("1380000000"), QStringLiteral("王"), QStringLiteral("自提"), false},
        {"name of 30 and purpose of 200, padded", QStringLiteral(" 13800000001 "), QStringLiteral(" ") + thirty,
         twoHundred + QStringLiteral(" "), true},
    };
    // Requests are counted as a difference because reaching the first quote has already sent some.
    // The accepted case comes last, so the newest recorded request after the loop is its body.
    for (const Case& c : cases) {
        const int before = sale.backend.countOf(kQuote);
        viewModel->contact(c.mobile, c.contact, c.purpose);
        runTask(viewModel->quote());
        EXPECT_EQ(sale.backend.countOf(kQuote) - before, c.sent ? 1 : 0) << c.name;
        if (!c.sent) {
            EXPECT_EQ(text(viewModel->error()), RetailSaleText::kQuoteIncomplete.toStdString()) << c.name;
        }
    }
    // The padded name is 31 characters long as typed and passes only because the limits apply
    // after trimming.
    const Json body = sale.backend.requestsTo(kQuote).back().json();
    EXPECT_EQ(body.at("receiverName"), utf8(thirty)) << "sent trimmed";
    EXPECT_EQ(body.at("receiverMobile"), "13800000001");
    EXPECT_TRUE(viewModel->canCreate());

    // A 403 on the quote takes the selling permission for good.
    sale.backend.script(kQuote, {FakeReply::envelope(403, QStringLiteral("没有该操作权限"), std::nullopt, 403)});
    viewModel->contact(kMobile, QStringLiteral("王"), QStringLiteral("自提"));
    runTask(viewModel->quote());
    EXPECT_FALSE(viewModel->canSell());
    EXPECT_FALSE(viewModel->editable());
    MemberProfileViewModel* profile = viewModel->profile();
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->canQueryPurchases()) << "no purchase history without the selling permission";
    // The caller owns the profile it gets from the view model, so the test deletes it.
    delete profile;
}

TEST(RetailViewModel, TheCatalogueRunsBesideThePendingSale) {
    Sale sale;
    // The create request gets no reply, which leaves the sale pending: the state the rest of this
    // test browses in.
    sale.backend.script(kCreate, {FakeReply::dropped()});
    sale.backend.script(kProducts, {FakeReply::data(page(49))});
    RetailViewModel* viewModel = sale.make();
    Sale::quoted(viewModel);
    runTask(viewModel->create());
    ASSERT_TRUE(viewModel->pendingCreation());

    runTask(viewModel->selectCategory(QStringLiteral("1")));
    runTask(viewModel->loadProducts(2, QStringLiteral(" 冻干 ")));
    EXPECT_EQ(viewModel->pageNo(), 2);
    EXPECT_EQ(viewModel->total(), 49);
    // The term is kept as typed, spaces included; only the keyword sent to the server is trimmed.
    EXPECT_EQ(viewModel->term(), QStringLiteral(" 冻干 "));
    const RecordedRequest last = sale.backend.requestsTo(kProducts).back();
    EXPECT_EQ(last.queryValue(QStringLiteral("keyword")), QStringLiteral("冻干"));
    EXPECT_EQ(last.queryValue(QStringLiteral("categoryId")), QStringLiteral("1"));
    // Browsing goes on during a pending sale, but opening a product for it does not: the call
    // returns nothing and sends no detail request.
    EXPECT_EQ(runTask(viewModel->selectProduct(viewModel->products().at(0))), std::nullopt);
    EXPECT_EQ(sale.backend.countOf(kDetail), 0);

    // A category the list does not hold is ignored.
    const int pages = sale.backend.countOf(kProducts);
    runTask(viewModel->selectCategory(QStringLiteral("7")));
    EXPECT_EQ(viewModel->selectedCategoryId(), QStringLiteral("1"));
    EXPECT_EQ(sale.backend.countOf(kProducts), pages);

    // A failed page keeps the page number and the total, with no products.
    sale.backend.script(kProducts, {FakeReply::envelope(500, QStringLiteral("系统异常"))});
    runTask(viewModel->loadProducts(3));
    EXPECT_EQ(viewModel->pageNo(), 3);
    EXPECT_EQ(viewModel->total(), 49);
    EXPECT_TRUE(viewModel->products().isEmpty());
    EXPECT_TRUE(viewModel->productsError().has_value());
    // A 500 on the catalogue leaves the right to sell alone, unlike the 403 on a quote.
    EXPECT_TRUE(viewModel->canSell());

    // A category list without the selected category clears it and reloads page 1.
    sale.backend.script(kProducts, {FakeReply::data(page(1))});
    sale.backend.script(kCategories, {FakeReply::data(Json::array({{{"id", 2}, {"parentId", 0}, {"name", "零食"}}}))});
    runTask(viewModel->loadCategories());
    EXPECT_EQ(viewModel->selectedCategoryId(), std::nullopt);
    EXPECT_EQ(viewModel->pageNo(), 1);
    EXPECT_FALSE(sale.backend.requestsTo(kProducts).back().queryValue(QStringLiteral("categoryId")).has_value());
}

TEST(RetailViewModel, AStaleProductPageIsDroppedAndProductsAreReadForPickUp) {
    Sale sale;
    RetailViewModel* viewModel = sale.make();
    runTask(viewModel->initialize());

    sale.backend.script(kProducts, {FakeReply::data(page(30, "slow")).after(400ms), FakeReply::data(page(2, "fast"))});
    QCoro::Task<void> slow = viewModel->loadProducts(1, QStringLiteral("a"));
    // Waiting until the slow request has arrived ensures it takes the delayed reply. Otherwise the
    // second load could get there first and the two replies would be swapped.
    ASSERT_TRUE(sale.backend.waitForRequests(kProducts, 2)); // the start's page and the slow one
    runTask(viewModel->loadProducts(1, QStringLiteral("b")));
    // The slow load must run to its end before the checks; its late reply with 30 products is what
    // must not overwrite the newer page.
    runTask(std::move(slow));
    EXPECT_EQ(viewModel->products().at(0).id, QStringLiteral("fast"));
    EXPECT_EQ(viewModel->total(), 2);
    EXPECT_FALSE(viewModel->loadingProducts());

    // The detail reply starts as a copy of a list row and gains the status and SKUs.
    Json detail = page(1).at("list").at(0);
    detail["id"] = "31";
    detail["status"] = 1;
    detail["skus"] = Json::array({{{"id", "S-1"}, {"picUrl", ""}, {"price", 5900}, {"stock", 5}}});
    detail["deliveryTypes"] = Json::array({1});
    sale.backend.script(kDetail, {FakeReply::data(detail)});
    // The product passed in supports pick-up, so the refusal comes from the delivery types of the
    // detail just read, not from the list's copy.
    EXPECT_EQ(runTask(viewModel->selectProduct(product())), std::nullopt);
    EXPECT_EQ(text(viewModel->error()), RetailSaleText::kNoPickup.toStdString());
    detail["deliveryTypes"] = Json::array({2});
    sale.backend.script(kDetail, {FakeReply::data(detail)});
    const std::optional<RetailProduct> read = runTask(viewModel->selectProduct(product()));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->skus.size(), 1);
    EXPECT_FALSE(viewModel->busy());
}

TEST(RetailViewModel, StartsAskedTogetherShareOneStart) {
    Sale sale;
    RetailViewModel* viewModel = sale.make();
    // A QCoro task runs at once up to its first suspension, so the second call meets a start
    // already under way and must wait for it, not send its own requests.
    QCoro::Task<void> opening = viewModel->initialize();
    QCoro::Task<void> retrying = viewModel->initialize();
    EXPECT_TRUE(viewModel->busy());
    runTask(std::move(opening));
    runTask(std::move(retrying));
    EXPECT_TRUE(viewModel->initialized());
    EXPECT_TRUE(viewModel->editable());
    EXPECT_EQ(sale.backend.countOf(kCategories), 1);
    EXPECT_EQ(sale.backend.countOf(kProducts), 1);
    runTask(viewModel->initialize()); // started: nothing more
    EXPECT_EQ(sale.backend.countOf(kCategories), 1);
}
