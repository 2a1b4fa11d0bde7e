/*
 * Supplies the PC's clock as one shared, stateless instance, created on the first call to
 * system().
 */
#include "core/foundation/clock.h"

namespace {
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
} // namespace

std::shared_ptr<Clock> Clock::system() {
    static const std::shared_ptr<Clock> instance = std::make_shared<SystemClock>();
    return instance;
}
