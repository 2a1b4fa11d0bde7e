/*
 * Checks the rules for scanned text: what each ScanPurpose accepts, which channel a pay code
 * belongs to, which document ids are valid, and how a DocumentCode is written and read back.
 * Encoding must give one exact text; parsing compares that text with the purpose, store, tenant
 * and issuer the caller expects and answers a mismatch with the same refusal as a malformed code.
 * The helpers at the top supply one matching set of those values, so a test changes only what it
 * is about. The last test edits a good code at random and checks that whatever is accepted still
 * carries them.
 */
#include "failure_text.h"

#include "core/config/app_config.h"
#include "domain/entities/scan_code.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kStore = QStringLiteral("store-1");
const QString kTenant = QStringLiteral("1");
// The whole base URL, path included, is the issuer of a document code, whereas a mall pickup code
// carries only the origin. It is unescaped here because encode() does the escaping.
const QString kIssuer = QStringLiteral("https://api.example.cn/admin-api");

// Fills up with sevens to a total of count characters, so digits(16, "28") is 28 followed by
// fourteen sevens. count must be at least the length of start.
QString digits(int count, const QString& start) {
    return start + QString(count - start.size(), u'7');
}

// The id is not checked here or on encoding, so a bad one such as 0 reaches parse inside an
// otherwise good code.
DocumentCode orderCode(const QString& id = QStringLiteral("1024")) {
    return DocumentCode{ScanPurpose::order, id, kStore, kTenant, kIssuer};
}

// Store and tenant are fixed to the values orderCode() uses; a code made for others is refused.
QString parseFailure(const QString& text, ScanPurpose purpose = ScanPurpose::order, const QString& issuer = kIssuer) {
    return failureText([&] { DocumentCode::parse(text, purpose, kStore, kTenant, issuer); });
}

} // namespace

TEST(ScanCode, PurposesKeepTheirOrderAndNames) {
    QStringList names;
    for (ScanPurpose purpose : kScanPurposes) {
        names << name(purpose);
    }
    // Comparing the whole list catches a purpose added, dropped or moved as well as a changed
    // name, and names the warehouse and printer entries last.
    EXPECT_EQ(names, (QStringList{"order", "prescription", "payment", "product", "pickup", "warehouseBin",
                                  "warehouseBatch", "warehouseProduct", "printerFeie", "printerXprinter"}));
}

