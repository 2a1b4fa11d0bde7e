/*
 * Builds the JSON replies and records of a small clinic and joins a real view model to a scripted
 * back end. The same JSON builders serve both sides: wrapped as replies they travel through the
 * client, and passed through the strict reader they become the records a test compares or hands
 * in. The backend struct scripts default replies for options, page and detail before it makes the
 * view model, and a test scripts its own replies before the call that needs them. Loading comes
 * before selecting, and the view model is disposed of while client and back end still exist.
 */
#pragma once

// The clinic's appointments on the fake back end, for the appointment view model's and the
// workbench's tests: the real repository and client over loopback, a clock that stands still at
// 10:00 in China on 2026-03-01, and appointments of that day built from one good reply.

#include "core/foundation/clock.h"
#include "domain/failure_text.h"

#include "data/dto/hospital_record_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_hospital_appointment_repository.h"
#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <chrono>
#include <memory>

namespace hospital_testing {

using namespace testing_support;
using namespace std::chrono_literals;

inline QString path(const char* latin1) { return QString::fromLatin1(latin1); }
inline const QString kPage = path(BackendPath::kHisAppointmentsPage);
inline const QString kDetail = path(BackendPath::kHisAppointmentsDetail);
inline const QString kOptions = path(BackendPath::kHisOptions);
inline const QString kCancel = path(BackendPath::kHisAppointmentsCancel);
inline const QString kCheckIn = path(BackendPath::kHisAppointmentsCheckIn);
inline const QString kLookup = path(BackendPath::kHisTicketLookup);
inline const QString kRedeem = path(BackendPath::kHisTicketRedeem);
inline const QString kVisit = path(BackendPath::kHisAppointmentsVisit);
inline const QString kSummary = path(BackendPath::kHisVisitSummary);
inline const QString kStart = path(BackendPath::kHisVisitStart);
inline const QString kRefresh = path(BackendPath::kRefreshToken);
// The store id has to equal the storeId in appointmentJson, as records are read for this store.
// The day below likewise has to match the fixed clock and the visit's default day.
inline const QString kStore = QStringLiteral("S-1");
inline const QString kToday = QStringLiteral("2026-03-01");

// "yyyy-MM-dd HH:mm" in China.
inline QDateTime chinaTime(const QString& dayAndTime) {
    // In "2026-03-01 10:30" the first ten characters are the day and the time starts at index 11,
    // past the blank. The zone is given explicitly so that the result does not depend on the
    // machine's own.
    return QDateTime(QDate::fromString(dayAndTime.left(10), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(dayAndTime.mid(11), QStringLiteral("HH:mm")), chinaTimeZone());
}

// A CONFIRMED appointment of today, 10:30 to 11:00, with `changes` applied over it.
inline Json appointmentJson(const Json& changes = Json::object()) {
    Json json = Json{{"id", "A-7"},
                     {"storeId", "S-1"},
                     {"petName", "布丁"},
                     {"doctorName", "韩景明"},
                     {"serviceName", "内科门诊"},
                     {"serviceUnit", "次"},
                     {"servicePriceCent", 8000},
                     {"currency", "CNY"},
                     {"amountUnit", "CENT"},
                     {"chiefComplaint", "咳嗽三天，食欲下降"},
                     {"startAt", "2026-03-01 10:30"},
                     {"endAt", "2026-03-01 11:00"},
                     {"status", "CONFIRMED"},
                     {"source", "MINIAPP"},
                     {"paymentMode", "AT_STORE"},
                     {"paymentStatus", "NOT_REQUESTED"},
                     {"version", 3},
                     {"visitId", nullptr},
                     {"closedReason", ""}};
    // Changes replace whole values key by key and can add keys but not remove one; to empty a
    // field, pass null for it.
    for (const auto& [key, value] : changes.items()) {
        json[key] = value;
    }
    return json;
}

inline Json checkedIn(const Json& changes = Json::object()) {
    // Status and visit id change together, since a checked-in appointment points to its visit; V-9
    // is the id visitJson uses. The caller's changes go on last and therefore win over both.
    Json json = appointmentJson({{"status", "CHECKED_IN"}, {"visitId", "V-9"}});
    for (const auto& [key, value] : changes.items()) {
        json[key] = value;
    }
    return json;
}

// Doctor 31 is also the operator in options(), which makes this the operator's own visit. Tests
// compare against version 4: a reply with 5 is newer, one with 4 is not.
inline Json visitJson(const char* status = "WAITING", const char* day = "2026-03-01") {
    return Json{{"id", "V-9"},      {"doctorId", 31},           {"petId", 501},
                {"petName", "布丁"}, {"doctorName", "韩景明"}, {"visitDate", day},
                {"status", status}, {"followUpStatus", "NONE"}, {"version", 4}};
}

inline Json options(bool canManage = true, bool clinical = true) {
    return Json{{"canManage", canManage},
                {"operatorId", 31},
                {"clinical", clinical},
                {"doctors", Json::array({Json{{"id", 31}}})}};
}

inline Json pageOf(const Json& list, qint64 total) { return Json{{"list", list}, {"total", total}}; }

inline HospitalAppointmentRef recordOf(const Json& json) {
    return std::make_shared<const HospitalAppointment>(strictHospitalAppointment(json, kStore));
}

// The view model over the real repository on a fake back end.
struct HospitalBackend {
    // Members are built in the order of their declaration, so the back end already has its address
    // when the client is created. Moving client above backend would break this.
    explicit HospitalBackend(std::chrono::milliseconds timeout = 3s) : client(TarnelClient::create(backend.baseUrl(), timeout)) {
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        client->setOnExpired([this] { ++expired; });
        backend.script(kOptions, {FakeReply::data(options())});
        backend.script(kPage, {FakeReply::data(pageOf(Json::array({appointmentJson()}), 1))});
        backend.script(kDetail, {FakeReply::data(appointmentJson())});
        viewModel = new HospitalAppointmentViewModel(TarnelHospitalAppointmentRepository::create(client), kStore, clock);
        QObject::connect(viewModel, &HospitalAppointmentViewModel::changed, viewModel, [this] {
            ++changes;
            // The changed signal can come again while the same notice stands, so a notice is
            // recorded only if it differs from the last one: A, A, B, A is kept as A, B, A.
            if (viewModel->notice() && (notices.isEmpty() || notices.last() != *viewModel->notice())) {
                notices.append(*viewModel->notice());
            }
        });
    }
    ~HospitalBackend() {
        // The pointer clears itself if the view model is already gone. The short spin afterwards
        // lets queued events run while the members they may use are still alive.
        if (viewModel) {
            viewModel->dispose();
        }
        spinFor(1ms);
    }

    // Loads the list and selects its first appointment (read again from the detail reply).
    void loadAndSelectFirst() {
        runTask(viewModel->load());
        // Stops here on an empty list, before first() would read from it.
        ASSERT_FALSE(viewModel->items().isEmpty());
        runTask(viewModel->select(viewModel->items().first()));
        ASSERT_TRUE(viewModel->selected());
    }

    FakeBackend backend;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(chinaTime(QStringLiteral("2026-03-01 10:00")));
    std::shared_ptr<TarnelClient> client;
    QPointer<HospitalAppointmentViewModel> viewModel;
    int expired = 0;
    int changes = 0;
    QStringList notices;
};

// Protected inheritance opens the back end's members to the tests, and a derived fixture can pass
// a shorter timeout. Each test gets a new instance, so request counts start at zero.
class HospitalFixture : public ::testing::Test, protected HospitalBackend {
protected:
    explicit HospitalFixture(std::chrono::milliseconds timeout = 3s) : HospitalBackend(timeout) {}
};

} // namespace hospital_testing
