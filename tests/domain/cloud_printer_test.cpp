/*
 * Checks how PrinterCredentials::parse turns the text of a printer label into a serial number and
 * an optional key, and with which message it refuses a label. One table pairs fixed texts with the
 * exact expected outcome; each row goes through read(), which turns a thrown AppFailure into a
 * plain value to compare. A further test edits valid labels at random and checks only the form of
 * what is accepted, as the right answer for such a text is not known beforehand. The tests share
 * no state, so their order does not matter.
 */
#include "failure_text.h"

#include "domain/entities/cloud_printer.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Outcome of one parse: either failure is empty and the other two hold the parsed values, or
// failure holds the message and they keep their defaults, because parse throws before they are
// assigned.
struct Read {
    QString sn;
    std::optional<QString> key;
    QString failure;
};

Read read(CloudPrinterProvider provider, const QString& text) {
    Read result;
    result.failure = failureText([&] {
        const PrinterCredentials credentials = PrinterCredentials::parse(provider, text);
        result.sn = credentials.sn;
        result.key = credentials.key;
    });
    return result;
}

} // namespace

TEST(CloudPrinter, ProvidersInTheirOrder) {
    // An ASSERT, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(kCloudPrinterProviders.size(), 2u);
    EXPECT_EQ(code(kCloudPrinterProviders[0]), QStringLiteral("XPRINTER"));
    EXPECT_EQ(label(kCloudPrinterProviders[0]), QStringLiteral("芯烨云"));
    EXPECT_FALSE(needsKey(kCloudPrinterProviders[0]));
    EXPECT_EQ(code(kCloudPrinterProviders[1]), QStringLiteral("FEIE"));
    EXPECT_EQ(label(kCloudPrinterProviders[1]), QStringLiteral("飞鹅云"));
    EXPECT_TRUE(needsKey(kCloudPrinterProviders[1]));
    EXPECT_EQ(cloudPrinterProviderFromCode(QStringLiteral("FEIE")), CloudPrinterProvider::feie);
    // The lookup is exact in letter case and reports a miss as nullopt.
    EXPECT_EQ(cloudPrinterProviderFromCode(QStringLiteral("feie")), std::nullopt);
}

