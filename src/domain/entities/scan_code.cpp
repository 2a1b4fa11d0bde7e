/*
 * Tests whether a scanned text fits a purpose, and writes and reads the document codes of orders
 * and prescriptions. acceptsScan looks at shape only: for a document or pick-up URI it compares
 * just the prefix, and the parse methods do the full check. The code_uri helpers split the query
 * while it is still encoded and decode each piece afterwards. Failed parsing and unknown payment
 * codes throw AppFailure, while the decoding helpers return nothing instead.
 */
#include "domain/entities/scan_code.h"

#include "core/foundation/app_failure.h"
#include "domain/entities/cloud_printer.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <cctype>
#include <vector>

// For order and prescription this text is part of the code format: encode writes it as the path,
// and acceptsScan and parse expect it there. Changing it would make codes already issued
// unreadable.
QString name(ScanPurpose purpose) {
    switch (purpose) {
    case ScanPurpose::order:
        return QStringLiteral("order");
    case ScanPurpose::prescription:
        return QStringLiteral("prescription");
    case ScanPurpose::payment:
        return QStringLiteral("payment");
    case ScanPurpose::product:
        return QStringLiteral("product");
    case ScanPurpose::pickup:
        return QStringLiteral("pickup");
    case ScanPurpose::warehouseBin:
        return QStringLiteral("warehouseBin");
    case ScanPurpose::warehouseBatch:
        return QStringLiteral("warehouseBatch");
    case ScanPurpose::warehouseProduct:
        return QStringLiteral("warehouseProduct");
    case ScanPurpose::printerFeie:
        return QStringLiteral("printerFeie");
    case ScanPurpose::printerXprinter:
        return QStringLiteral("printerXprinter");
    }
    // Reached only by a value outside the enumeration. Without a default label the compiler can
    // warn about an enumerator that has no case.
    return {};
}

namespace {

const QString kDocumentPrefix = QStringLiteral("movik://v1/");
const QString kPickupPrefix = QStringLiteral("movik://v1/pickup?");
constexpr qsizetype kMaxBatchLength = 64;

// Every pattern matches the whole text: "$" alone would also match before a final line break.
QRegularExpression whole(const QString& pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

const QRegularExpression& wechatPattern() {
    // 18 digits starting with 10 to 15. The Alipay pattern starts with 2 or 3, so no code matches
    // both.
    static const QRegularExpression pattern = whole(QStringLiteral("1[0-5][0-9]{16}"));
    return pattern;
}

const QRegularExpression& alipayPattern() {
    // 16 to 24 digits in all, starting with 25 to 30.
    static const QRegularExpression pattern = whole(QStringLiteral("(?:2[5-9]|30)[0-9]{14,22}"));
    return pattern;
}

const QRegularExpression& documentIdPattern() {
    // Limits the shape to 19 digits; validDocumentId checks the upper bound, which a pattern
    // expresses badly.
    static const QRegularExpression pattern = whole(QStringLiteral("[1-9][0-9]{0,18}"));
    return pattern;
}

const QRegularExpression& productPattern() {
    static const QRegularExpression pattern = whole(QStringLiteral("[A-Za-z0-9._-]{1,80}"));
    return pattern;
}

const QRegularExpression& binPattern() {
    // Exactly four groups joined by hyphens: "A-01-02-03" matches, "A-01-02" does not.
    static const QRegularExpression pattern = whole(QStringLiteral("[A-Za-z0-9]+(?:-[A-Za-z0-9]+){3}"));
    return pattern;
}

// Runs the real label parser and drops its result, so this test cannot drift from what parsing
// accepts. Only AppFailure means no; another exception passes through.
bool acceptsPrinterLabel(CloudPrinterProvider provider, const QString& text) {
    try {
        PrinterCredentials::parse(provider, text);
        return true;
    } catch (const AppFailure&) {
        return false;
    }
}

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Encodes the UTF-8 bytes, with a blank as "+" and a real plus as "%2B". decodeComponent reverses
// this only when plusIsBlank is true.
QString encodeComponent(const QString& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (isUnreserved(c)) {
            encoded.append(QLatin1Char(c));
        } else if (c == ' ') {
            encoded.append(u'+');
        } else {
            // char may be signed, and a negative value would index outside kHex. Byte 0xE4 gives
            // 14 and 4, hence "%E4".
            const auto byte = static_cast<unsigned char>(c);
            encoded.append(u'%');
            encoded.append(QLatin1Char(kHex[byte >> 4]));
            encoded.append(QLatin1Char(kHex[byte & 0x0F]));
        }
    }
    return encoded;
}

// The authority of a URI text as written: what stands between "//" and the path, query or fragment.
QStringView rawAuthority(QStringView text) {
    const qsizetype start = text.indexOf(u':');
    if (start < 0 || !text.mid(start).startsWith(u"://")) {
        return {};
    }
    QStringView rest = text.mid(start + 3);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#') {
        ++end;
    }
    return rest.left(end);
}

