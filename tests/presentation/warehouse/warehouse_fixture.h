/*
 * Wires a fake back end, client, repository and view model together as members of one struct, so a
 * test scripts JSON replies by path and then reads the view model's state. The constructor scripts
 * a catalog and a workspace; a document reply has to be scripted before a document is opened, as
 * openWith does. A test changes a default by scripting the same path again before the request that
 * reads it.
 */
#pragma once

// The warehouse view model over the real repository and client, talking to the fake back end.

#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_warehouse_repository.h"
#include "data/warehouse/warehouse_json.h"
#include "presentation/warehouse/viewmodels/warehouse_view_model.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <chrono>

namespace warehouse_test {

using namespace std::chrono_literals;
using namespace testing_support;
using namespace warehouse_json;

inline const QString kCatalog = QString::fromLatin1(BackendPath::kWarehouseCatalog);
inline const QString kWorkspace = QString::fromLatin1(BackendPath::kWarehouseWorkspace);
inline const QString kDocument = QString::fromLatin1(BackendPath::kWarehouseDocument);
inline const QString kAction = QString::fromLatin1(BackendPath::kWarehouseAction);
inline const QString kApproval = QString::fromLatin1(BackendPath::kWarehouseApproval);

// The scan that matches warehouse_json::line().
inline WarehouseScan goodScan(const char* lineId = "L-1", const char* bin = "A-01-02-03",
                              const char* quantity = "12") {
    return WarehouseScan{lineId, bin, "501", "6901234567890", "B20260301", quantity};
}

// The back end, its client and the view model over them (disposed at the end).
struct WarehouseBackend {
    WarehouseBackend() {
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        // The first source counts up from micros, so its first value is 1700000000000001 and no
        // two are equal; the second gives 7 each time. The lambda holds this, so the struct must
        // not be copied or moved while the view model lives.
        vm->setKeySources([this] { return ++micros; }, [] { return quint32(7); });
        backend.script(kCatalog, {FakeReply::data(catalog())});
        backend.script(kWorkspace, {FakeReply::data(workspace())});
    }
    ~WarehouseBackend() {
        // A view model deleted elsewhere leaves the QPointer null and is skipped. Otherwise it
        // goes here, before the repository, client and back end members it works over.
        if (vm) {
            vm->dispose();
            delete vm.data();
        }
    }

    // The catalog, warehouse W-1 and the document `data` opened.
    void openWith(Json data) {
        backend.script(kDocument, {FakeReply::data(std::move(data))});
        runTask(vm->initialize());
        runTask(vm->selectWarehouse(QStringLiteral("W-1")));
        runTask(vm->open(QStringLiteral("D-1")));
        // A failed ASSERT leaves openWith but not the test that called it.
        ASSERT_TRUE(vm->detail());
    }

    // Members are initialised in this order: the client needs the back end's address, the
    // repository the client, and the view model the repository. Keep the order when adding a
    // member.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 2s);
    std::shared_ptr<TarnelWarehouseRepository> repository = TarnelWarehouseRepository::create(client);
    QPointer<WarehouseViewModel> vm = new WarehouseViewModel(repository);
    qint64 micros = 1700000000000000;
};

// GoogleTest builds a new fixture object for each test, so scripted replies and recorded requests
// do not carry over.
class WarehouseFixture : public ::testing::Test, protected WarehouseBackend {};

} // namespace warehouse_test
