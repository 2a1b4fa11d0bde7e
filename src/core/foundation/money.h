#pragma once

#include <QDateTime>
#include <QString>

// Amounts are signed 64-bit fen everywhere. "¥123.45", "-¥0.05".
QString money(qint64 fen);

// Hours and minutes of the value as it stands (no zone conversion): "07:05".
QString clockText(const QDateTime& value);

// Year (not padded), two-digit month and day: "2026-01-09". Also the day parameter of the back end.
QString dayKey(const QDateTime& value);
QString dayKey(const QDate& value);
