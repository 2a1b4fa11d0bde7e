#include "failure_text.h"

#include "domain/entities/mall_pickup.h"

#include <gtest/gtest.h>

namespace {

const QString kTenant = QStringLiteral("1");
const QString kBase = QStringLiteral("https://api.example.cn/admin-api");
// Already percent-encoded, because it is pasted into queries as it stands. It must remain the
// origin of kBase, that is scheme and host without /admin-api, or kGood would be refused.
const QString kIssuer = QStringLiteral("https%3A%2F%2Fapi.example.cn");

// Escapes nothing: the query appears in the code exactly as given, which lets a test pass a raw
// plus or a broken escape.
QString code(const QString& query) {
    return QStringLiteral("movik://v1/pickup?") + query;
}

// Needs kIssuer to be initialised first, which its place further up in the same file ensures.
const QString kGood = code(QStringLiteral("orderId=9001&pickUpStoreId=88&verifyCode=12345678&tenantId=1&issuer=") + kIssuer);

// Keeps only the message, empty for an accepted code. The defaults fit kGood, so a text that
// differs from it in one point is refused for that point.
QString parseFailure(const QString& text, const QString& tenant = kTenant, const QString& base = kBase) {
    return failureText([&] { PickupReference::parse(text, tenant, base); });
}

} // namespace

TEST(PickupReference, ReadsTheFiveKeysInAnyOrderWithBlanksAround) {
    EXPECT_EQ(PickupReference::parse(kGood, kTenant, kBase),
              (PickupReference{QStringLiteral("9001"), QStringLiteral("88"), QStringLiteral("12345678")}));
    // Takes both ends of the ranges: 9223372036854775807 is the largest signed 64-bit value, and
    // the verify code must keep its leading zeros, so it stays text.
    const QString reordered = code(QStringLiteral("issuer=") + kIssuer +
                                   QStringLiteral("&verifyCode=00000001&tenantId=1&pickUpStoreId=9223372036854775807&orderId=5"));
    EXPECT_EQ(PickupReference::parse(QStringLiteral("  \t") + reordered + QStringLiteral("\n"), kTenant, kBase),
              (PickupReference{QStringLiteral("5"), QStringLiteral("9223372036854775807"), QStringLiteral("00000001")}));
}

TEST(PickupReference, IssuerIsTheOriginOfTheBaseUrl) {
    // A default port vanishes from the origin, 443 for https and 80 for http, while 8080 and 8443
    // stay. The path is dropped in each row.
    const struct {
        const char* base;
        const char* issuer;
    } cases[] = {
        {"https://api.example.cn/admin-api", "https://api.example.cn"},
        {"https://api.example.cn:443/admin-api", "https://api.example.cn"},
        {"http://127.0.0.1:80/admin-api", "http://127.0.0.1"},
        {"http://127.0.0.1:8080/admin-api", "http://127.0.0.1:8080"},
        {"https://api.example.cn:8443/admin-api", "https://api.example.cn:8443"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PickupReference::issuerOf(QString::fromLatin1(c.base)), QString::fromLatin1(c.issuer)) << c.base;
    }
    // A code from a back end on a port is read against that origin.
    const QString onPort =
        code(QStringLiteral("orderId=1&pickUpStoreId=2&verifyCode=12345678&tenantId=1&issuer=http%3A%2F%2F127.0.0.1%3A8080"));
    EXPECT_EQ(parseFailure(onPort, kTenant, QStringLiteral("http://127.0.0.1:8080/admin-api")), QString());
    EXPECT_EQ(parseFailure(onPort, kTenant, QStringLiteral("http://127.0.0.1/admin-api")), MallPickupText::kCodeRefused);
}

TEST(PickupReference, APlusInAValueStaysAPlus) {
    const QString tenant = QStringLiteral("a+b");
    // The raw plus is not form-decoded, so a+b matches the tenant "a+b" and not "a b", and %2B
    // decodes to the same character. DocumentCode::parse differs: it reads a plus as a blank, so
    // the two readers cannot share their query decoding.
    const QString text = code(QStringLiteral("orderId=1&pickUpStoreId=2&verifyCode=12345678&tenantId=a+b&issuer=") + kIssuer);
    EXPECT_EQ(parseFailure(text, tenant), QString());
    EXPECT_EQ(parseFailure(text, QStringLiteral("a b")), MallPickupText::kCodeRefused);
    const QString encoded = code(QStringLiteral("orderId=1&pickUpStoreId=2&verifyCode=12345678&tenantId=a%2Bb&issuer=") + kIssuer);
    EXPECT_EQ(parseFailure(encoded, tenant), QString());
}

