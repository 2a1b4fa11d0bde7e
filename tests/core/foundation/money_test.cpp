/*
 * Checks the text and arithmetic of amounts held as whole fen, and the day and clock texts. Most
 * of it is tables of edge cases: the sign, the int64 limits and the amount ceiling, past which a
 * calculation yields no value instead of a wrong one. That missing value can be passed on to
 * further sums and to `money`.
 */
#include "core/foundation/money.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <limits>

TEST(Money, FormatsSignYuanAndTwoFenDigits) {
    // For -5 the yuan part is 0 and cannot carry the sign, so the sign has to be written
    // separately. The smallest qint64 has no positive counterpart, so simply negating it would
    // overflow.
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
    // The year is not padded to four digits.
    EXPECT_EQ(dayKey(QDate(987, 12, 31)), QStringLiteral("987-12-31"));
    EXPECT_EQ(clockText(QDateTime(QDate(2026, 1, 9), QTime(7, 5))), QStringLiteral("07:05"));
    EXPECT_EQ(clockText(QDateTime(QDate(2026, 1, 9), QTime(0, 0))), QStringLiteral("00:00"));
    // No zone conversion: the value's own hour.
    const QDateTime china(QDate(2026, 1, 9), QTime(21, 30), QTimeZone(8 * 3600));
    EXPECT_EQ(clockText(china), QStringLiteral("21:30"));
}

TEST(Money, CheckedArithmeticRefusesWhatPassesTheCeiling) {
    constexpr qint64 ceiling = kAmountCeilingFen;
    constexpr qint64 largestExact = 9007199254740991; // 2^53 - 1, the most a reply may carry
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    const std::optional<qint64> none;
    struct Case {
        const char* what;
        std::optional<qint64> result;
        std::optional<qint64> expected;
    };
    // Operands are checked as well as results: ceiling + 1 and -2 would add up to less than the
    // ceiling, yet give none. The table also holds pairs whose plain int64 product or difference
    // would overflow, such as 3 times the smallest value.
    const Case cases[] = {
        {"sum at the ceiling", addAmounts(ceiling - 1, 1), ceiling},
        {"sum past the ceiling", addAmounts(ceiling, 1), none},
        {"sum past the negative ceiling", addAmounts(-ceiling, -1), none},
        {"operand past the ceiling", addAmounts(ceiling + 1, -2), none},
        {"operand 2^53 - 1", addAmounts(largestExact, 0), none},
        {"operands at the int64 ends", addAmounts(most, least), none},
        {"none stays none", addAmounts(none, 5), none},
        {"net below zero", subtractAmounts(100, 250), -150},
        {"difference past the ceiling", subtractAmounts(-ceiling, 1), none},
        {"difference of the int64 ends", subtractAmounts(most, least), none},
        {"product at the ceiling", multiplyAmount(ceiling / 4, 4), ceiling},
        {"ceiling times one", multiplyAmount(ceiling, 1), ceiling},
        {"ceiling times two", multiplyAmount(ceiling, 2), none},
        {"one fen past the ceiling", multiplyAmount(1, ceiling + 1), none},
        {"negative line", multiplyAmount(-ceiling, 1), -ceiling},
        {"negative count past the ceiling", multiplyAmount(2, -(ceiling / 2) - 1), none},
        {"2^53 - 1 times 999", multiplyAmount(largestExact, 999), none},
        {"price times the smallest count", multiplyAmount(3, least), none},
        {"zero times anything", multiplyAmount(0, most), 0},
        {"none times one", multiplyAmount(none, 1), none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    // A refused sum shows as a dash, while 12300 + 45 = 12345 fen shows as ¥123.45.
    EXPECT_EQ(money(addAmounts(ceiling, 1)), QStringLiteral("—"));
    EXPECT_EQ(money(addAmounts(12300, 45)), QStringLiteral("¥123.45"));
}
