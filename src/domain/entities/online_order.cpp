/*
 * Holds the fixed tables that turn status and channel codes into Chinese labels, and the test for
 * a print task's end states.
 */
#include "domain/entities/online_order.h"

#include <QHash>

// Any other text, an unknown or empty state included, counts as not final.
bool PrintTaskState::isFinal(const QString& state) {
    return state == kPrinted || state == kFailed || state == kCancelled;
}

QString onlineStatusLabel(const QString& code) {
    // Built on the first call and shared by later ones.
    static const QHash<QString, QString> labels{
        {QStringLiteral("PAID"), QStringLiteral("待发货")},
        {QStringLiteral("SHIPPED"), QStringLiteral("配送中")},
        {QStringLiteral("COMPLETED"), QStringLiteral("已完成")},
        {QStringLiteral("CANCELLED"), QStringLiteral("已取消")},
        {QStringLiteral("SYNCED"), QStringLiteral("已同步")},
        {QStringLiteral("SUBMITTING"), QStringLiteral("提交中／待核验")},
        {QStringLiteral("ACCEPTED"), QStringLiteral("云端已受理")},
        {QStringLiteral("PENDING"), QStringLiteral("等待厂商确认")},
        {QStringLiteral("PRINTED"), QStringLiteral("厂商确认已打印")},
        {QStringLiteral("UNKNOWN"), QStringLiteral("结果待核验")},
        {QStringLiteral("FAILED"), QStringLiteral("明确失败")},
        {QStringLiteral("QUEUED"), QStringLiteral("等待提交")},
    };
    // The second argument is the fallback: "PAID" gives its label, but "paid" comes back as
    // "paid", because the lookup is case-sensitive.
    return labels.value(code, code);
}

QString onlineChannelLabel(const QString& code) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("DOUYIN_HOUR"), QStringLiteral("抖音小时达")},
        {QStringLiteral("JD_MIAOSONG"), QStringLiteral("京东秒送")},
        {QStringLiteral("MEITUAN"), QStringLiteral("美团闪购零售")},
        {QStringLiteral("TAOBAO_INSTANT"), QStringLiteral("淘宝闪购")},
    };
    return labels.value(code, code);
}