TEST(PickupReference, RefusesEveryOtherCode) {
    const QString rest = QStringLiteral("&tenantId=1&issuer=") + kIssuer;
    // Joined with rest, this is exactly the query of kGood. Rows about the part before the
    // question mark put another prefix before the pair; rows about one id or the verify code
    // rewrite this half and append rest.
    const QString ids = QStringLiteral("orderId=9001&pickUpStoreId=88&verifyCode=12345678");
    // After the three bare texts, each row departs from a good code in one point. The id
    // 9223372036854775808 is one above the signed 64-bit limit. The escape %0A becomes a line
    // break inside the value, where it is not trimmed as blanks around the whole text are.
    const QStringList refused{
        QString(),
        QStringLiteral("   "),
        QStringLiteral("9001"),
        kGood + QStringLiteral("&extra=1"),                                                    // a sixth key
        code(ids + rest + QStringLiteral("&orderId=9001")),                                      // a key twice
        code(QStringLiteral("orderId=9001&pickUpStoreId=88&verifyCode=12345678&tenantId=1")),  // a key missing
        QStringLiteral("movik://v1:8080/pickup?") + ids + rest,                                // a port
        QStringLiteral("movik://v1:/pickup?") + ids + rest,                                    // an empty port
        QStringLiteral("movik://user@v1/pickup?") + ids + rest,                                // user information
        kGood + QStringLiteral("#top"),                                                        // a fragment
        QStringLiteral("movik://v1/pickup/?") + ids + rest,                                    // a trailing slash
        QStringLiteral("movik://v1/Pickup?") + ids + rest,                                     // another letter case
        QStringLiteral("movik://v1/order?") + ids + rest,                                      // another path
        QStringLiteral("movik://v2/pickup?") + ids + rest,                                     // another host
        QStringLiteral("https://v1/pickup?") + ids + rest,                                     // another scheme
        code(ids + QStringLiteral("&tenantId=1&issuer=https%3A%2F%2Fapi.example.cn%2Fadmin-api")), // the full base URL
        code(ids + QStringLiteral("&tenantId=1&issuer=https%3A%2F%2Fapi.example.cn%3A443")),       // the default port written
        code(ids + QStringLiteral("&tenantId=2&issuer=") + kIssuer),                               // another tenant
        code(QStringLiteral("orderId=9001&pickUpStoreId=88&verifyCode=1234567") + rest),           // 7 digits
        code(QStringLiteral("orderId=9001&pickUpStoreId=88&verifyCode=123456789") + rest),         // 9 digits
        code(QStringLiteral("orderId=9001&pickUpStoreId=88&verifyCode=1234567a") + rest),          // a letter
        code(QStringLiteral("orderId=9001&pickUpStoreId=88&verifyCode=") + rest),                  // empty
        code(QStringLiteral("orderId=9001&pickUpStoreId=88&verifyCode=12345678%0A") + rest),       // a line break
        code(QStringLiteral("orderId=0&pickUpStoreId=88&verifyCode=12345678") + rest),             // id zero
        code(QStringLiteral("orderId=09001&pickUpStoreId=88&verifyCode=12345678") + rest),         // a leading zero
        code(QStringLiteral("orderId=9001&pickUpStoreId=9223372036854775808&verifyCode=12345678") + rest), // too large
        code(QStringLiteral("orderId=9001&pickUpStoreId=+88&verifyCode=12345678") + rest),         // a sign
        code(QStringLiteral("orderId=9001&pickUpStoreId=88&verifyCode=12345678%ZZ") + rest),       // a broken escape
    };
    for (const QString& text : refused) {
        // One message serves each refusal, so it cannot tell which check fired. A new row should
        // therefore hold a single fault.
        EXPECT_EQ(parseFailure(text), MallPickupText::kCodeRefused) << text.toStdString();
    }
}
