/*
 * Runs the Alipay tap reader against a scripted channel and compares the calls it sends, their
 * order and the outcome of the read. The first tests take the smaller pieces alone: building the
 * cashier request, getting a pay code out of an answer, and matching the settings. The rest drive
 * whole reads through a fixture, where a read goes through "initialize", "cashier" and "stop" and
 * a test varies a step by queueing an answer, a refusal or silence for it. Answers are queued
 * before the read that needs them, and the event loop has to run for them to arrive.
 */
#include "data/devices/tap_host_fixture.h"

#include "data/devices/alipay_tap_protocol.h"
#include "data/devices/alipay_tap_texts.h"
#include "domain/failure_text.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace tap_reader_testing;
using testing_support::failureOf;
using testing_support::runTask;
using testing_support::spinUntil;
using Kind = AlipayTapAnswer::Kind;

namespace {

class TapReaderTest : public ::testing::Test {
protected:
    // Hands over whatever `host` points to at the time of the call, so a test that swaps hosts
    // must assign `host` first and build its reader afterwards.
    std::shared_ptr<WindowsAlipayTapReader> makeReader(QMap<QString, QString> environment = configuredEnvironment(),
                                                       AlipayTapTimeouts timeouts = {}) {
        return std::make_shared<WindowsAlipayTapReader>(std::move(environment), host, &paymentChannelForCode, timeouts);
    }
    // Queues one good answer for the next "cashier" call on the current `host`. The trade number
    // has to equal the one given to readCode, since a code for another trade number is refused.
    // Without this the host leaves "cashier" waiting, as it has no default answer for it.
    void scriptPayment(const QString& tradeNo = QStringLiteral("T1")) {
        host->script(QStringLiteral("cashier"), {AlipayTapAnswer::map(1000, cashierResult(tradeNo, kAlipayCode))});
    }

    // Must stay declared above `reader`: members are initialised in declaration order, and
    // makeReader() already passes `host` on.
    std::shared_ptr<ScriptedTapHost> host = std::make_shared<ScriptedTapHost>();
    std::shared_ptr<WindowsAlipayTapReader> reader = makeReader();
};

// Compared as text with the request sent, so the order of the keys and the spacing count as well
// as the values.
const QString kStopJson =
    QStringLiteral(R"({"page":"cashier","operateType":"pop","bpaasExecutor":"nfc","__bpaas_ipc_timeout__":5000})");

} // namespace