[[noreturn]] void refuseDocumentCode() {
    throw AppFailure(kDocumentCodeRefusedText);
}

} // namespace

std::optional<QString> code_uri::decodeComponent(QStringView raw, bool plusIsBlank) {
    QByteArray bytes = raw.toUtf8();
    // Must come before percent-decoding, or an encoded plus would turn into a blank too: "a%2Bb+c"
    // has to give "a+b c".
    if (plusIsBlank) {
        bytes.replace('+', ' ');
    }
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // A "%" needs two hex digits after it. In "%4" the size is 2, so i + 2 reaches the end and
        // the text is refused before any byte past it is read.
        if (bytes[i] == '%' && (i + 2 >= bytes.size() || !isxdigit(static_cast<unsigned char>(bytes[i + 1])) ||
                                !isxdigit(static_cast<unsigned char>(bytes[i + 2])))) {
            return std::nullopt;
        }
    }
    // Stateless makes a sequence cut off at the end, such as "%E4%B8", an error instead of state
    // kept for a next call. The decoding happens on conversion to QString, so hasError means
    // something only after that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArray::fromPercentEncoding(bytes));
    if (utf8.hasError()) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::vector<code_uri::QueryParameter>> code_uri::decodeQuery(const QString& query, bool plusIsBlank) {
    std::vector<QueryParameter> parameters;
    // Splitting before decoding keeps an encoded "&" or "=" inside its value: "a=1%262" gives
    // "1&2". An empty query still yields one pair with an empty key, which counts towards the size
    // callers check.
    for (QStringView pair : QStringView(query).split(u'&')) {
        // Only the first "=" separates, so "a=b=c" has the value "b=c"; a pair without one gets an
        // empty value.
        const qsizetype equals = pair.indexOf(u'=');
        const auto key = decodeComponent(equals >= 0 ? pair.left(equals) : pair, plusIsBlank);
        const auto value = decodeComponent(equals >= 0 ? pair.mid(equals + 1) : QStringView(), plusIsBlank);
        // Keys are compared decoded, so "id" and "%69d" count as duplicates and refuse the whole
        // query.
        if (!key || !value || valueOf(parameters, *key)) {
            return std::nullopt;
        }
        parameters.push_back(QueryParameter{*key, *value});
    }
    return parameters;
}

std::optional<QString> code_uri::valueOf(const std::vector<QueryParameter>& parameters, QStringView key) {
    for (const QueryParameter& parameter : parameters) {
        if (parameter.key == key) {
            return parameter.value;
        }
    }
    return std::nullopt;
}

bool code_uri::authorityIsHostAlone(QStringView text, QStringView host) {
    return rawAuthority(text).compare(host, Qt::CaseInsensitive) == 0;
}