TEST(CloudPrinter, ReadsLabelCodes) {
    using enum CloudPrinterProvider;
    // Rows may leave out trailing members. Aggregate initialisation then gives an empty failure
    // and a nullopt key, which is what an accepted Xprinter row expects.
    struct Case {
        CloudPrinterProvider provider;
        QString text;
        QString sn;                  // empty: refused with `failure`
        std::optional<QString> key;
        QString failure;
    };
    // Each refusal row names its own message, which also fixes which check wins: 2049 letters
    // count as incomplete, not as a missing serial number. A line break at the end is tolerated,
    // one in the middle is not.
    const QString incomplete = QStringLiteral("设备码内容不完整，请扫描打印机机身设备码。");
    const QString feieForm = QStringLiteral("飞鹅设备码应为 SN:Key，请核对机身标签或手动填写。");
    // Covers text that starts like JSON but cannot be read as such, including 1e400, which lies
    // beyond the largest double of about 1.8e308.
    const QString badJson = QStringLiteral("芯烨设备码格式无法识别，请手动填写 SN。");
    // Names repeat only when spelled alike within one object or query: sn with SN passes if the
    // values agree, sn twice never does. This check comes before the comparison of values, so sn
    // given as 00A123 and then 00B123 is reported as repeated, not as differing.
    const QString repeated = QStringLiteral("设备码中含重复字段，请核对后手动填写 SN。");
    // Covers broken escapes such as a lone % or %zz, and %FF, which is a proper escape but not
    // valid UTF-8.
    const QString badLink = QStringLiteral("设备码链接格式无法识别，请手动填写 SN。");
    const QString noSn = QStringLiteral("未识别到芯烨设备 SN，请核对机身标签或手动填写。");
    const QString notText = QStringLiteral("设备 SN 必须为文本，避免丢失前导零。");
    // Several names for the serial number may stand together while their trimmed values agree:
    // 00A123 and "  00A123 " count as one, 00B123 beside 00A123 is refused.
    const QString differs = QStringLiteral("设备码中存在不同的 SN，请核对机身标签。");
    // A plus sign in a link stays a plus. Were it read as a blank, 00A-123+ would be trimmed to
    // 00A-123 and accepted, so that row guards the decoding. The row with the long s in its scheme
    // guards the letter-case rule: Unicode folding maps that letter to s, and a comparison using
    // it would take the text for an https link.
    const QList<Case> cases = {
        // Feie: "SN:Key" only.
        {feie, QStringLiteral("ABC_12:k3Y9"), QStringLiteral("ABC_12"), QStringLiteral("k3Y9")},
        {feie, QStringLiteral("  918510123:abcd\n"), QStringLiteral("918510123"), QStringLiteral("abcd")},
        {feie, QStringLiteral("918510123:ab-cd"), {}, {}, feieForm},
        {feie, QStringLiteral("91851:abcd"), {}, {}, feieForm},
        {feie, QStringLiteral("918510123:abc"), {}, {}, feieForm},
        {feie, QStringLiteral("918510123"), {}, {}, feieForm},
        {feie, QStringLiteral("{\"sn\":\"918510123\",\"key\":\"abcd\"}"), {}, {}, feieForm},
        {feie, QStringLiteral("https://feie.cn/?sn=918510123&key=abcd"), {}, {}, feieForm},
        {feie, QStringLiteral("918510123:abcd\n"), QStringLiteral("918510123"), QStringLiteral("abcd")},
        // Length and line breaks, for both vendors.
        {feie, QString(), {}, {}, incomplete},
        {xprinter, QStringLiteral(" \t "), {}, {}, incomplete},
        {xprinter, QString(2049, u'A'), {}, {}, incomplete},
        {xprinter, QStringLiteral("00A123\n456"), {}, {}, incomplete},
        {xprinter, QStringLiteral("00A123\r456"), {}, {}, incomplete},
        {xprinter, QStringLiteral("00A123456\n"), QStringLiteral("00A123456")},
        // Xprinter: the bare serial number, zeros and all.
        {xprinter, QStringLiteral("000123"), QStringLiteral("000123")},
        {xprinter, QString(64, u'Z'), QString(64, u'Z')},
        {xprinter, QString(65, u'Z'), {}, {}, noSn},
        {xprinter, QStringLiteral("12345"), {}, {}, noSn},
        // A key word, ":" or "=", optional blanks, the serial number.
        {xprinter, QStringLiteral("SERIALNUMBER= 00A123"), QStringLiteral("00A123")},
        {xprinter, QStringLiteral("serialnumber=00A123"), QStringLiteral("00A123")},
        {xprinter, QStringLiteral("PrinterSn:  x-y_z1"), QStringLiteral("x-y_z1")},
        {xprinter, QStringLiteral("sn:\u3000ABC123"), QStringLiteral("ABC123")},
        {xprinter, QStringLiteral("serialNumber 00A123"), {}, {}, noSn},
        {xprinter, QStringLiteral("model:00A123"), {}, {}, noSn},
        {xprinter, QStringLiteral("sn:00A123 extra"), {}, {}, noSn},
        // JSON: top-level members only.
        {xprinter, QStringLiteral("{\"sn\":\"00A123\"}"), QStringLiteral("00A123")},
        {xprinter, QStringLiteral("{\"SN\":\"00A123\",\"deviceSn\":\"  00A123 \",\"model\":1}"), QStringLiteral("00A123")},
        {xprinter, QStringLiteral("{\"sn\":\"00A123\",\"serialNo\":\"00B123\"}"), {}, {}, differs},
        // A member named twice is refused even with equal values (a JSON reader keeps only one).
        {xprinter, QStringLiteral("{\"sn\":\"00A123\",\"sn\":\"00B123\"}"), {}, {}, repeated},
        {xprinter, QStringLiteral("{\"sn\":\"00A123\",\"a\":1,\"a\":1}"), {}, {}, repeated},
        {xprinter, QStringLiteral("{\"sn\":\"00A123\",\"d\":{\"a\":1},\"e\":{\"a\":1}}"), QStringLiteral("00A123")},
        {xprinter, QStringLiteral("{\"sn\":123456}"), {}, {}, notText},
        {xprinter, QStringLiteral("{\"sn\":null}"), {}, {}, notText},
        {xprinter, QStringLiteral("{\"serialNumber\":{\"sn\":\"00A123\"}}"), {}, {}, notText},
        {xprinter, QStringLiteral("{\"device\":{\"sn\":\"00A123\"}}"), {}, {}, noSn},
        {xprinter, QStringLiteral("{\"sn\":\"00A 123\"}"), {}, {}, noSn},
        {xprinter, QStringLiteral("{\"sn\":\"00A123\""), {}, {}, badJson},
        {xprinter, QStringLiteral("{\"sn\":\"00A123\"} x"), {}, {}, badJson},
        {xprinter, QStringLiteral("{\"n\":1e400}"), {}, {}, badJson},
        {xprinter, QStringLiteral("{sn:00A123}"), {}, {}, badJson},
        // Links: the query names the serial number; the path is not read.
        {xprinter, QStringLiteral("https://x.cn/bind?sn=00A123&from=box"), QStringLiteral("00A123")},
        {xprinter, QStringLiteral("HTTP://x.cn/?SerialNo=%30%30A123"), QStringLiteral("00A123")},
        {xprinter, QStringLiteral("https://x.cn/?sn=00A123&SN=00A123"), QStringLiteral("00A123")},
        {xprinter, QStringLiteral("https://x.cn/?sn=00A123&sn=00A123"), {}, {}, repeated},
        {xprinter, QStringLiteral("https://x.cn/?sn=00A123&a=1&a=2"), {}, {}, repeated},
        {xprinter, QStringLiteral("https://x.cn/?sn=00A123&deviceSn=00B123"), {}, {}, differs},
        {xprinter, QStringLiteral("https://x.cn/devices/00A123"), {}, {}, noSn},
        {xprinter, QStringLiteral("https://x.cn/?model=1"), {}, {}, noSn},
        {xprinter, QStringLiteral("https://x.cn/?sn=00A123%"), {}, {}, badLink},
        {xprinter, QStringLiteral("https://x.cn/?sn=%FF00A123"), {}, {}, badLink},
        {xprinter, QStringLiteral("https://x.cn/?sn=00A%2B123"), {}, {}, noSn},
        {xprinter, QStringLiteral("https://x.cn/?sn=00A+123"), {}, {}, noSn},
        {xprinter, QStringLiteral("Https://x.cn/?sn=00A-123+"), {}, {}, noSn},
        {xprinter, QStringLiteral("https://x.cn/?sn=%zz"), {}, {}, badLink},
        {xprinter, QStringLiteral("https://x.cn/?sn=%20%2000A_123%09"), QStringLiteral("00A_123")},
        {xprinter, QStringLiteral("https://x.cn/#?sn=00A123"), {}, {}, noSn},
        {xprinter, QStringLiteral("ftp://x.cn/?sn=00A123"), {}, {}, noSn},
        {xprinter, QStringLiteral("httpſ://x.cn/?sn=00A123"), {}, {}, noSn},
        {xprinter, QStringLiteral("hTtPs:?sn=00A123"), QStringLiteral("00A123")},
    };
    for (const Case& c : cases) {
        const Read result = read(c.provider, c.text);
        // Cuts the 2049-letter row down to 80 characters in a failure message.
        const std::string what = code(c.provider).toStdString() + " " + c.text.left(80).toStdString();
        if (c.sn.isEmpty()) {
            EXPECT_EQ(result.failure, c.failure) << what;
        } else {
            EXPECT_TRUE(result.failure.isEmpty()) << what << ": " << result.failure.toStdString();
            EXPECT_EQ(result.sn, c.sn) << what;
            // Compares the optional as a whole, so an Xprinter row also proves that no key is set.
            EXPECT_EQ(result.key, c.key) << what;
        }
    }
}