TEST(AlipayTapRequest, WritesTheCashierRequestOrRefusesTheAmountOrTradeNumber) {
    // The amount goes in as cents and comes out as a decimal text, 1 becoming "0.01". "params" is
    // itself JSON held in a string, which is why its quotes are escaped once more.
    EXPECT_EQ(alipayTapRequest(1, QStringLiteral("T-1_a")),
              QStringLiteral(R"({"page":"cashier","operateType":"show","bpaasExecutor":"nfc","__bpaas_ipc_timeout__":60000,)"
                             R"("params":"{\"amount\":\"0.01\",\"tradeNo\":\"T-1_a\",\"cashierType\":\"cashier\",\"enableSendHid\":false}"})"));
    // These pin the two decimals: 100 keeps its zeros as "1.00", and 10 needs both the leading and
    // the trailing zero, "0.10". The backslashes in the raw literal are part of the text searched
    // for.
    for (const auto& [cents, amount] : std::vector<std::pair<qint64, QString>>{
             {100, QStringLiteral("1.00")}, {12345, QStringLiteral("123.45")}, {10, QStringLiteral("0.10")}}) {
        EXPECT_TRUE(alipayTapRequest(cents, QStringLiteral("T1")).contains(QStringLiteral(R"(\"amount\":\"%1\")").arg(amount)))
            << cents;
    }
    // 64 characters is the longest trade number accepted; the same text with one more "a" is
    // refused below.
    const QString longest(64, QLatin1Char('a'));
    EXPECT_TRUE(failureText([&] { alipayTapRequest(1, longest); }).isEmpty());
    // The trailing newline matters because a pattern ending in "$" can still match before it, and
    // the Chinese text because a Unicode letter test would let it through.
    for (const auto& [cents, tradeNo] : std::vector<std::pair<qint64, QString>>{
             {0, QStringLiteral("T1")}, {-100, QStringLiteral("T1")}, {1, longest + QLatin1Char('a')},
             {1, QStringLiteral("T 1")}, {1, QStringLiteral("T.1")}, {1, QString()}, {1, QStringLiteral("T1\n")},
             {1, QStringLiteral("订单1")}}) {
        EXPECT_EQ(failureText([&] { alipayTapRequest(cents, tradeNo); }), kTapRequestInvalidText) << tradeNo.toStdString();
    }
}

TEST(AlipayTapCode, ReadsOnlyAnAlipayCodeForTheTradeNumberSent) {
    const QString tradeNo = QStringLiteral("T1");
    // Blanks around the code inside extInfo are trimmed, so the result equals the bare code.
    EXPECT_EQ(alipayTapCode(AlipayTapAnswer::map(1000, cashierResult(tradeNo, QStringLiteral(" ") + kAlipayCode + QStringLiteral(" "))),
                            tradeNo),
              kAlipayCode);
    // The outer code may be 0 as well as 1000. The inner code is stricter: the table below has 0
    // refused there.
    EXPECT_EQ(alipayTapCode(AlipayTapAnswer::map(0, cashierResult(tradeNo, kAlipayCode)), tradeNo),
              kAlipayCode);

    // The longest text that is read, padded with blanks inside the JSON; one more is refused.
    QString longest = cashierResult(tradeNo, kAlipayCode);
    // Position 1 is just after the opening brace, where JSON ignores blanks, so the text grows to
    // exactly the limit without changing its meaning.
    longest.insert(1, QString(kAlipayTapMaxResultLength - longest.size(), QLatin1Char(' ')));
    ASSERT_EQ(longest.size(), kAlipayTapMaxResultLength);
    EXPECT_EQ(alipayTapCode(AlipayTapAnswer::map(1000, longest), tradeNo), kAlipayCode);
    // Still valid JSON with a good code in it, so its length is the one thing it can be refused
    // for.
    const QString tooLong = QLatin1Char(' ') + longest;

    // `name` is printed when a case fails; `text` is the exact failure message expected.
    struct Case {
        const char* name;
        AlipayTapAnswer answer;
        QString text;
    };
    const QString invalid = kTapAnswerInvalidText;
    // The answers that carry full JSON differ from a good one in a single respect, so a dropped
    // check shows up under its own name. A WeChat code counts as an invalid answer, whereas text
    // that is no pay code at all gets the message asking for a WeChat or Alipay code.
    const std::vector<Case> cases = {
        {"outer code 7", AlipayTapAnswer::map(7, cashierResult(tradeNo, kAlipayCode)), invalid},
        {"no outer code", AlipayTapAnswer::map(std::nullopt, cashierResult(tradeNo, kAlipayCode)), invalid},
        {"not a map", AlipayTapAnswer::of(Kind::value), invalid},
        {"no result text", AlipayTapAnswer::map(1000, std::nullopt), invalid},
        {"65,537 characters", AlipayTapAnswer::map(1000, tooLong), invalid},
        {"not JSON", AlipayTapAnswer::map(1000, QStringLiteral("{\"success\":true")), invalid},
        {"a JSON list", AlipayTapAnswer::map(1000, QStringLiteral("[]")), invalid},
        {"success false",
         AlipayTapAnswer::map(1000, cashierResult(tradeNo, kAlipayCode).replace(QStringLiteral("true"), QStringLiteral("false"))),
         invalid},
        {"inner code 0", AlipayTapAnswer::map(1000, cashierResult(tradeNo, kAlipayCode, QStringLiteral("0"))), invalid},
        {"inner code as text", AlipayTapAnswer::map(1000, cashierResult(tradeNo, kAlipayCode, QStringLiteral("\"1000\""))), invalid},
        {"extInfo not JSON",
         AlipayTapAnswer::map(1000, QStringLiteral(R"({"success":true,"result":{"code":1000,"extInfo":"{tradeNo"}})")), invalid},
        {"extInfo an object",
         AlipayTapAnswer::map(1000, QStringLiteral(R"({"success":true,"result":{"code":1000,"extInfo":{"tradeNo":"T1","barCode":"2888123456789012"}}})")),
         invalid},
        {"another trade number", AlipayTapAnswer::map(1000, cashierResult(QStringLiteral("T2"), kAlipayCode)), invalid},
        {"a WeChat code", AlipayTapAnswer::map(1000, cashierResult(tradeNo, kWeChatCode)), invalid},
        {"no pay code at all", AlipayTapAnswer::map(1000, cashierResult(tradeNo, QStringLiteral("hello"))),
         QStringLiteral("请扫描微信或支付宝付款码。")},
    };
    for (const Case& tested : cases) {
        EXPECT_EQ(failureText([&] { alipayTapCode(tested.answer, tradeNo); }), tested.text) << tested.name;
    }
}

TEST(AlipayTapConfiguration, CopiesItsVariablesAndMatchesServerStoreAndTenantExactly) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("MOVIK_ALIPAY_TAP_APP_ID"), QStringLiteral("app"));
    // The prefix is matched with its case, so this one is left out of the copy, as is PATH.
    environment.insert(QStringLiteral("movik_alipay_tap_SIGN"), QStringLiteral("lower case"));
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/bin"));
    const QMap<QString, QString> copied = alipayTapEnvironment(environment);
    EXPECT_EQ(copied, (QMap<QString, QString>{{QStringLiteral("MOVIK_ALIPAY_TAP_APP_ID"), QStringLiteral("app")}}));

    const auto host = std::make_shared<ScriptedTapHost>();
    const WindowsAlipayTapReader reader(configuredEnvironment(), host);
    EXPECT_EQ(reader.platform(), AlipayTapPlatform::windows);
    const QString server = QStringLiteral("https://api.example.cn/admin-api");
    // The arguments are server, store, tenant, and the fixture's settings hold store 11 and tenant
    // 7. The swapped pair below catches the two being mixed up.
    EXPECT_TRUE(reader.configuredFor(server, QStringLiteral("11"), QStringLiteral("7")));
    // The comparison is plain text: a trailing slash here, or a trailing blank after the store
    // below, is enough to make it fail.
    EXPECT_FALSE(reader.configuredFor(server + QLatin1Char('/'), QStringLiteral("11"), QStringLiteral("7")));
    EXPECT_FALSE(reader.configuredFor(server, QStringLiteral("7"), QStringLiteral("11")));
    EXPECT_FALSE(reader.configuredFor(server, QStringLiteral("11 "), QStringLiteral("7")));
    // Server, store and tenant still match in these rounds, so the answer turns on the one
    // variable removed.
    for (const char* required : {"APP_ID", "APP_VERSION", "SIGN"}) {
        QMap<QString, QString> missing = configuredEnvironment();
        missing.remove(kAlipayTapEnvironmentPrefix + QLatin1String(required));
        const WindowsAlipayTapReader unconfigured(missing, host);
        EXPECT_FALSE(unconfigured.configuredFor(server, QStringLiteral("11"), QStringLiteral("7"))) << required;
    }
}

