/*
 * Checks cart validation, the quote priced from a cart and the fingerprint that identifies it.
 * Validation throws on the first rule broken, and failureText turns that into the message, or into
 * an empty string when nothing is thrown. A quote validates first, then adds up the lines in fen,
 * takes off the member discount and stores an expiry and the cart's fingerprint. The products,
 * customer and pets below are constants shared by the tests, so changing a price, stock or owner
 * shifts the expected figures.
 */
#include "failure_text.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/money.h"
#include "domain/usecases/bill_rules.h"

#include <gtest/gtest.h>

namespace {

// The name is built from the id, which is why the stock failures expected below read 商品p5 and
// 商品p9. A stock of nullopt means no stock limit.
Product item(const char* id, qint64 price, std::optional<int> stock, ItemKind kind, bool discount = false) {
    return Product{QString::fromLatin1(id),
                   QStringLiteral("商品") + QString::fromLatin1(id),
                   {},
                   {},
                   {},
                   {},
                   {},
                   price,
                   stock,
                   kind,
                   discount};
}

// The only one of these products with the member discount, so in mixed carts the whole discount
// comes from it.
const Product p1 = item("p1", 18900, 36, ItemKind::retail, true);
const Product p4 = item("p4", 1800, 86, ItemKind::retail);
const Product p5 = item("p5", 3900, 5, ItemKind::retail);
const Product s1 = item("s1", 9800, std::nullopt, ItemKind::grooming);
const Product c1 = item("c1", 5000, std::nullopt, ItemKind::consultation);
const Product rx1 = item("rx1", 3600, 20, ItemKind::medicine);

const Customer m1{QStringLiteral("m1"), QStringLiteral("顾清禾"), {}, {}, 0, 0, {}};
const Pet pet1{QStringLiteral("pet1"), QStringLiteral("m1"), QStringLiteral("布丁"), {}, {}, {}, {}, {}, {}};
// Belongs to m2, so pairing it with customer m1 gives the owner mismatch.
const Pet pet3{QStringLiteral("pet3"), QStringLiteral("m2"), QStringLiteral("年糕"), {}, {}, {}, {}, {}, {}};

// The source is needed for consultation and medicine lines, which are refused without one.
CartLine line(const Product& product, int quantity, std::optional<QString> source = std::nullopt) {
    return CartLine{product, quantity, std::move(source)};
}

} // namespace

// The pet's owner is checked before any line. Lines are then taken in order, and a line's missing
// source is reported before its quantity, and its quantity before its stock: 1000 of p4 is out of
// range although only 86 are in stock. Quantities run from 1 to 999. Stock is compared line by
// line, so two lines of 3 pass against a stock of 5.
TEST(BillRules, ValidationTakesTheFirstFailureInOrder) {
    const QString v1 = QStringLiteral("v1");
    struct Case {
        const char* name;
        QList<CartLine> lines;
        std::optional<Customer> customer;
        std::optional<Pet> pet;
        QString failure; // empty: valid
    };
    const std::vector<Case> cases = {
        {"retail walk-in", {line(p1, 1)}, std::nullopt, std::nullopt, {}},
        {"two lines of one product each within stock",
         {line(p5, 3), line(p5, 3)},
         std::nullopt,
         std::nullopt,
         {}},
        {"sourced charges with owner and pet", {line(c1, 1, v1), line(rx1, 1, v1)}, m1, pet1, {}},
        {"quantity 999", {line(s1, 999)}, m1, pet1, {}},
        {"empty cart", {}, m1, pet1, kCartEmpty},
        {"pet of another owner before any line", {line(rx1, 0)}, m1, pet3, kCartPetOwnerMismatch},
        {"pet without customer", {line(p1, 1)}, std::nullopt, pet1, kCartPetOwnerMismatch},
        {"medical without source before quantity", {line(rx1, 0)}, m1, pet1, kCartMedicalWithoutSource},
        {"consultation without source", {line(c1, 1)}, m1, pet1, kCartMedicalWithoutSource},
        {"quantity 0", {line(p1, 0)}, std::nullopt, std::nullopt, kCartQuantityOutOfRange},
        {"quantity 1000", {line(p4, 1000)}, std::nullopt, std::nullopt, kCartQuantityOutOfRange},
        {"grooming without pet", {line(s1, 1)}, m1, std::nullopt, kCartServiceNeedsOwnerAndPet},
        {"sourced charge without customer",
         {line(c1, 1, v1)},
         std::nullopt,
         std::nullopt,
         kCartServiceNeedsOwnerAndPet},
        {"beyond the line's own stock",
         {line(p5, 6)},
         std::nullopt,
         std::nullopt,
         QStringLiteral("商品p5可售库存不足。")},
        {"zero stock",
         {line(item("p9", 100, 0, ItemKind::retail), 1)},
         std::nullopt,
         std::nullopt,
         QStringLiteral("商品p9可售库存不足。")},
        {"lines in order: the second line's failure",
         {line(p1, 1), line(p5, 9), line(p4, 0)},
         std::nullopt,
         std::nullopt,
         QStringLiteral("商品p5可售库存不足。")},
        {"all four checks of a line before the next",
         {line(p5, 6), line(c1, 1)},
         m1,
         pet1,
         QStringLiteral("商品p5可售库存不足。")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureText([&] { validateCart(c.lines, c.customer, c.pet); }), c.failure) << c.name;
    }
    // Caught by hand because failureText gives only the message, and this check is about the code.
    try {
        validateCart({}, std::nullopt, std::nullopt);
    } catch (const AppFailure& failure) {
        EXPECT_FALSE(failure.code().has_value()) << "local refusals carry no code";
    }
}

