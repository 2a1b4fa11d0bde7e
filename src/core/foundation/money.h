#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Amounts are signed 64-bit fen everywhere. "¥123.45", "-¥0.05".
QString money(qint64 fen);
// A checked amount (below): its `money`, or "—" when the arithmetic refused it.
QString money(const std::optional<qint64>& fen);

// The largest amount, in fen, that the workstation takes from the back end or computes:
// ¥100,000,000. Nothing of this business comes near it; a figure beyond it is corrupt.
inline constexpr qint64 kAmountCeilingFen = 10'000'000'000;

// Checked arithmetic on amounts. Each gives none when an operand is none or lies beyond
// ±kAmountCeilingFen, or when the result would: a total past the ceiling is refused, never a
// wrapped or absurd number. Chain them: addAmounts(total, multiplyAmount(price, quantity)).
std::optional<qint64> addAmounts(std::optional<qint64> left, std::optional<qint64> right);
std::optional<qint64> subtractAmounts(std::optional<qint64> left, std::optional<qint64> right);
// An amount times a count of units (a line: unit price x quantity).
std::optional<qint64> multiplyAmount(std::optional<qint64> fen, qint64 count);

// Hours and minutes of the value as it stands (no zone conversion): "07:05".
QString clockText(const QDateTime& value);

// Year (not padded), two-digit month and day: "2026-01-09". Also the day parameter of the back end.
QString dayKey(const QDateTime& value);
QString dayKey(const QDate& value);