TEST_F(TapReaderTest, AReadInitialisesOnceThenSendsCashierAndOneStop) {
    scriptPayment(QStringLiteral("T1"));
    EXPECT_EQ(runTask(reader->readCode(1, QStringLiteral("T1"))), std::optional<QString>(kAlipayCode));
    // "stop" follows a successful read too, not just a failed or cancelled one.
    EXPECT_EQ(host->methods(), (QStringList{"initialize", "cashier", "stop"}));
    EXPECT_FALSE(reader->isBusy());

    // The arguments are an ordered list of pairs, so their order is checked too. The sign in the
    // settings is sig"n; its quote must arrive escaped for requestJson to stay valid JSON.
    const AlipayTapArguments initialize{{"dllPath", kAlipayTapDefaultDllPath},
                                        {"appId", "app-9"},
                                        {"appVersion", "3.2.1"},
                                        {"requestJson", R"({"bpaasSign":"sig\"n","encode_sys_ansi":0})"}};
    EXPECT_EQ(host->calls[0].arguments, initialize);
    EXPECT_EQ(host->calls[1].arguments,
              (AlipayTapArguments{{"appId", "app-9"}, {"requestJson", alipayTapRequest(1, QStringLiteral("T1"))}}));
    EXPECT_EQ(host->calls[2].arguments, (AlipayTapArguments{{"appId", "app-9"}, {"requestJson", kStopJson}}));
    // The sign went with "initialize" and is not kept, yet the reader stays configured.
    EXPECT_TRUE(reader->setting(QStringLiteral("SIGN")).isEmpty());
    EXPECT_TRUE(reader->configuredFor(QStringLiteral("https://api.example.cn/admin-api"), QStringLiteral("11"), QStringLiteral("7")));

    // The second read of the run: no further "initialize".
    scriptPayment(QStringLiteral("T2"));
    EXPECT_EQ(runTask(reader->readCode(250, QStringLiteral("T2"))), std::optional<QString>(kAlipayCode));
    EXPECT_EQ(host->methods(), (QStringList{"initialize", "cashier", "stop", "cashier", "stop"}));

    // An invalid request sends nothing and leaves the reader idle.
    EXPECT_EQ(failureOf(reader->readCode(0, QStringLiteral("T3"))).message(), kTapRequestInvalidText);
    // Still the five calls of the two reads before: the amount of 0 is refused ahead of any call,
    // "stop" included.
    EXPECT_EQ(host->calls.size(), 5u);
    EXPECT_FALSE(reader->isBusy());

    // A DLL_PATH of its own replaces the default.
    auto custom = configuredEnvironment();
    custom.insert(QStringLiteral("MOVIK_ALIPAY_TAP_DLL_PATH"), QStringLiteral("D:\\sdk\\bpaas.dll"));
    auto otherHost = std::make_shared<ScriptedTapHost>();
    // scriptPayment() and makeReader() both work on the member `host`, so it has to be replaced
    // before either is called.
    host = otherHost;
    scriptPayment();
    // The temporary pointer to the reader lives until the end of the full expression, and so until
    // runTask has finished the read.
    runTask(makeReader(custom)->readCode(1, QStringLiteral("T1")));
    EXPECT_EQ(otherHost->calls[0].arguments[0], (QPair<QString, QString>{"dllPath", "D:\\sdk\\bpaas.dll"}));
}

