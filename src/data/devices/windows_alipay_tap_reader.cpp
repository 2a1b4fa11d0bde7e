/*
 * Builds the Windows tap reader from a filtered copy of the given environment:
 * createAlipayTapReader passes on what alipayTapEnvironment keeps, moves the channel in, and
 * leaves the rule and the timeouts at the constructor's defaults.
 */
#include "data/devices/windows_alipay_tap_reader.h"

QMap<QString, QString> alipayTapEnvironment(const QProcessEnvironment& environment) {
    QMap<QString, QString> copied;
    const QStringList names = environment.keys();
    for (const QString& name : names) {
        if (name.startsWith(kAlipayTapEnvironmentPrefix, Qt::CaseSensitive)) {
            copied.insert(name, environment.value(name));
        }
    }
    return copied;
}

std::shared_ptr<AlipayTapReader> createAlipayTapReader(std::shared_ptr<AlipayTapChannel> channel,
                                                       const QProcessEnvironment& environment) {
    return std::make_shared<WindowsAlipayTapReader>(alipayTapEnvironment(environment), std::move(channel));
}
