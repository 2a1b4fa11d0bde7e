/*
 * Maps each visit stage to its fixed display text.
 */
#include "domain/entities/visit_stage.h"

QString label(VisitStage stage) {
    switch (stage) {
    case VisitStage::booked:
        return QStringLiteral("待到店");
    case VisitStage::waiting:
        return QStringLiteral("候诊中");
    case VisitStage::consulting:
        return QStringLiteral("接诊中");
    case VisitStage::treating:
        return QStringLiteral("服务中");
    case VisitStage::billing:
        return QStringLiteral("待结算");
    case VisitStage::completed:
        return QStringLiteral("已完成");
    case VisitStage::cancelled:
        return QStringLiteral("已取消");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; the
    // caller then gets a null string.
    return {};
}
