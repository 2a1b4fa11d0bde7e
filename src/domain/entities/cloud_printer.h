#pragma once

// The store's cloud receipt printers: the two vendor clouds and what a printer's label code (the
// text a scanner reads from the sticker on the printer) yields.

#include <QString>

#include <array>
#include <optional>

// The vendor cloud of a printer, in this order.
enum class CloudPrinterProvider { xprinter, feie };

inline constexpr std::array<CloudPrinterProvider, 2> kCloudPrinterProviders{CloudPrinterProvider::xprinter,
                                                                           CloudPrinterProvider::feie};

// The wire code the back end knows the vendor by ("XPRINTER", "FEIE").
QString code(CloudPrinterProvider provider);
// The name shown to the user ("芯烨云", "飞鹅云").
QString label(CloudPrinterProvider provider);
// Whether binding a printer of this vendor needs the device key (Feie only).
constexpr bool needsKey(CloudPrinterProvider provider) noexcept {
    return provider == CloudPrinterProvider::feie;
}
// The vendor whose wire code is `code` (compared exactly), or none.
std::optional<CloudPrinterProvider> cloudPrinterProviderFromCode(const QString& code);

// Texts of a refused label code.
inline const QString kLabelIncompleteText = QStringLiteral("设备码内容不完整，请扫描打印机机身设备码。");
inline const QString kFeieLabelText = QStringLiteral("飞鹅设备码应为 SN:Key，请核对机身标签或手动填写。");
inline const QString kXprinterJsonText = QStringLiteral("芯烨设备码格式无法识别，请手动填写 SN。");
inline const QString kLabelRepeatedFieldText = QStringLiteral("设备码中含重复字段，请核对后手动填写 SN。");
inline const QString kLabelLinkText = QStringLiteral("设备码链接格式无法识别，请手动填写 SN。");
inline const QString kXprinterNoSnText = QStringLiteral("未识别到芯烨设备 SN，请核对机身标签或手动填写。");
inline const QString kLabelSnNotTextText = QStringLiteral("设备 SN 必须为文本，避免丢失前导零。");
inline const QString kLabelDifferentSnText = QStringLiteral("设备码中存在不同的 SN，请核对机身标签。");

// What a printer's label code yields: the serial number, and for Feie the device key. The key is
// used once, for binding, and is never stored.
struct PrinterCredentials {
    QString sn;
    std::optional<QString> key;

    // Reads a label code for `provider`; throws AppFailure with one of the texts above when the
    // label is not recognised. Pure.
    //  - Feie: only "SN:Key".
    //  - Xprinter: a JSON object, an http(s) link whose query names the serial number, a key word
    //    ("sn", "printerSn", "deviceSn", "serialNo", "serialNumber") with ":" or "=" and the
    //    serial number, or the bare serial number.
    static PrinterCredentials parse(CloudPrinterProvider provider, const QString& text);
};

// One printer of the store as the back end keeps it.
struct CloudPrinter {
    QString id;
    QString storeId;
    QString sn; // the vendor's serial number, as text (leading zeros matter)
    QString name;
    QString status; // "BOUND": the vendor verified the binding; anything else: still to be verified
    CloudPrinterProvider provider = CloudPrinterProvider::xprinter;
    bool enabled = false;          // takes part in printing
    bool autoNew = false;          // prints new platform orders automatically
    bool autoCancel = false;       // prints cancelled platform orders automatically
    bool allowBasicLayout = false; // (Feie) falls back to the basic layout the vendor can print
    bool autoCashier = false;      // prints the cashier receipt when a counter payment is booked
    int copies = 1;                // 1 to 10
    int paperWidth = 80;           // millimetres, 58 or 80
    qint64 version = 0;            // sent back with a settings change
    std::optional<QString> newTemplateId;
    std::optional<QString> cancelTemplateId;
    std::optional<QString> cashierTemplateId;

    bool isBound() const { return status == u"BOUND"; }

    bool operator==(const CloudPrinter&) const = default;
};

// The print rules to save for one printer; the printer's id and version go with them.
struct CloudPrinterSettings {
    CloudPrinter printer;
    bool enabled = false;
    bool autoNew = false;
    bool autoCancel = false;
    bool allowBasicLayout = false;
    bool autoCashier = false;
    int copies = 1;
    int paperWidth = 80;
    std::optional<QString> newTemplateId;
    std::optional<QString> cancelTemplateId;
    std::optional<QString> cashierTemplateId;

    bool operator==(const CloudPrinterSettings&) const = default;
};
