#pragma once

// Mall pick-up on the fake back end, for the view model's and the page's tests: the real
// repository and client over loopback (a short time-out), store "88" of tenant "1".

#include "domain/failure_text.h"

#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "data/repositories/tarnel_mall_pickup_repository.h"
#include "presentation/orders/viewmodels/mall_pickup_view_model.h"
#include "support/fake_backend.h"
#include "support/mall_pickup_replies.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <chrono>
#include <memory>

namespace pickup_testing {

using namespace testing_support;
using namespace testing_support::pickup;
using namespace std::chrono_literals;

inline constexpr auto kTimeout = 400ms;

// The back end, its client and a view model over them (disposed at the end); counts the view
// model's notifications.
struct PickupBackend {
    PickupBackend() : client(TarnelClient::create(backend.baseUrl(), kTimeout)) {
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        backend.script(kLookup, {FakeReply::data(orderJson())});
        viewModel = makeViewModel(true);
    }
    ~PickupBackend() {
        if (viewModel) {
            viewModel->dispose();
        }
        spinFor(1ms);
    }

    MallPickupViewModel* makeViewModel(bool canQuery) {
        auto* made = new MallPickupViewModel(canQuery, TarnelMallPickupRepository::create(client), kStore, kTenant,
                                             backend.baseUrl());
        QObject::connect(made, &MallPickupViewModel::changed, made, [this] { ++changes; });
        return made;
    }
    QString code(const QString& orderId = QStringLiteral("9001")) const { return codeFor(backend.baseUrl(), orderId); }

    FakeBackend backend;
    std::shared_ptr<TarnelClient> client;
    QPointer<MallPickupViewModel> viewModel;
    int changes = 0;
};

class MallPickupFixture : public ::testing::Test, protected PickupBackend {};

} // namespace pickup_testing
