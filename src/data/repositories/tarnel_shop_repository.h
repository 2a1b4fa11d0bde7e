#pragma once

#include "core/foundation/clock.h"
#include "data/dto/contract_json.h"
#include "domain/repositories/shop_repository.h"

#include <QString>

#include <memory>

class TarnelClient;

// The live store snapshot's own failure text and the fixed reasons of the modules the live store
// does not serve.
namespace ShopText {
inline const QString kDashboardUnitUnknown = QStringLiteral("营业统计金额单位无法确认。");
inline const QString kCashierUnavailable = QStringLiteral("门店收款服务尚未开通，请联系管理员完成配置。");
inline const QString kCatalogUnavailable = QStringLiteral("当前门店尚未配置可售商品与服务项目。");
inline const QString kCustomersUnavailable = QStringLiteral("客户与宠物的门店访问范围尚未开通。");
inline const QString kPharmacyUnavailable = QStringLiteral("处方审核与发药服务尚未开通。");
inline const QString kBoardingUnavailable = QStringLiteral("笼位及护理服务尚未开通。");
inline const QString kFollowupsUnavailable = QStringLiteral("会员回访服务尚未开通。");
inline const QString kShiftUnavailable = QStringLiteral("本店尚未配置收银设备与班次。");
} // namespace ShopText

// Loads the live store snapshot from the back end in five sections at once: the day's
// appointments, the day's outpatient visits, today's dashboard figures, today's orders and the
// merchant's staff. A section that fails with an AppFailure leaves its values empty and records
// the failure's text as the unavailable reason of the module it feeds; the others stand. Any
// other error fails the whole load once every section has ended.
//
// Keeps nothing between loads. Always owned by a std::shared_ptr: a load keeps it alive.
class TarnelShopRepository final : public ShopRepository,
                                   public std::enable_shared_from_this<TarnelShopRepository> {
public:
    explicit TarnelShopRepository(std::shared_ptr<TarnelClient> client,
                                  std::shared_ptr<Clock> clock = Clock::system());

    static std::shared_ptr<TarnelShopRepository> create(std::shared_ptr<TarnelClient> client,
                                                        std::shared_ptr<Clock> clock = Clock::system()) {
        return std::make_shared<TarnelShopRepository>(std::move(client), std::move(clock));
    }

    // The appointment and visit sections read `receptionDay` (a dayKey text), today when absent;
    // the dashboard and the orders always read today (the PC's local date at the start).
    QCoro::Task<StoreSnapshotPtr> load(StoreIdentity store,
                                       std::optional<QString> receptionDay = std::nullopt) override;

    // An order status code as its label: 0 "待支付" ... 40 "已取消", else "未知状态（n）".
    static QString orderStatusText(qint64 status);

private:
    std::shared_ptr<TarnelClient> client_;
    std::shared_ptr<Clock> clock_;
};