bool acceptsScan(ScanPurpose purpose, const QString& text) {
    switch (purpose) {
    case ScanPurpose::order:
    case ScanPurpose::prescription:
        // Bare ids are not trimmed here, so blanks around one make it fail.
        return validDocumentId(text) || text.startsWith(kDocumentPrefix + name(purpose) + u'?');
    case ScanPurpose::payment:
        try {
            paymentChannelForCode(text);
            return true;
        } catch (const AppFailure&) {
            return false;
        }
    case ScanPurpose::product:
    case ScanPurpose::warehouseProduct:
        return productPattern().match(text).hasMatch();
    case ScanPurpose::pickup:
        return text.startsWith(kPickupPrefix);
    case ScanPurpose::warehouseBin:
        return binPattern().match(text).hasMatch();
    case ScanPurpose::warehouseBatch:
        // The limit counts the text as scanned, blanks included, in UTF-16 units.
        return !text.trimmed().isEmpty() && text.size() <= kMaxBatchLength;
    case ScanPurpose::printerFeie:
        return acceptsPrinterLabel(CloudPrinterProvider::feie, text);
    case ScanPurpose::printerXprinter:
        return acceptsPrinterLabel(CloudPrinterProvider::xprinter, text);
    }
    return false;
}

QString paymentChannelForCode(const QString& text) {
    // Blanks around the code are ignored, and therefore also when acceptsScan asks for a payment.
    const QString code = text.trimmed();
    if (wechatPattern().match(code).hasMatch()) {
        return QStringLiteral("wx_bar");
    }
    if (alipayPattern().match(code).hasMatch()) {
        return QStringLiteral("alipay_bar");
    }
    throw AppFailure(kPayCodeRefusedText);
}

// Takes an optional so that a query lookup can be passed straight in; true guarantees that the
// value is present.
bool validDocumentId(const std::optional<QString>& text) {
    if (!text || !documentIdPattern().match(*text).hasMatch()) {
        return false;
    }
    // Digits only and no leading zero: a shorter number is smaller, one of the same length
    // compares digit by digit.
    static const QString kMaxId = QStringLiteral("9223372036854775807");
    // "9223372036854775808" fits the pattern but sorts after kMaxId, so it is refused.
    return text->size() < kMaxId.size() || *text <= kMaxId;
}

// Checks nothing: an invalid id is encoded all the same, and parse refuses it later.
QString DocumentCode::encode() const {
    return kDocumentPrefix + name(purpose) + QStringLiteral("?id=") + encodeComponent(id) +
           QStringLiteral("&storeId=") + encodeComponent(storeId) + QStringLiteral("&tenantId=") +
           encodeComponent(tenantId) + QStringLiteral("&issuer=") + encodeComponent(issuer);
}

// The store, tenant and issuer are the values expected by the caller and must equal the decoded
// ones exactly, letter case included.
DocumentCode DocumentCode::parse(const QString& text, ScanPurpose purpose, const QString& storeId,
                                 const QString& tenantId, const QString& issuer) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) {
        refuseDocumentCode();
    }
    // The purpose is in the path, so an order code scanned for a prescription is refused here.
    if (url.scheme().compare(u"movik", Qt::CaseInsensitive) != 0 ||
        url.host().compare(u"v1", Qt::CaseInsensitive) != 0 || url.path(QUrl::FullyEncoded) != u'/' + name(purpose)) {
        refuseDocumentCode();
    }
    // Nothing but the host in the authority, as written: no user information and no port, not
    // even an empty one ("movik://@v1/", "movik://v1:/"), which the parsed URL no longer shows.
    if (url.hasFragment() || !url.userInfo().isEmpty() || url.port() != -1 ||
        !code_uri::authorityIsHostAlone(trimmed, u"v1")) {
        refuseDocumentCode();
    }

    // Blanks arrive as "+", as encodeComponent writes them; pick-up codes are read with false
    // instead.
    const auto parameters = code_uri::decodeQuery(url.query(QUrl::FullyEncoded), true);
    // Four distinct keys are looked up below, so a size of four leaves no room for an unknown one.
    if (!parameters || parameters->size() != 4) {
        refuseDocumentCode();
    }
    const auto valueOf = [&parameters](QStringView key) { return code_uri::valueOf(*parameters, key); };
    const std::optional<QString> id = valueOf(u"id");
    // A missing key yields no value, which is unequal to any text, so these comparisons refuse it
    // as well.
    if (valueOf(u"storeId") != storeId || valueOf(u"tenantId") != tenantId || valueOf(u"issuer") != issuer ||
        !validDocumentId(id)) {
        refuseDocumentCode();
    }
    return DocumentCode{purpose, *id, storeId, tenantId, issuer};
}
