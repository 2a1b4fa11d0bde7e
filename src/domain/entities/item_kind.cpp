/*
 * Maps each item kind to its display text through one switch.
 */
#include "domain/entities/item_kind.h"

QString label(ItemKind kind) {
    switch (kind) {
    case ItemKind::retail:
        return QStringLiteral("零售商品");
    case ItemKind::consultation:
        return QStringLiteral("诊疗项目");
    case ItemKind::medicine:
        return QStringLiteral("药品费用");
    case ItemKind::examination:
        return QStringLiteral("检验检查");
    case ItemKind::grooming:
        return QStringLiteral("美容洗护");
    }
    // Reached only by a value outside the enumerators; gives a null string.
    return {};
}
