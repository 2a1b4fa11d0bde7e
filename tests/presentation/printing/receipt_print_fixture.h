#pragma once

// The receipt print as it runs: the view model over the real platform-order repository on the
// fake back end, and the real print attempt store in a temporary preferences file.

#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_online_attempt_store.h"
#include "data/repositories/preferences_store.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_online_order_repository.h"
#include "presentation/printing/viewmodels/receipt_print_view_model.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace receipt_print_testing {

using namespace std::chrono_literals;
using testing_support::FakeBackend;
using testing_support::FakeReply;
using testing_support::RecordedRequest;

inline QString path(const char* backendPath) { return QString::fromLatin1(backendPath); }
inline const QString kDevices = path(BackendPath::kOnlineDevices);
inline const QString kTemplates = path(BackendPath::kOnlineTemplates);
inline const QString kPrint = path(BackendPath::kOnlinePrint);
inline const QString kSubmit = path(BackendPath::kOnlineTaskSubmit);
inline const QString kRefresh = path(BackendPath::kOnlineTaskRefresh);
inline const QString kTasks = path(BackendPath::kOnlineTasks);
inline const QString kStoreId = QStringLiteral("7");
inline const QString kOrderId = QStringLiteral("1001");

inline Json device(const char* id, const char* name, int width) {
    return Json{{"id", id}, {"name", name}, {"provider", "FEIE"}, {"paperWidth", width}, {"enabled", true},
                {"status", "BOUND"}};
}
inline Json printTemplate(const char* id, const char* name, const char* scene, int width) {
    return Json{{"id", id}, {"name", name}, {"scene", scene}, {"paperWidth", width}, {"enabled", true}};
}
inline Json devices() {
    return Json::array({device("D-80", "前台小票机", 80), device("D-58", "后台 58 小票机", 58)});
}
inline Json templates() {
    return Json::array({printTemplate("T-80", "收银小票 80", "CASHIER", 80), printTemplate("T-58", "收银小票 58", "CASHIER", 58),
                        printTemplate("T-NEW", "新订单 80", "NEW", 80), printTemplate("T-TEST", "试打 80", "TEST", 80)});
}
inline Json task(const char* id, const char* state, const QString& requestKey, const char* description = "已推送到厂商") {
    return Json{{"id", id}, {"state", state}, {"description", description}, {"requestKey", requestKey.toStdString()}};
}
// A print reply: the task of the request that was sent, in `state`.
inline FakeBackend::Handler printAnswer(const char* state, const char* id = "77") {
    return [state, id](const RecordedRequest& request) {
        return FakeReply::data(task(id, state, QString::fromStdString(request.json().at("requestKey").get<std::string>())));
    };
}

// The back end, its client and a view model over them (those it made are disposed at the end).
struct ReceiptPrintBackend {
    ReceiptPrintBackend() {
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        client->setOnExpired([this] { ++expired; });
        backend.script(kDevices, {FakeReply::data(devices())});
        backend.script(kTemplates, {FakeReply::data(templates())});
        vm = make();
    }
    ~ReceiptPrintBackend() {
        for (const QPointer<ReceiptPrintViewModel>& made : made_) {
            if (made) {
                made->dispose();
                delete made.data();
            }
        }
    }

    // A view model with a store of its own on `folderPath` (this fixture's folder by default),
    // as the composition root makes one after each store selection or restart.
    ReceiptPrintViewModel* make(QString folderPath = {}, std::shared_ptr<TarnelClient> over = nullptr) {
        auto preferences = std::make_shared<PreferencesStore>(folderPath.isEmpty() ? folder.path() : folderPath);
        store = std::make_shared<PreferencesOnlineAttemptStore>(
            preferences, PreferencesOnlineAttemptStore::scopeFor(backend.baseUrl(), QStringLiteral("1"),
                                                                 QStringLiteral("42")));
        auto* made = new ReceiptPrintViewModel(store, TarnelOnlineOrderRepository::create(over ? over : client), kStoreId);
        made_.append(made);
        return made;
    }

    // The stored request of the order and scene, read straight from the file.
    QString storedValue(const QString& orderId = kOrderId, const QString& scene = PrintScene::kCashier) const {
        QSettings settings(QDir(folder.path()).filePath(PreferencesStore::kFileName), QSettings::IniFormat);
        return settings
            .value(PreferencesStore::storedKey(PreferencesOnlineAttemptStore::keyFor(store->scope(), kStoreId, orderId, scene)))
            .toString();
    }

    std::optional<OnlinePrintAttempt> stored(const QString& orderId = kOrderId,
                                             const QString& scene = PrintScene::kCashier) {
        return testing_support::runTask(store->load(kStoreId, orderId, scene));
    }

    QTemporaryDir folder;
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 2s);
    std::shared_ptr<PreferencesOnlineAttemptStore> store;
    ReceiptPrintViewModel* vm = nullptr;
    int expired = 0;

private:
    QList<QPointer<ReceiptPrintViewModel>> made_;
};

class ReceiptPrintFixture : public ::testing::Test, protected ReceiptPrintBackend {};

} // namespace receipt_print_testing
