/*
 * Turns a stock document's type and state texts into display labels and into the action it waits
 * for. Labels come from tables built on first use, while the next action is decided by state first
 * and by type only when the state is READY.
 */
#include "domain/entities/warehouse.h"

bool WarehouseAction::carriesScans(const QString& action) {
    // Works by exclusion, so an unknown or empty action also counts as carrying scans.
    return action != kDispatch && action != kCancel && action != kException;
}

QString WarehouseDocument::title() const {
    static const QList<std::pair<QString, QString>> titles{
        {QStringLiteral("RECEIVE"), QStringLiteral("收货入库")}, {QStringLiteral("RETURN"), QStringLiteral("退货待检")},
        {QStringLiteral("ISSUE"), QStringLiteral("内部领用")},   {QStringLiteral("SHIP"), QStringLiteral("出库发运")},
        {QStringLiteral("LOSS"), QStringLiteral("报损")},        {QStringLiteral("MOVE"), QStringLiteral("移库")},
        {QStringLiteral("COUNT"), QStringLiteral("盘点差异")},
    };
    for (const auto& [key, text] : titles) {
        if (key == type) {
            return text;
        }
    }
    return type;
}

QString WarehouseDocument::stateLabel() const {
    using namespace WarehouseState;
    static const QList<std::pair<QString, QString>> labels{
        {kSubmitted, QStringLiteral("待审批")}, {kReady, QStringLiteral("待作业")},
        {kPicked, QStringLiteral("待独立复核")}, {kVerified, QStringLiteral("待发运")},
        {kCompleted, QStringLiteral("已完成")}, {kCanceled, QStringLiteral("已取消")},
        {kRejected, QStringLiteral("已驳回")},
    };
    for (const auto& [key, text] : labels) {
        if (key == state) {
            return text;
        }
    }
    return state;
}

std::optional<QString> WarehouseDocument::nextAction() const {
    if (state == WarehouseState::kReady) {
        // These types start with a pick; once PICKED the document waits for VERIFY, and once
        // VERIFIED for DISPATCH.
        if (type == QLatin1String("ISSUE") || type == QLatin1String("SHIP") || type == QLatin1String("LOSS")) {
            return WarehouseAction::kPick;
        }
        if (type == QLatin1String("RETURN")) {
            return WarehouseAction::kReceive;
        }
        // RECEIVE, MOVE and COUNT are spelled alike as type and action, so the type serves as the
        // action; an unknown type is passed on unchanged too.
        return type;
    }
    if (state == WarehouseState::kPicked) {
        return WarehouseAction::kVerify;
    }
    if (state == WarehouseState::kVerified) {
        return WarehouseAction::kDispatch;
    }
    // SUBMITTED, the closed states and unknown ones end here.
    return std::nullopt;
}