// Random texts near the shapes of a label: reading never crashes or throws anything but an
// AppFailure, and what it accepts is a serial number (and for Feie a key) of the right form.
TEST(CloudPrinter, RandomLabelsAreReadSafely) {
    // anchoredPattern ties the match to the very start and end of the text. With a plain $ a
    // serial number followed by a line break would still match.
    const QRegularExpression sn(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{6,64}")));
    // Unlike the serial number, a key has no dash or underscore, and four characters are enough:
    // abcd passes, abc and ab-cd do not.
    const QRegularExpression key(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{4,64}")));
    // Starting from readable labels lets a few edits reach the deeper checks, which pure noise
    // would seldom do. The nested sn in the JSON seed is a number, yet does no harm because only
    // top-level members count.
    const QStringList seeds = {
        QStringLiteral("918510123:abcd"),
        QStringLiteral("{\"sn\":\"00A123\",\"deviceSn\":\"00A123\",\"x\":[1,{\"sn\":2}]}"),
        QStringLiteral("https://x.cn/bind?sn=00A123&from=box"),
        QStringLiteral("serialNumber= 00A123"),
    };
    const QString alphabet = QStringLiteral("{}[]\":,=?&%+#/: snSN0123456789AFaf-_\\u\n芯");
    // A fixed seed gives the same texts on each run, so a failing one can be reproduced.
    QRandomGenerator random(613);
    for (int round = 0; round < 20000; ++round) {
        QString text = seeds[random.bounded(int(seeds.size()))];
        for (int e = 1 + random.bounded(4); e > 0; --e) {
            // The + 1 allows a position just past the last character, where an insertion appends.
            // A removal drawn there is dropped.
            const int at = random.bounded(int(text.size()) + 1);
            const QChar c = alphabet[random.bounded(int(alphabet.size()))];
            if (random.bounded(2) == 0) {
                text.insert(at, c);
            } else if (at < text.size()) {
                text.remove(at, 1);
            }
        }
        // Both providers read each text, so a label made for one also runs through the other's
        // rules.
        for (CloudPrinterProvider provider : kCloudPrinterProviders) {
            try {
                const PrinterCredentials credentials = PrinterCredentials::parse(provider, text);
                EXPECT_TRUE(sn.match(credentials.sn).hasMatch()) << text.toStdString();
                // Presence must match the provider exactly: a missing Feie key is as wrong as an
                // Xprinter key.
                EXPECT_EQ(credentials.key.has_value(), needsKey(provider));
                if (credentials.key) {
                    EXPECT_TRUE(key.match(*credentials.key).hasMatch()) << text.toStdString();
                }
            } catch (const AppFailure&) {
            }
        }
    }
}
