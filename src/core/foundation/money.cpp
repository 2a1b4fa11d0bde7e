#include "core/foundation/money.h"

namespace {
QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

bool withinCeiling(qint64 fen) { return fen >= -kAmountCeilingFen && fen <= kAmountCeilingFen; }

// The checked amount, or none when it is none or beyond the ceiling.
std::optional<qint64> bounded(std::optional<qint64> fen) {
    return fen && withinCeiling(*fen) ? fen : std::nullopt;
}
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

QString money(const std::optional<qint64>& fen) { return fen ? money(*fen) : QStringLiteral("—"); }

// Operands within the ceiling cannot overflow 64 bits when added; a product is checked.
std::optional<qint64> addAmounts(std::optional<qint64> left, std::optional<qint64> right) {
    if (!bounded(left) || !bounded(right)) {
        return std::nullopt;
    }
    return bounded(*left + *right);
}

std::optional<qint64> subtractAmounts(std::optional<qint64> left, std::optional<qint64> right) {
    if (!bounded(left) || !bounded(right)) {
        return std::nullopt;
    }
    return bounded(*left - *right);
}

std::optional<qint64> multiplyAmount(std::optional<qint64> fen, qint64 count) {
    if (!bounded(fen)) {
        return std::nullopt;
    }
    if (*fen == 0) {
        return qint64(0);
    }
    // The largest count that keeps the product within the ceiling; checked before multiplying.
    const qint64 mostUnits = kAmountCeilingFen / (*fen < 0 ? -*fen : *fen);
    if (count > mostUnits || count < -mostUnits) {
        return std::nullopt;
    }
    return *fen * count;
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