TEST(BillRules, QuoteGivesTheMemberDiscountLineByLineRoundedHalfUp) {
    const QDateTime at(QDate(2026, 3, 2), QTime(10, 0, 0));
    const QuotedBill bill = experienceQuote({line(p1, 1), line(p4, 1)}, m1, std::nullopt, at);
    // 18900 + 1800 = 20700. Only p1 earns the 5 %, so the discount is 945 and 19755 is left to
    // pay.
    EXPECT_EQ(bill.subtotal, 20700);
    EXPECT_EQ(bill.discount, 945);
    EXPECT_EQ(bill.payable, 19755);
    // A quote lasts five minutes from the time passed in, which keeps the test independent of the
    // clock.
    EXPECT_EQ(bill.expiresAt, QDateTime(QDate(2026, 3, 2), QTime(10, 5, 0)));
    EXPECT_EQ(bill.fingerprint, cartFingerprint({line(p1, 1), line(p4, 1)}, m1, std::nullopt));

    // The discount needs a customer as well as an eligible product, so an eligible line earns
    // nothing for a walk-in.
    EXPECT_EQ(experienceQuote({line(p1, 2)}, std::nullopt, std::nullopt, at).discount, 0) << "walk-in";

    // price x quantity of an eligible line -> its discount
    const std::vector<std::tuple<qint64, int, qint64>> lines = {
        {1990, 1, 100}, {1989, 1, 99}, {398, 5, 100},    {10, 1, 1},   {9, 1, 0},
        {30, 1, 2},     {29, 1, 1},    {18900, 3, 2835}, {1, 999, 50},
    };
    for (const auto& [price, quantity, discount] : lines) {
        // Has no stock limit, or the quantity of 999 would be refused before any discount is
        // worked out.
        const Product eligible = item("px", price, std::nullopt, ItemKind::retail, true);
        const QuotedBill quote = experienceQuote({line(eligible, quantity)}, m1, std::nullopt, at);
        EXPECT_EQ(quote.discount, discount) << price << " x " << quantity;
        EXPECT_EQ(quote.payable, price * quantity - discount);
    }
    // Rounded per line, not over the sum: two lines of 1990 + 10 earn 100 + 1, not 5 % of 2000.
    const QuotedBill two = experienceQuote({line(item("pa", 1990, std::nullopt, ItemKind::retail, true), 1),
                                            line(item("pb", 10, std::nullopt, ItemKind::retail, true), 1)},
                                           m1, std::nullopt, at);
    // 99.5 becomes 100 and 0.5 becomes 1; rounding once over the sum of 2000 would give 100.
    EXPECT_EQ(two.discount, 101);
}

TEST(BillRules, QuoteRefusesWhatValidationRefuses) {
    // The invalid time does not matter, as the cart is refused for its missing owner and pet.
    EXPECT_EQ(failureText([] { experienceQuote({line(s1, 1)}, std::nullopt, std::nullopt, QDateTime()); }),
              kCartServiceNeedsOwnerAndPet);
}

