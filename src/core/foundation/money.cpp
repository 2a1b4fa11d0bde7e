#include "core/foundation/money.h"

namespace {
QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
} // namespace

QString money(qint64 fen) {
    // The magnitude as unsigned, so that the smallest int64 does not overflow.
    const quint64 magnitude = fen < 0 ? quint64(0) - quint64(fen) : quint64(fen);
    QString text;
    if (fen < 0) {
        text += QLatin1Char('-');
    }
    text += QStringLiteral("¥") + QString::number(magnitude / 100) + QLatin1Char('.') +
            twoDigits(qint64(magnitude % 100));
    return text;
}

QString clockText(const QDateTime& value) {
    const QTime time = value.time();
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

QString dayKey(const QDate& value) {
    return QString::number(value.year()) + QLatin1Char('-') + twoDigits(value.month()) + QLatin1Char('-') +
           twoDigits(value.day());
}

QString dayKey(const QDateTime& value) { return dayKey(value.date()); }
