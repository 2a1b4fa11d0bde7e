#pragma once

// What a scanned code may be: the purposes a page scans for, whether a text is acceptable for
// one, the channel of a customer's pay code, the document id rule, and the system's own document
// QR codes ("movik://v1/<purpose>?id=…&storeId=…&tenantId=…&issuer=…").

#include "core/config/app_config.h"

#include <QString>

#include <QStringView>

#include <array>
#include <optional>
#include <vector>

// What a scan is for. The names appear in document codes.
enum class ScanPurpose {
    order,            // an original trade order (collection)
    prescription,     // a prescription (prescription workbench)
    payment,          // a customer's pay code
    product,          // a product barcode
    pickup,           // a mall pick-up code
    warehouseBin,     // a warehouse bin (storage location) code
    warehouseBatch,   // a batch label
    warehouseProduct, // a product barcode in the warehouse
    printerFeie,      // the label of a Feie cloud printer
    printerXprinter,  // the label of an Xprinter cloud printer
};

inline constexpr std::array<ScanPurpose, 10> kScanPurposes{
    ScanPurpose::order,          ScanPurpose::prescription,     ScanPurpose::payment,     ScanPurpose::product,
    ScanPurpose::pickup,         ScanPurpose::warehouseBin,     ScanPurpose::warehouseBatch,
    ScanPurpose::warehouseProduct, ScanPurpose::printerFeie,    ScanPurpose::printerXprinter};

// The purpose's name as document codes write it ("order", "warehouseBin", ...).
QString name(ScanPurpose purpose);

inline const QString kPayCodeRefusedText = QStringLiteral("请扫描微信或支付宝付款码。");
inline const QString kDocumentCodeRefusedText = QStringLiteral("二维码类型、主站或门店不匹配，请核对原单。");

// Whether `text` is an acceptable scan for `purpose` (the scan dialog passes it trimmed). Sorts
// codes at the door only: the caller still reads the code itself. A printer label is asked of
// the label reader; an error of it other than AppFailure passes through.
bool acceptsScan(ScanPurpose purpose, const QString& text);

// The payment channel of a customer's pay code, read after trimming: "wx_bar" for WeChat (18
// digits beginning 10 to 15), "alipay_bar" for Alipay (16 to 24 digits beginning 25 to 30).
// Throws AppFailure(kPayCodeRefusedText) for anything else.
QString paymentChannelForCode(const QString& text);

// Whether `text`, as it stands (not trimmed), is a document id: 1 to 19 digits without a leading
// zero or a sign, at most 9223372036854775807.
bool validDocumentId(const std::optional<QString>& text);

// One of the system's own document QR codes.
struct DocumentCode {
    ScanPurpose purpose = ScanPurpose::order;
    QString id;
    QString storeId;
    QString tenantId;
    QString issuer; // the back-end base URL of the build that wrote it

    // The text form: scheme "movik", host "v1", path "/" + the purpose's name, and the query
    // "id", "storeId", "tenantId", "issuer" in this order. Keys and values are encoded as query
    // components: ASCII letters, digits and "-._~" stand, a blank becomes "+", and every other
    // UTF-8 byte "%" and two upper-case hexadecimal digits.
    QString encode() const;

    // Reads a document code written for `purpose`, this store and tenant and the back end
    // `issuer`, and nothing else: every refusal throws AppFailure(kDocumentCodeRefusedText).
    static DocumentCode parse(const QString& text, ScanPurpose purpose, const QString& storeId,
                              const QString& tenantId, const QString& issuer = AppConfig::fromBuild().apiBaseUrl);
};

// What the readers of the system's own codes share about their URIs.
namespace code_uri {

struct QueryParameter {
    QString key;
    QString value;
};

// One key or value of a query: "%XX" escapes decoded, the bytes read as UTF-8, and "+" a blank
// when `plusIsBlank` (else it stays "+"). None when an escape is cut short or the bytes are not
// UTF-8.
std::optional<QString> decodeComponent(QStringView raw, bool plusIsBlank);
// A query (as written, still encoded) split at "&" and at each part's first "=", in order; an
// empty part is an empty key. None when a part cannot be decoded or a key occurs twice.
std::optional<std::vector<QueryParameter>> decodeQuery(const QString& query, bool plusIsBlank);
std::optional<QString> valueOf(const std::vector<QueryParameter>& parameters, QStringView key);
// Whether the authority of the URI text, as written, is `host` alone (letter case aside): no user
// information and no port, not even empty ones ("movik://@v1/", "movik://v1:/"), which a parsed
// URL no longer shows.
bool authorityIsHostAlone(QStringView text, QStringView host);

} // namespace code_uri