// A bill is priced only while every line and the subtotal stay within the ceiling of
// ¥100,000,000; past it the quote is refused, never a wrapped number.
TEST(BillRules, QuoteRefusesATotalPastTheCeiling) {
    const QDateTime at(QDate(2026, 3, 2), QTime(10, 0, 0));
    // A quarter of the ceiling, so four of them land exactly on it and a fifth goes past.
    const Product atCeiling = item("pc", kAmountCeilingFen / 4, std::nullopt, ItemKind::retail, true);
    // 2^53 - 1 times 999 is about 8.998e18, which still fits a signed 64-bit number, but two such
    // lines added together would not. The limit therefore has to stop the sum before it wraps.
    const Product largest = item("pl", 9007199254740991, std::nullopt, ItemKind::retail, true);
    const QuotedBill full = experienceQuote({line(atCeiling, 3), line(p4, 1)}, std::nullopt, std::nullopt, at);
    EXPECT_EQ(full.subtotal, kAmountCeilingFen / 4 * 3 + 1800);
    const QuotedBill member = experienceQuote({line(atCeiling, 4)}, m1, std::nullopt, at);
    // The ceiling itself is still allowed; only an amount above it is refused.
    EXPECT_EQ(member.subtotal, kAmountCeilingFen);
    EXPECT_EQ(member.payable, kAmountCeilingFen - kAmountCeilingFen / 20);

    // The limit is on the amount before discount: in the first case the member's 5 % would bring
    // the payable sum well below the ceiling, and it is refused all the same.
    const std::vector<std::pair<const char*, QList<CartLine>>> refused{
        {"a fen past the ceiling", {line(atCeiling, 4), line(item("p1f", 1, std::nullopt, ItemKind::retail), 1)}},
        {"one line past the ceiling", {line(atCeiling, 5)}},
        {"2^53 - 1 x 999", {line(largest, 999)}},
        {"2^53 - 1 x 999, a hundred times", QList<CartLine>(100, line(largest, 999))},
    };
    for (const auto& [what, lines] : refused) {
        EXPECT_EQ(failureText([&] { experienceQuote(lines, m1, std::nullopt, at); }), kCartAmountPastLimit) << what;
    }
}

TEST(BillRules, FingerprintNamesCustomerPetAndEveryLine) {
    // The form is customer|pet|lines, each line being id:quantity:price:source. A line without a
    // source keeps its last colon, and a missing customer or pet is written as walk-in or none, so
    // no position ever drops out.
    EXPECT_EQ(cartFingerprint({line(p1, 2)}, m1, std::nullopt), QStringLiteral("m1|none|p1:2:18900:"));
    EXPECT_EQ(cartFingerprint({}, std::nullopt, std::nullopt), QStringLiteral("walk-in|none|"));
    EXPECT_EQ(cartFingerprint({line(c1, 1, QStringLiteral("v1")), line(p4, 3)}, m1, pet1),
              QStringLiteral("m1|pet1|c1:1:5000:v1|p4:3:1800:"));

    const QString base = cartFingerprint({line(p1, 1), line(p4, 1)}, m1, pet1);
    Product repriced = p1;
    repriced.price = 18800;
    // Kind, discount flag and stock are not part of the fingerprint, so a product that changes
    // only in these still matches the earlier one.
    Product rekinded = p1;
    rekinded.kind = ItemKind::grooming;
    rekinded.memberDiscount = false;
    rekinded.stock = std::nullopt;
    // Lines are written in cart order without sorting, so the same goods in another order count as
    // a different cart.
    EXPECT_NE(cartFingerprint({line(p4, 1), line(p1, 1)}, m1, pet1), base) << "line order";
    EXPECT_NE(cartFingerprint({line(p1, 2), line(p4, 1)}, m1, pet1), base) << "quantity";
    EXPECT_NE(cartFingerprint({line(repriced, 1), line(p4, 1)}, m1, pet1), base) << "price";
    EXPECT_NE(cartFingerprint({line(p1, 1, QStringLiteral("v1")), line(p4, 1)}, m1, pet1), base) << "source";
    EXPECT_NE(cartFingerprint({line(p1, 1), line(p4, 1)}, m1, std::nullopt), base) << "pet";
    EXPECT_EQ(cartFingerprint({line(rekinded, 1), line(p4, 1)}, m1, pet1), base) << "kind and discount flag";
}
