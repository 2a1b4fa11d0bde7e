#include "core/foundation/money.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <limits>

TEST(Money, FormatsSignYuanAndTwoFenDigits) {
    const std::vector<std::pair<qint64, QString>> cases = {
        {12345, QStringLiteral("¥123.45")},  {5, QStringLiteral("¥0.05")},      {-5, QStringLiteral("-¥0.05")},
        {0, QStringLiteral("¥0.00")},        {-1, QStringLiteral("-¥0.01")},    {-100, QStringLiteral("-¥1.00")},
        {99, QStringLiteral("¥0.99")},       {100000000, QStringLiteral("¥1000000.00")},
        {std::numeric_limits<qint64>::max(), QStringLiteral("¥92233720368547758.07")},
        {std::numeric_limits<qint64>::min(), QStringLiteral("-¥92233720368547758.08")},
    };
    for (const auto& [fen, text] : cases) {
        EXPECT_EQ(money(fen), text) << fen;
    }
}

TEST(TimeText, DayKeyAndClockText) {
    EXPECT_EQ(dayKey(QDateTime(QDate(2026, 1, 9), QTime(23, 59))), QStringLiteral("2026-01-09"));
    EXPECT_EQ(dayKey(QDate(987, 12, 31)), QStringLiteral("987-12-31"));
    EXPECT_EQ(clockText(QDateTime(QDate(2026, 1, 9), QTime(7, 5))), QStringLiteral("07:05"));
    EXPECT_EQ(clockText(QDateTime(QDate(2026, 1, 9), QTime(0, 0))), QStringLiteral("00:00"));
    // No zone conversion: the value's own hour.
    const QDateTime china(QDate(2026, 1, 9), QTime(21, 30), QTimeZone(8 * 3600));
    EXPECT_EQ(clockText(china), QStringLiteral("21:30"));
}