TEST(ScanCode, AcceptsWhatEachPurposeScansFor) {
    struct Case {
        ScanPurpose purpose;
        QString text;
        bool accepted;
    };
    // Lengths count characters, not bytes: 64 Chinese characters make a valid batch, though they
    // take 192 bytes in UTF-8. A bin needs four parts joined by dashes, so A-01-02 is one short
    // and A-01-02-03-04 one too long. Product and bin texts are not trimmed, hence the refusals
    // for a trailing line break.
    const QList<Case> cases = {
        {ScanPurpose::order, QStringLiteral("9223372036854775807"), true},
        {ScanPurpose::order, QStringLiteral("movik://v1/order?id=1"), true},
        {ScanPurpose::order, QStringLiteral("movik://v1/prescription?id=1"), false},
        {ScanPurpose::order, QStringLiteral("MOVIK://v1/order?id=1"), false}, // the prefix is exact
        {ScanPurpose::order, QStringLiteral("movik://v1/order"), false},
        {ScanPurpose::order, QStringLiteral("0"), false},
        {ScanPurpose::prescription, QStringLiteral("movik://v1/prescription?x"), true},
        {ScanPurpose::prescription, QStringLiteral("movik://v1/order?id=1"), false},
        {ScanPurpose::payment, QStringLiteral("134567890123456789"), true},
        {ScanPurpose::payment, QStringLiteral("2812345678901234"), true},
        {ScanPurpose::payment, QStringLiteral("164567890123456789"), false},
        {ScanPurpose::product, QString(80, u'A'), true},
        {ScanPurpose::product, QString(81, u'A'), false},
        {ScanPurpose::product, QStringLiteral("6901234567892"), true},
        {ScanPurpose::product, QStringLiteral("SKU-1.a_2"), true},
        {ScanPurpose::product, QStringLiteral("SKU 1"), false},
        {ScanPurpose::product, QStringLiteral("6901234567892\n"), false},
        {ScanPurpose::warehouseProduct, QStringLiteral("W-01.x"), true},
        {ScanPurpose::warehouseProduct, QStringLiteral("商品"), false},
        {ScanPurpose::pickup, QStringLiteral("movik://v1/pickup?code=88"), true},
        {ScanPurpose::pickup, QStringLiteral("movik://v1/pickup"), false},
        {ScanPurpose::pickup, QStringLiteral("88"), false},
        {ScanPurpose::warehouseBin, QStringLiteral("A-01-02-03"), true},
        {ScanPurpose::warehouseBin, QStringLiteral("A-01-02"), false},
        {ScanPurpose::warehouseBin, QStringLiteral("A-01-02-03-04"), false},
        {ScanPurpose::warehouseBin, QStringLiteral("A_1-01-02-03"), false},
        {ScanPurpose::warehouseBin, QStringLiteral("A-01-02-03\n"), false},
        {ScanPurpose::warehouseBatch, QString(64, u'批'), true},
        {ScanPurpose::warehouseBatch, QString(65, u'B'), false},
        {ScanPurpose::warehouseBatch, QStringLiteral("   "), false},
        {ScanPurpose::warehouseBatch, QString(), false},
        {ScanPurpose::printerFeie, QStringLiteral("918510123:abcd"), true},
        {ScanPurpose::printerFeie, QStringLiteral("918510123"), false},
        {ScanPurpose::printerXprinter, QStringLiteral("00A1234567"), true},
        {ScanPurpose::printerXprinter, QStringLiteral("{\"sn\":123456}"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(acceptsScan(c.purpose, c.text), c.accepted) << name(c.purpose).toStdString() << " " << c.text.toStdString();
    }
}

TEST(ScanCode, PayCodeChannels) {
    struct Case {
        QString code;
        QString channel; // empty: refused
    };
    // The first two digits and the length decide together. 134567890123456789 starts with 13 and
    // has 18 digits, giving wx_bar; with 17 or 19 digits it is refused, and so are 18 digits
    // starting with 16. Behind 28, 16 digits give alipay_bar while 15 and 25 do not; 24 digits
    // still pass behind 30. The full-width row needs a test for ASCII digits, since QChar::isDigit
    // is true for those characters too.
    const QList<Case> cases = {
        {QStringLiteral("134567890123456789"), QStringLiteral("wx_bar")},
        {QStringLiteral("104567890123456789"), QStringLiteral("wx_bar")},
        {QStringLiteral("  134567890123456789\t"), QStringLiteral("wx_bar")},
        {QStringLiteral("164567890123456789"), {}},
        {QStringLiteral("13456789012345678"), {}},
        {QStringLiteral("1345678901234567890"), {}},
        {digits(16, QStringLiteral("28")), QStringLiteral("alipay_bar")},
        {digits(24, QStringLiteral("30")), QStringLiteral("alipay_bar")},
        {digits(16, QStringLiteral("25")), QStringLiteral("alipay_bar")},
        {digits(25, QStringLiteral("28")), {}},
        {digits(15, QStringLiteral("28")), {}},
        {digits(18, QStringLiteral("31")), {}},
        {QStringLiteral("13456789012345678a"), {}},
        {QStringLiteral("１３４５６７８９０１２３４５６７８９"), {}}, // full-width digits
        {QString(), {}},
    };
    for (const Case& c : cases) {
        QString channel;
        // When the call throws, the assignment is never reached and channel stays empty.
        const QString failure = failureText([&] { channel = paymentChannelForCode(c.code); });
        if (c.channel.isEmpty()) {
            EXPECT_EQ(failure, QStringLiteral("请扫描微信或支付宝付款码。")) << c.code.toStdString();
        } else {
            // This also catches an unexpected refusal, because channel would then be empty and
            // differ from the expected name.
            EXPECT_EQ(channel, c.channel) << c.code.toStdString();
        }
    }
}

TEST(ScanCode, DocumentIds) {
    // An id is a whole number from 1 to 9223372036854775807, written in plain ASCII digits without
    // sign, blank or leading zero. Length alone cannot decide at 19 digits: 1000000000000000000 is
    // valid and 9223372036854775808 is not. The rows above the limit would still fit an unsigned
    // 64-bit integer, so reading them as one would accept them.
    const QList<std::pair<std::optional<QString>, bool>> cases = {
        {QStringLiteral("1"), true},
        {QStringLiteral("9223372036854775807"), true},
        {QStringLiteral("999999999999999999"), true},
        {QStringLiteral("1000000000000000000"), true},
        {QStringLiteral("9223372036854775808"), false},
        {QStringLiteral("9999999999999999999"), false},
        {QStringLiteral("10000000000000000000"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("0123"), false},
        {QStringLiteral("-5"), false},
        {QStringLiteral("+5"), false},
        {QStringLiteral("12 3"), false},
        {QStringLiteral(" 123"), false},
        {QStringLiteral("123\n"), false},
        {QStringLiteral("１２３"), false},
        {QString(), false},
        {std::nullopt, false},
    };
    for (const auto& [id, valid] : cases) {
        // The optional must be tested before it is read, as dereferencing an empty one is
        // undefined.
        EXPECT_EQ(validDocumentId(id), valid) << (id ? id->toStdString() : "(absent)");
    }
}

TEST(ScanCode, EncodesTheExactText) {
    // The store name mixes the characters that need escaping with ones that do not.
    const DocumentCode code{ScanPurpose::prescription, QStringLiteral("1024"), QStringLiteral("门店 A&B+1%~"),
                            QStringLiteral("t-1.x_y"), QStringLiteral("https://api.example.cn/admin-api")};
    // Values are form-encoded from their UTF-8 bytes: the two Chinese characters become six
    // escapes, the blank becomes +, and a real plus must be %2B to stay distinct from it. Likewise
    // & is %26 and % is %25, while the tilde, dash, dot and underscore stay as they are. The order
    // of the keys is part of the expected text.
    EXPECT_EQ(code.encode(), QStringLiteral("movik://v1/prescription?id=1024&storeId=%E9%97%A8%E5%BA%97+A%26B%2B1%25~"
                                            "&tenantId=t-1.x_y&issuer=https%3A%2F%2Fapi.example.cn%2Fadmin-api"));
}

TEST(ScanCode, EncodeThenParseGivesTheSameFields) {
    // The values hold characters that would end a field early if left unescaped, such as &, =, ?
    // and # in an issuer. The tenant a+b=c%20d must come back with its %20 intact, which fails if
    // the text is decoded twice. A store name of one blank must survive although blanks around the
    // whole text are cut, and empty fields are legal too.
    const QList<DocumentCode> codes = {
        DocumentCode{ScanPurpose::order, QStringLiteral("9223372036854775807"), kStore, kTenant, kIssuer},
        DocumentCode{ScanPurpose::prescription, QStringLiteral("7"), QStringLiteral("门店 一号 & 二号"),
                     QStringLiteral("a+b=c%20d"), QStringLiteral("http://127.0.0.1:8080/中文 api?x=1&y=2#z")},
        DocumentCode{ScanPurpose::pickup, QStringLiteral("42"), QStringLiteral(" "), QStringLiteral("~"),
                     QStringLiteral("https://h/admin-api")},
        DocumentCode{ScanPurpose::warehouseBatch, QStringLiteral("1"), QString(), QString(), QString()},
    };
    for (const DocumentCode& code : codes) {
        // parse refuses a code that differs from the values it is told to expect, so the code's
        // own fields are passed and only the round trip is under test.
        const DocumentCode read = DocumentCode::parse(QStringLiteral("  ") + code.encode() + QStringLiteral("\n"),
                                                      code.purpose, code.storeId, code.tenantId, code.issuer);
        EXPECT_EQ(read.purpose, code.purpose);
        EXPECT_EQ(read.id, code.id);
        EXPECT_EQ(read.storeId, code.storeId);
        EXPECT_EQ(read.tenantId, code.tenantId);
        EXPECT_EQ(read.issuer, code.issuer);
    }
}

TEST(ScanCode, ParseTakesTheBuildsBackEndAsIssuer) {
    const QString base = AppConfig::fromBuild().apiBaseUrl;
    const DocumentCode code{ScanPurpose::order, QStringLiteral("88"), kStore, kTenant, base};
    // Without a fifth argument parse expects the base URL of the build.
    EXPECT_EQ(DocumentCode::parse(code.encode(), ScanPurpose::order, kStore, kTenant).issuer, base);
    // orderCode() carries kIssuer, so this refusal holds only while the build's base URL is a
    // different one.
    EXPECT_EQ(failureText([] { DocumentCode::parse(orderCode().encode(), ScanPurpose::order, kStore, kTenant); }),
              QStringLiteral("二维码类型、主站或门店不匹配，请核对原单。"));
}

TEST(ScanCode, ParseReadsSchemeAndHostInAnyCaseAndAPlusAsABlank) {
    const QString issuer = QStringLiteral("https%3A%2F%2Fapi.example.cn%2Fadmin-api");
    // The keys stand in reverse order, which shows that they are found by name. Only scheme and
    // host ignore letter case; the path /Order is refused in the test below. The plus between the
    // two encoded characters of the store name becomes a blank.
    const DocumentCode read = DocumentCode::parse(
        QStringLiteral("MOVIK://V1/order?issuer=") + issuer + QStringLiteral("&tenantId=1&storeId=%E9%97%A8+%E5%BA%97&id=5"),
        ScanPurpose::order, QStringLiteral("门 店"), kTenant, kIssuer);
    EXPECT_EQ(read.id, QStringLiteral("5"));
    EXPECT_EQ(read.storeId, QStringLiteral("门 店"));
}

TEST(ScanCode, ParseRefusesEveryOtherCode) {
    const QString good = orderCode().encode();
    // Keeps its question mark, so a row can put another path directly before it.
    const QString query = good.mid(good.indexOf(u'?'));
    // Starts at /order, which lets a row swap scheme, host, user or port and leave the rest of a
    // good code untouched.
    const QString tail = good.mid(QStringLiteral("movik://v1").size());
    // The second row has four pairs, as a good code does, but id twice and no issuer, so counting
    // pairs would not catch it. Empty parts count as present: a bare colon, a bare @ and a bare #
    // are each refused. The issuer is compared as exact text, so one slash more at its end is a
    // mismatch. %FF is a proper escape but not valid UTF-8.
    const QStringList refused = {
        good + QStringLiteral("&extra=1"),
        QStringLiteral("movik://v1/order?id=1024&id=1024&storeId=store-1&tenantId=1"),
        QStringLiteral("movik://v1/order?id=1024&storeId=store-1&tenantId=1"),
        QStringLiteral("movik://v1:8080") + tail,
        QStringLiteral("movik://v1:") + tail,
        QStringLiteral("movik://user@v1") + tail,
        QStringLiteral("movik://@v1") + tail,
        good + QStringLiteral("#"),
        good + QStringLiteral("#top"),
        QStringLiteral("movik://v2") + tail,
        QStringLiteral("movix://v1") + tail,
        QStringLiteral("https://v1") + tail,
        QStringLiteral("movik:v1") + tail,
        QStringLiteral("movik://v1/Order") + query,
        QStringLiteral("movik://v1/prescription") + query,
        QStringLiteral("movik://v1/order/") + query,
        QStringLiteral("movik://v1/order"),
        orderCode(QStringLiteral("0")).encode(),
        orderCode(QStringLiteral("9223372036854775808")).encode(),
        orderCode(QStringLiteral("12\n")).encode(),
        DocumentCode{ScanPurpose::order, QStringLiteral("1"), QStringLiteral("store-2"), kTenant, kIssuer}.encode(),
        DocumentCode{ScanPurpose::order, QStringLiteral("1"), kStore, QStringLiteral("2"), kIssuer}.encode(),
        DocumentCode{ScanPurpose::order, QStringLiteral("1"), kStore, kTenant, kIssuer + u'/'}.encode(),
        QString(good).replace(QStringLiteral("id=1024"), QStringLiteral("id=%zz")),
        QString(good).replace(QStringLiteral("id=1024"), QStringLiteral("id=%FF")),
        QStringLiteral("1024"),
        QString(),
        QStringLiteral("movik://v1/order?%"),
    };
    for (const QString& text : refused) {
        EXPECT_EQ(parseFailure(text), QStringLiteral("二维码类型、主站或门店不匹配，请核对原单。")) << text.toStdString();
    }
    // A good code read for another purpose gives the same text as no code, so the message does not
    // tell them apart.
    EXPECT_EQ(parseFailure(good, ScanPurpose::prescription), parseFailure(QString()));
    // Proves the starting text itself is accepted; otherwise the rows built from it could be
    // refused for a reason they do not test.
    EXPECT_TRUE(parseFailure(good).isEmpty());
}

// Random texts near the shape of a code: reading never crashes or throws anything but the one
// refusal, and whatever it accepts is a code of this store, tenant and back end with a valid id.
TEST(ScanCode, RandomTextsAreReadSafely) {
    // The fixed seed makes each run edit the code in the same way.
    QRandomGenerator random(1308);
    const QString good = orderCode().encode();
    const QString alphabet = QStringLiteral("movik:/?#&=%+@v1id0123456789ABCDEFabcdef-._~ 门\n");
    // Counts accepted texts so that the test cannot pass on refusals alone. Changing 1024 to 1924,
    // for example, leaves a readable code.
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        QString text = good;
        const int edits = 1 + random.bounded(4);
        for (int e = 0; e < edits; ++e) {
            // May equal the size of the text, one past its last character. Only the insertion can
            // use that position; the other two edits skip it.
            const int at = random.bounded(int(text.size()) + 1);
            const QChar c = alphabet[random.bounded(int(alphabet.size()))];
            switch (random.bounded(3)) {
            case 0:
                text.insert(at, c);
                break;
            case 1:
                if (at < text.size()) {
                    text.remove(at, 1);
                }
                break;
            default:
                if (at < text.size()) {
                    text[at] = c;
                }
            }
        }
        try {
            const DocumentCode read = DocumentCode::parse(text, ScanPurpose::order, kStore, kTenant, kIssuer);
            ++accepted;
            EXPECT_TRUE(validDocumentId(read.id)) << text.toStdString();
            EXPECT_EQ(read.storeId, kStore);
            EXPECT_EQ(read.tenantId, kTenant);
            EXPECT_EQ(read.issuer, kIssuer);
            // An accepted text may be spelled unusually, say with a capital in the scheme.
            // Encoding what was read gives the regular spelling, which must lead to the same id.
            EXPECT_EQ(DocumentCode::parse(read.encode(), ScanPurpose::order, kStore, kTenant, kIssuer).id, read.id);
        } catch (const AppFailure& failure) {
            // Ends the test at the first other message instead of repeating it over many rounds.
            ASSERT_EQ(failure.message(), kDocumentCodeRefusedText);
        }
    }
    EXPECT_GT(accepted, 0); // some edits leave a readable code (another id, another letter case)
}
