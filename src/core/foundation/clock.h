#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <memory>

// Where "now" comes from. Production code takes a Clock so that tests can fix the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The PC's clock, in local time.
    static std::shared_ptr<Clock> system();
};

// A clock that stands still until it is moved; for tests and demos.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now) : now_(std::move(now)) {}
    QDateTime now() const override { return now_; }
    void set(QDateTime now) { now_ = std::move(now); }
    void advanceSeconds(qint64 seconds) { now_ = now_.addSecs(seconds); }
    void advanceMilliseconds(qint64 ms) { now_ = now_.addMSecs(ms); }

private:
    QDateTime now_;
};

// China time (UTC+8), whatever the PC's zone.
inline QTimeZone chinaTimeZone() { return QTimeZone(8 * 3600); }