TEST_F(TapReaderTest, AFailedInitialisationFailsEveryReadOfTheRunYetEachStillStops) {
    // An answer without a value is a failure for "initialize", though for "stop" it is the normal
    // confirmation.
    host->script(QStringLiteral("initialize"), {AlipayTapAnswer::of(Kind::noValue)});
    EXPECT_EQ(failureOf(reader->readCode(1, QStringLiteral("T1"))).message(), kTapInitializeFailedText);
    EXPECT_EQ(failureOf(reader->readCode(1, QStringLiteral("T1"))).message(), kTapInitializeFailedText);
    // The second read sends "stop" alone: the failed initialisation is remembered and not tried
    // again.
    EXPECT_EQ(host->methods(), (QStringList{"initialize", "stop", "stop"}));
    // Both stops were confirmed, so a failed initialisation by itself does not make the reader
    // stuck.
    EXPECT_FALSE(reader->isStuck());

    // Code 2000 and an answer that is not a map are refused alike. Each gets a new host and
    // reader, because a reader holds on to its first initialisation result.
    for (const AlipayTapAnswer& refused : {AlipayTapAnswer::map(2000, QString()), AlipayTapAnswer::of(Kind::value)}) {
        auto otherHost = std::make_shared<ScriptedTapHost>();
        otherHost->script(QStringLiteral("initialize"), {refused});
        host = otherHost;
        EXPECT_EQ(failureOf(makeReader()->readCode(1, QStringLiteral("T1"))).message(), kTapInitializeFailedText);
    }
}

