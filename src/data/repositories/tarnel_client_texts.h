#pragma once

#include <QString>

// The back-end client's failure texts. "Safe" calls (GET, read-only POST) may simply be
// repeated; "unsafe" ones (writes) may have reached the back end.
namespace ClientText {
inline const QString kTimeoutSafe = QStringLiteral("连接主站超时，请检查网络后重试。");
inline const QString kTimeoutUnsafe = QStringLiteral("请求超时，结果尚未确认，请核对原单状态。");
inline const QString kTransportSafe = QStringLiteral("无法连接主站，请检查网络或连接设置。");
inline const QString kTransportUnsafe = QStringLiteral("连接中断，结果尚未确认，请核对原单状态。");
inline const QString kGenerationMoved = QStringLiteral("登录状态已变化，请重新操作。");
inline const QString kLoginExpired = QStringLiteral("登录已过期，请重新登录。");
inline const QString kForbidden = QStringLiteral("当前账号无权执行此操作，请联系管理员。");
inline const QString kNotFound = QStringLiteral("当前门店尚未开通此服务。");
inline const QString kServerBusySafe = QStringLiteral("主站暂时繁忙，请稍后重试。");
inline const QString kServerBusyUnsafe = QStringLiteral("主站响应异常，结果尚未确认，请核对原单状态。");
inline const QString kUnreadableSafe = QStringLiteral("主站响应无法读取，请稍后重试。");
inline const QString kUnreadableUnsafe = QStringLiteral("主站响应无法读取，请核对原单状态。");
inline const QString kNotCompleted = QStringLiteral("操作未完成，请稍后重试。");
inline const QString kRenewalGenerationMoved = QStringLiteral("登录状态已变化。");
} // namespace ClientText
