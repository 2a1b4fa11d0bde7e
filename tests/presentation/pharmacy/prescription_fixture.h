/*
 * Feeds a view model through the client and repository from a fake server whose JSON replies are
 * built here. headerJson is the common piece of list pages and details, so both agree on store and
 * revision. PrescriptionBackend wires the chain in its constructor with default replies for both
 * paths; a test scripts a path again before the call that should see something else. Tests derive
 * from PrescriptionFixture and reach its members directly.
 */
#pragma once

// The live pharmacy's prescriptions on the fake back end, for the view model's and the
// workbench's tests: the real repository and client over loopback, store "88" of tenant "1",
// and prescriptions built from one good reply.

#include "domain/failure_text.h"

#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_prescription_repository.h"
#include "presentation/pharmacy/viewmodels/prescription_view_model.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <chrono>
#include <memory>

namespace prescription_testing {

using namespace testing_support;
using namespace std::chrono_literals;

inline const QString kPage = QString::fromLatin1(BackendPath::kHisPrescriptionsPage);
inline const QString kDetail = QString::fromLatin1(BackendPath::kHisPrescriptionsDetail);
inline const QString kStore = QStringLiteral("88");
inline const QString kTenant = QStringLiteral("1");

// storeId matches kStore. A header with another store makes the page load fail, so a test of that
// writes its JSON out by hand.
inline Json headerJson(const Json& id = "501", const char* status = "APPROVED") {
    return Json{{"id", id}, {"storeId", "88"}, {"visitId", "7001"}, {"status", status}, {"revision", 2}};
}

inline Json lineJson(const char* name, const char* quantity, const char* stockUnit, const char* perDose,
                     const char* unit, int dosesPerDay, int days, const char* instructions) {
    return Json{{"drug", Json{{"name", name}, {"stockUnit", stockUnit}, {"administrationUnit", unit}}},
                {"stockQuantity", quantity},
                {"administrationUnitsPerDose", perDose},
                {"dosesPerDay", dosesPerDay},
                {"days", days},
                {"instructions", instructions}};
}

// The prescription `id` of a cat with three drug lines.
inline Json detailJson(const Json& id = "501", const char* status = "APPROVED") {
    // TABLET and ML have labels in the workbench, while SACHET is shown as it comes; the last line
    // also has empty instructions.
    return Json{
        {"prescription", headerJson(id, status)},
        {"snapshot",
         Json{{"patientName", "布丁"},
              {"patientSpecies", "CAT"},
              {"weightKg", "4.2"},
              {"allergies", "青霉素类过敏，曾出现皮疹"},
              {"lines", Json::array({lineJson("阿莫西林克拉维酸钾片（速诺）50mg", "1", "盒", "0.5", "TABLET", 2, 7,
                                              "饭后服用，连续七天，不可自行停药"),
                                     lineJson("美洛昔康口服混悬液", "10", "毫升瓶", "0.3", "ML", 1, 3, "随餐喂服"),
                                     lineJson("益生菌粉", "3", "袋", "1", "SACHET", 1, 3, "")})}}}};
}

// The total is given apart from the list, so a page of 20 headers can report 41 and make further
// pages exist.
inline Json pageOf(const Json& list, qint64 total) { return Json{{"list", list}, {"total", total}}; }

// `count` headers from id 501 on, all approved.
inline Json headers(int count, int first = 501) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(headerJson(std::to_string(first + i)));
    }
    return list;
}

// The view model over the real repository on a fake back end; counts its notifications.
struct PrescriptionBackend {
    PrescriptionBackend() : client(TarnelClient::create(backend.baseUrl(), 3s)) {
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        backend.script(kPage, {FakeReply::data(pageOf(headers(3), 3))});
        backend.script(kDetail, {FakeReply::data(detailJson())});
        viewModel = new PrescriptionViewModel(TarnelPrescriptionRepository::create(client), kStore, kTenant,
                                              backend.baseUrl());
        QObject::connect(viewModel, &PrescriptionViewModel::changed, viewModel, [this] { ++changes; });
    }
    // The QPointer is null if the view model is already gone. The short spin lets events posted by
    // the disposal run while the client and server still exist.
    ~PrescriptionBackend() {
        if (viewModel) {
            viewModel->dispose();
        }
        spinFor(1ms);
    }

    // Declared before the client, which is built from its baseUrl(), and so destroyed after it.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client;
    QPointer<PrescriptionViewModel> viewModel;
    int changes = 0;
};

class PrescriptionFixture : public ::testing::Test, protected PrescriptionBackend {};

} // namespace prescription_testing
