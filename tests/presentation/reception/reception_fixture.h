#pragma once

// The reception module's tests: the outpatient queue and the stand-by appointment list over a
// scripted live store, with the clinic's appointment view model on the real repository over the
// fake back end; the experience front desk on the demo shop. Everything stands on 2026-03-01.

#include "hospital_fixture.h"
#include "presentation/management/management_fixture.h"

#include "data/dto/hospital_record_json.h"
#include "presentation/reception/views/hospital_appointments_view.h"
#include "presentation/reception/views/hospital_queue_view.h"
#include "presentation/reception/views/reception_page.h"

#include <QPointer>

#include <chrono>
#include <memory>

namespace reception_testing {

using namespace hospital_testing;
using management_testing::click;
using management_testing::PageTest;
using management_testing::shownText;
using management_testing::textsOf;
using shell_testing::ShellWindow;

// A queue entry of the fake back end's visit summary, with `changes` applied over it.
inline HospitalQueueEntry entryOf(const Json& changes = Json::object()) {
    Json json = visitJson();
    for (const auto& [key, value] : changes.items()) {
        json[key] = value;
    }
    return hospitalQueueEntry(json);
}

class ReceptionTest : public PageTest {
protected:
    ReceptionTest() : client(TarnelClient::create(backend.baseUrl(), std::chrono::milliseconds(1000))) {
        clock->set(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        backend.script(kOptions, {FakeReply::data(options())});
        backend.script(kPage, {FakeReply::data(pageOf(Json::array({appointmentJson()}), 1))});
        hospital = new HospitalAppointmentViewModel(TarnelHospitalAppointmentRepository::create(client), kStore, clock);
    }
    void TearDown() override {
        PageTest::TearDown();
        if (hospital) {
            hospital->dispose();
        }
        spinFor(std::chrono::milliseconds(1));
    }

    // A live store whose snapshot holds `queue`, the counts and the total.
    StoreViewModel* liveQueue(QList<HospitalQueueEntry> queue, InsertionOrderedMap<qint64> counts = {},
                              std::optional<qint64> total = std::nullopt) {
        auto data = std::make_shared<StoreSnapshot>();
        data->queue = std::move(queue);
        data->visitCounts = std::move(counts);
        data->visitTotal = total;
        return liveStoreWith(data);
    }

    // The next snapshot the scripted shop yields, built like liveQueue's.
    void nextQueue(QList<HospitalQueueEntry> queue) {
        auto data = std::make_shared<StoreSnapshot>(*shop->next);
        data->queue = std::move(queue);
        shop->next = data;
    }

    HospitalQueueView* showQueue(StoreViewModel* store, HospitalAppointmentViewModel* vm, QSize size = {1440, 900}) {
        return show<HospitalQueueView>([store, vm] { return new HospitalQueueView(store, vm); }, size);
    }

    template <typename T = QWidget>
    T* part(const QString& name) const {
        return pageWindow->part<T>(name);
    }
    bool shown(const QString& name) const {
        const QWidget* widget = part(name);
        return widget && widget->isVisibleTo(pageWindow->page);
    }

    FakeBackend backend;
    std::shared_ptr<TarnelClient> client;
    QPointer<HospitalAppointmentViewModel> hospital;
};

} // namespace reception_testing