TEST_F(TapReaderTest, ChannelFailuresBecomeTheReadersTexts) {
    // No handler in the host: not implemented, also without any channel at all.
    host->script(QStringLiteral("initialize"), {AlipayTapAnswer::of(Kind::notImplemented)});
    // Confirms the stop, so the text checked next comes from "initialize" alone.
    host->script(QStringLiteral("stop"), {AlipayTapAnswer::of(Kind::noValue)});
    EXPECT_EQ(failureOf(reader->readCode(1, QStringLiteral("T1"))).message(), kTapNoAdapterText);
    const auto unplugged = std::make_shared<WindowsAlipayTapReader>(configuredEnvironment(), nullptr);
    // Its stop is not implemented either, so the read ends stuck with that text.
    EXPECT_EQ(failureOf(unplugged->readCode(1, QStringLiteral("T1"))).message(), kTapNoAdapterText);
    EXPECT_TRUE(unplugged->isStuck());

    // An error answer to "cashier".
    auto otherHost = std::make_shared<ScriptedTapHost>();
    // An error answer has its own text, distinct from that of a method nobody implements, and the
    // read still ends with "stop".
    otherHost->script(QStringLiteral("cashier"), {AlipayTapAnswer::of(Kind::error)});
    host = otherHost;
    EXPECT_EQ(failureOf(makeReader()->readCode(1, QStringLiteral("T1"))).message(), kTapServiceUnavailableText);
    EXPECT_EQ(otherHost->methods(), (QStringList{"initialize", "cashier", "stop"}));
}

TEST_F(TapReaderTest, ACallWithoutAnAnswerTimesOutAndItsLateAnswerIsDropped) {
    AlipayTapTimeouts shortTimeouts;
    // Shortens the wait for the read alone; the other time-outs keep their defaults, so the 60 ms
    // cannot fail another step first.
    shortTimeouts.read = std::chrono::milliseconds(60);
    auto patient = makeReader(configuredEnvironment(), shortTimeouts);
    // The cashier call is never answered in time.
    EXPECT_EQ(failureOf(patient->readCode(1, QStringLiteral("T1"))).message(), kTapTimeoutText);
    EXPECT_EQ(host->methods(), (QStringList{"initialize", "cashier", "stop"}));
    EXPECT_FALSE(patient->isStuck());

    // A late answer to that cashier call changes nothing; the next read works.
    host->calls[1].reply(AlipayTapAnswer::map(1000, cashierResult(QStringLiteral("T1"), kAlipayCode)));
    // The late reply above held a valid code for T1. Had it leaked into this read, the trade
    // number would not match T2. The payment is queued first because this reader also gives up
    // after 60 ms.
    scriptPayment(QStringLiteral("T2"));
    EXPECT_EQ(runTask(patient->readCode(1, QStringLiteral("T2"))), std::optional<QString>(kAlipayCode));

    // A stop that is not answered in time leaves the reader stuck.
    AlipayTapTimeouts shortStop;
    shortStop.stop = std::chrono::milliseconds(60);
    auto otherHost = std::make_shared<ScriptedTapHost>();
    // An explicit nullopt is needed here: with an empty queue the host would confirm "stop" by
    // itself.
    otherHost->script(QStringLiteral("stop"), {std::nullopt});
    host = otherHost;
    scriptPayment();
    auto stuck = makeReader(configuredEnvironment(), shortStop);
    // The cashier did deliver a good code, so this time-out is that of "stop", and it outweighs
    // the code.
    EXPECT_EQ(failureOf(stuck->readCode(1, QStringLiteral("T1"))).message(), kTapTimeoutText);
    EXPECT_TRUE(stuck->isStuck());
}

