#pragma once

#include "domain/entities/cloud_printer.h"
#include "domain/entities/online_order.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// Texts of a printer record that breaks the printer rules.
namespace CloudPrinterText {
inline const QString kProviderOrStoreMismatch = QStringLiteral("云打印机厂商或门店与当前设置不匹配。");
inline const QString kWidthOrCopiesInvalid = QStringLiteral("云打印机纸宽或份数配置无效。");
inline const QString kSettingsIncomplete = QStringLiteral("云打印机配置响应不完整，请重新读取。");
} // namespace CloudPrinterText

// The store's cloud printers on the back end: the list, the templates, a printer's vendor state,
// binding and print rules. Every operation is one request; it fails with AppFailure (the client's
// own texts pass through unchanged) and keeps nothing from a failed call. Always owned by a
// std::shared_ptr.
class CloudPrinterRepository {
  public:
    virtual ~CloudPrinterRepository() = default;

    // Every printer of the store, in the order sent.
    virtual QCoro::Task<QList<CloudPrinter>> devices(QString storeId) = 0;
    // The enabled templates.
    virtual QCoro::Task<QList<OnlinePrintTemplate>> templates(QString storeId) = 0;
    // The vendor-side state code of printer `id`.
    virtual QCoro::Task<QString> status(QString storeId, QString id) = 0;
    // Binds a printer with its vendor; `key` is sent for Feie only and never kept.
    virtual QCoro::Task<CloudPrinter> bind(QString storeId, QString key, QString name,
                                           CloudPrinterProvider provider, QString sn) = 0;
    virtual QCoro::Task<CloudPrinter> save(QString storeId, CloudPrinterSettings settings) = 0;
};
