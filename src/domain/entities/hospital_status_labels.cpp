/*
 * Turns the status codes of appointments and visits into display labels; the member functions go
 * through the free functions to one shared table search.
 */
#include "domain/entities/hospital_appointment.h"
#include "domain/entities/hospital_queue.h"

#include <QString>

#include <array>
#include <utility>

namespace {
using LabelRow = std::pair<QLatin1String, const char16_t*>;

// The size must equal the number of rows: a spare element would pair an empty code with a null
// text pointer, and an empty status would match it.
constexpr std::array<LabelRow, 6> kAppointmentLabels{{
    {QLatin1String("HOLD"), u"待确认"},
    {QLatin1String("CONFIRMED"), u"待到院"},
    {QLatin1String("CHECKED_IN"), u"已到院"},
    {QLatin1String("CANCELLED"), u"已取消"},
    {QLatin1String("EXPIRED"), u"已过期"},
    {QLatin1String("NO_SHOW"), u"未到院"},
}};

constexpr std::array<LabelRow, 4> kQueueLabels{{
    {QLatin1String("WAITING"), u"候诊中"},
    {QLatin1String("IN_CONSULTATION"), u"接诊中"},
    {QLatin1String("COMPLETED"), u"病历已归档"},
    {QLatin1String("CANCELLED"), u"已取消"},
}};

// Compares exactly, letter case included: "HOLD" gives "待确认", while "hold" falls through to
// "未知状态（hold）", so an unlisted code stays visible to the user.
template <std::size_t N> QString labelFrom(const std::array<LabelRow, N>& table, const QString& status) {
    for (const auto& [code, text] : table) {
        if (status == code) {
            return QString::fromUtf16(text);
        }
    }
    return QStringLiteral("未知状态（") + status + QStringLiteral("）");
}
} // namespace

QString hospitalAppointmentStatusLabel(const QString& status) {
    return labelFrom(kAppointmentLabels, status);
}

QString hospitalQueueStatusLabel(const QString& status) {
    return labelFrom(kQueueLabels, status);
}

QString HospitalAppointment::statusLabel() const {
    return hospitalAppointmentStatusLabel(status);
}

QString HospitalQueueEntry::statusLabel() const {
    return hospitalQueueStatusLabel(status);
}
