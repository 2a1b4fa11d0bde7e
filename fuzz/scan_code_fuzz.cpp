// libFuzzer target: whatever a scanner types, reading it as a document code, a mall pick-up code,
// a printer label, a pay code or a scan of any purpose ends in a result or an AppFailure; never a crash, a hang or
// another exception. What is accepted is checked against the rules it passed.
#include "core/foundation/app_failure.h"
#include "domain/entities/cloud_printer.h"
#include "domain/entities/mall_pickup.h"
#include "domain/entities/scan_code.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kStore = QStringLiteral("store-1");
const QString kTenant = QStringLiteral("1");
const QString kIssuer = QStringLiteral("https://api.example.cn/admin-api");

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (ScanPurpose purpose : {ScanPurpose::order, ScanPurpose::prescription}) {
        try {
            const DocumentCode code = DocumentCode::parse(text, purpose, kStore, kTenant, kIssuer);
            check(code.purpose == purpose && code.storeId == kStore && code.tenantId == kTenant &&
                  code.issuer == kIssuer && validDocumentId(code.id));
            check(DocumentCode::parse(code.encode(), purpose, kStore, kTenant, kIssuer).id == code.id);
        } catch (const AppFailure&) {
        }
    }
    try {
        const PickupReference pickup = PickupReference::parse(text, kTenant, kIssuer);
        static const QRegularExpression verify(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{8}")));
        check(validDocumentId(pickup.tradeOrderId) && validDocumentId(pickup.pickUpStoreId) &&
              verify.match(pickup.verifyCode).hasMatch());
    } catch (const AppFailure&) {
    }
    static const QRegularExpression sn(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{6,64}")));
    for (CloudPrinterProvider provider : kCloudPrinterProviders) {
        try {
            const PrinterCredentials credentials = PrinterCredentials::parse(provider, text);
            check(sn.match(credentials.sn).hasMatch() && credentials.key.has_value() == needsKey(provider));
        } catch (const AppFailure&) {
        }
    }
    try {
        const QString channel = paymentChannelForCode(text);
        check(channel == QStringLiteral("wx_bar") || channel == QStringLiteral("alipay_bar"));
    } catch (const AppFailure&) {
    }
    for (ScanPurpose purpose : kScanPurposes) {
        (void)acceptsScan(purpose, text);
        (void)acceptsScan(purpose, text.trimmed());
    }
    return 0;
}