TEST_F(TapReaderTest, AnUnconfirmedStopFailsTheReadAndEveryReadAfterIt) {
    scriptPayment();
    // "stop" counts as confirmed when it is answered with no value; a map with code 2000 is not a
    // confirmation.
    host->script(QStringLiteral("stop"), {AlipayTapAnswer::map(2000, QString())});
    // A valid pay code had been read, yet the stop's failure is the outcome.
    EXPECT_EQ(failureOf(reader->readCode(1, QStringLiteral("T1"))).message(), kTapStopUnconfirmedText);
    EXPECT_TRUE(reader->isStuck());
    EXPECT_FALSE(reader->isBusy());

    // A stuck reader refuses straight away, with a text of its own and without touching the
    // channel, as the unchanged list of calls shows.
    EXPECT_EQ(failureOf(reader->readCode(1, QStringLiteral("T2"))).message(), kTapNotStoppedText);
    EXPECT_EQ(host->methods(), (QStringList{"initialize", "cashier", "stop"}));
}

TEST_F(TapReaderTest, CancellingWhileTheCashierWaitsEndsTheReadWithNothingAndOneStop) {
    QCoro::Task<std::optional<QString>> read = reader->readCode(1, QStringLiteral("T1"));
    // "initialize" is answered through the event loop, so the loop has to turn before "cashier"
    // goes out. Cancelling earlier would test a different path.
    ASSERT_TRUE(spinUntil([&] { return host->waiting(QStringLiteral("cashier")).has_value(); }));

    // A second read meanwhile is refused and does not disturb the first.
    EXPECT_EQ(failureOf(reader->readCode(1, QStringLiteral("T9"))).message(), kTapNotStoppedText);

    // Two cancels overlap on purpose: both must finish, yet they share a single "stop".
    QCoro::Task<> firstCancel = reader->cancel();
    QCoro::Task<> secondCancel = reader->cancel();
    runTask(std::move(firstCancel));
    runTask(std::move(secondCancel));
    // A cancelled read ends with an empty optional, not with a failure. The host answers the
    // waiting "cashier" with no value when "stop" arrives, as the bridge does.
    EXPECT_EQ(runTask(std::move(read)), std::nullopt);
    EXPECT_EQ(host->methods(), (QStringList{"initialize", "cashier", "stop"}));
    EXPECT_FALSE(reader->isBusy());

    // Cancelling with no read running sends nothing.
    runTask(reader->cancel());
    EXPECT_EQ(host->calls.size(), 3u);
}

TEST_F(TapReaderTest, CancellingDuringInitialisationStopsAtOnceAndWaitsForItsOutcome) {
    struct Case {
        const char* name;
        AlipayTapAnswer initialized;
        std::optional<QString> failure;
    };
    // Code 0 counts as initialised just as 1000 does, while 9 is a refusal. A cancelled read
    // returns nothing in the first case but still reports the failed initialisation in the second.
    for (const Case& tested : {Case{"initialised", AlipayTapAnswer::map(0, QString()), std::nullopt},
                               Case{"refused", AlipayTapAnswer::map(9, QString()), kTapInitializeFailedText}}) {
        host = std::make_shared<ScriptedTapHost>();
        // Overrides the host's default answer, which would complete the initialisation before the
        // test could cancel.
        host->script(QStringLiteral("initialize"), {std::nullopt});
        reader = makeReader();
        QCoro::Task<std::optional<QString>> read = reader->readCode(1, QStringLiteral("T1"));
        ASSERT_TRUE(spinUntil([&] { return host->waiting(QStringLiteral("initialize")).has_value(); }));

        QCoro::Task<> cancelled = reader->cancel();
        // "initialize" is still unanswered here, so this proves that "stop" does not wait for it.
        ASSERT_TRUE(spinUntil([&] { return host->methods().contains(QStringLiteral("stop")); })) << tested.name;
        // The index is still there to be read: a "stop" makes the host answer waiting "cashier"
        // calls but leaves "initialize" open.
        host->answer(*host->waiting(QStringLiteral("initialize")), tested.initialized);
        runTask(std::move(cancelled));
        if (tested.failure) {
            EXPECT_EQ(failureOf(std::move(read)).message(), *tested.failure) << tested.name;
        } else {
            EXPECT_EQ(runTask(std::move(read)), std::nullopt) << tested.name;
        }
        // No "cashier" goes out after the cancel, even when the initialisation succeeds late.
        EXPECT_EQ(host->methods(), (QStringList{"initialize", "stop"})) << tested.name;
    }
}
