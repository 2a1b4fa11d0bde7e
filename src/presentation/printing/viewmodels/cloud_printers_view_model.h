#pragma once

#include "domain/entities/cloud_printer.h"
#include "domain/entities/online_order.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class CloudPrinterRepository;

// Texts of the cloud printers' own refusals and successes.
namespace CloudPrintersText {
inline const QString kNoConfigPermission = QStringLiteral("当前账号无云打印机配置权限。");
inline const QString kSnInvalid = QStringLiteral("SN 应为 6～64 位字母、数字、下划线或短横线。");
inline const QString kNameInvalid = QStringLiteral("请填写 1～60 字的设备名称，不含 # 或换行。");
inline const QString kFeieKeyMissing = QStringLiteral("请填写飞鹅设备识别码 Key。");
inline const QString kPrinterOfOtherStore = QStringLiteral("设备不属于当前门店。");
inline const QString kSettingsOfOtherStore = QStringLiteral("设备门店与当前门店不匹配。");
inline const QString kBound = QStringLiteral("厂商绑定已核验，请配置纸宽、份数并保存启用。");
inline const QString kSaved = QStringLiteral("打印机设置已保存至 TARNEL。");
} // namespace CloudPrintersText

// The store's cloud receipt printers for the settings page: the list with each printer's vendor
// state as last asked, the enabled templates, binding a printer and saving its print rules.
//
// One operation at a time (`busy`); a call made meanwhile is dropped (bind and save then give
// false). Every failure lands in `error`, every success in `notice`; a failed check sends
// nothing. After `dispose` nothing more is stored or notified.
//
// The Feie device key passes through `bind` to the back end and is kept nowhere.
class CloudPrintersViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 60;

    CloudPrintersViewModel(bool canConfigure, std::shared_ptr<CloudPrinterRepository> repository, QString storeId,
                           QObject* parent = nullptr);
    ~CloudPrintersViewModel() override;

    const QString& storeId() const noexcept { return storeId_; }
    bool canConfigure() const noexcept { return canConfigure_; }
    const QList<CloudPrinter>& printers() const noexcept { return printers_; }
    const QList<OnlinePrintTemplate>& templates() const noexcept { return templates_; }
    // The last vendor state asked per printer id.
    const QHash<QString, QString>& statusById() const noexcept { return statusById_; }
    bool busy() const noexcept { return busy_; }
    bool disposed() const noexcept { return disposed_; }
    const std::optional<QString>& error() const noexcept { return error_; }
    const std::optional<QString>& notice() const noexcept { return notice_; }

    // Reads the printers, then the templates; a failed template read keeps the new printers.
    QCoro::Task<void> reload();
    // Asks the vendor for the state of one printer of this store.
    QCoro::Task<void> queryStatus(CloudPrinter printer);
    // Binds a printer with its vendor (the key only for Feie); the bound printer goes first.
    QCoro::Task<bool> bind(QString key, QString name, CloudPrinterProvider provider, QString sn);
    // Saves a printer's print rules; the saved printer replaces it in place.
    QCoro::Task<bool> save(CloudPrinterSettings settings);
    void dispose();

signals:
    void changed();

private:
    using Self = QPointer<CloudPrintersViewModel>;

    static bool alive(const Self& self) { return self && !self->disposed_; }
    // Starts an operation: false while another runs or once disposed; clears the messages.
    bool begin();
    // Awaits the operation's steps, keeps their failure and ends the operation; true when the
    // steps succeeded and the view model is still alive.
    static QCoro::Task<bool> settle(Self self, QCoro::Task<void> steps);
    static QCoro::Task<void> reloadSteps(Self self);
    static QCoro::Task<void> statusSteps(Self self, CloudPrinter printer);
    static QCoro::Task<void> bindSteps(Self self, QString key, QString name, CloudPrinterProvider provider, QString sn);
    static QCoro::Task<void> saveSteps(Self self, CloudPrinterSettings settings);
    void notify();

    std::shared_ptr<CloudPrinterRepository> repository_;
    QString storeId_;
    bool canConfigure_;
    QList<CloudPrinter> printers_;
    QList<OnlinePrintTemplate> templates_;
    QHash<QString, QString> statusById_;
    bool busy_ = false;
    bool disposed_ = false;
    std::optional<QString> error_;
    std::optional<QString> notice_;
};
