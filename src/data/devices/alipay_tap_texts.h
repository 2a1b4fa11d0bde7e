#pragma once

#include <QString>

// The tap reader's texts. None of them repeats what the host or the SDK said.
inline const QString kTapNoAdapterText = QStringLiteral("本机尚未安装碰一下适配，请安装对应平台的新版客户端。");
inline const QString kTapServiceUnavailableText = QStringLiteral("碰一下服务不可用，请检查官方 SDK 安装、位数和设备连接。");
inline const QString kTapTimeoutText = QStringLiteral("碰一下设备等待超时，请检查设备状态。");
inline const QString kTapInitializeFailedText = QStringLiteral("碰一下初始化未成功，请检查本机配置并重启客户端。");
inline const QString kTapStopUnconfirmedText = QStringLiteral("碰一下设备退出未确认，请检查设备并重启客户端。");
inline const QString kTapRequestInvalidText = QStringLiteral("碰一下金额或采码标识无效。");
inline const QString kTapAnswerInvalidText = QStringLiteral("碰一下返回无效，请检查设备后重试或使用扫码收款。");
inline const QString kTapNotStoppedText = QStringLiteral("碰一下设备尚未退出上次采码，请检查设备并重启客户端。");
