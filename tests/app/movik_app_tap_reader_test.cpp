// The composition root's tap reader: one for the whole run, made with the application state.

#include "app/app_fixture.h"

#include "data/devices/alipay_tap_channel.h"
#include "data/devices/alipay_tap_texts.h"
#include "domain/devices/alipay_tap_reader.h"
#include "vellum/messenger.h"

using namespace app_testing;
using testing_support::failureOf;

TEST_F(MovikAppTest, MakesTheOneTapReaderOfTheRunWhenMadeAndKeepsItThroughSessions) {
    start();
    const std::shared_ptr<AlipayTapReader> reader = state().tapReader();
    ASSERT_NE(reader, nullptr);
    // Without the engine's messenger every call reads as not implemented.
    EXPECT_EQ(failureOf(reader->readCode(1, QStringLiteral("T1"))).message(), kTapNoAdapterText);

    signIn({QStringLiteral("*:*:*")}, 1);
    EXPECT_EQ(state().tapReader(), reader);
    state().logout();
    settle();
    EXPECT_EQ(state().tapReader(), reader);
}

TEST_F(MovikAppTest, TheTapReaderCallsTheHostOverTheEnginesMessenger) {
    // A messenger whose host has no bridge: the call reaches it and is answered as not
    // implemented; one whose host answers with an error shows the service text.
    Messenger messenger;
    MethodChannel(&messenger, kAlipayTapChannelName.toStdString())
        .setMethodCallHandler([](const MethodCall&, std::unique_ptr<MethodResult> result) {
            result->error("sdk_unavailable", "Install the matching BPaaS SDK");
        });
    MovikAppServices withMessenger = services();
    withMessenger.messenger = &messenger;
    app = std::make_unique<MovikApp>(AppConfig{backend.baseUrl()}, std::move(withMessenger));
    EXPECT_EQ(failureOf(state().tapReader()->readCode(1, QStringLiteral("T1"))).message(), kTapServiceUnavailableText);
}
