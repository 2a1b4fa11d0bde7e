/*
 * Pins the requests and the reading rules of the cloud printer repository: listing printers and
 * templates, asking for a status, binding a printer and saving its settings. A fake backend hands
 * out scripted replies per path and records what arrives, so a test can compare both the typed
 * result and the exact body or query. Replies are built from one complete printer that the helpers
 * alter or strip. Reads and writes are told apart by what follows an expired login or a lost
 * connection, where the number of recorded requests shows whether a call was repeated.
 */
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "data/repositories/tarnel_cloud_printer_repository.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

QString path(const char* backendPath) {
    return QString::fromLatin1(backendPath);
}
const QString kDevices = path(BackendPath::kOnlineDevices);
const QString kTemplates = path(BackendPath::kOnlineTemplates);
const QString kStatus = path(BackendPath::kOnlineDeviceStatus);
const QString kBind = path(BackendPath::kOnlineDeviceBind);
const QString kSettings = path(BackendPath::kOnlineDeviceSettings);

// A complete printer that passes the checks. It mixes the forms an id may take on purpose: the
// store id is a number, one template id is text, one a number and one null. The id is Json so that
// a test can pass a number such as 88.
Json printer(Json id = "P-1") {
    return Json{{"id", std::move(id)},
                {"storeId", 7},
                {"sn", "000918510"},
                {"name", "前台 80"},
                {"status", "BOUND"},
                {"provider", "FEIE"},
                {"enabled", true},
                {"autoNew", true},
                {"autoCancel", false},
                {"allowBasicLayout", true},
                {"autoCashier", false},
                {"copies", 2},
                {"paperWidth", 80},
                {"version", 5},
                {"newTemplateId", "T-1"},
                {"cancelTemplateId", 12},
                {"cashierTemplateId", nullptr}};
}
// Sets a key at the top level of a copy, so calls can be nested to change several fields. Passing
// nullptr leaves the key in place with a null value.
Json with(Json object, const char* key, Json value) {
    object[key] = std::move(value);
    return object;
}
// Drops the key altogether, which the reader may treat differently from a wrong value.
Json without(Json object, const char* key) {
    object.erase(key);
    return object;
}

class CloudPrinterRepositoryTest : public ::testing::Test {
  protected:
    void SetUp() override { client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}}); }

    // The client is built from the backend's address and the repository from the client, so this
    // order has to stay.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 2s);
    std::shared_ptr<TarnelCloudPrinterRepository> repository = TarnelCloudPrinterRepository::create(client);
};

} // namespace

TEST_F(CloudPrinterRepositoryTest, DevicesReadsEveryPrinterInOrder) {
    // Differs from the first printer in each field checked further down: no template for new
    // orders, a pending status, the other provider and the narrower paper.
    const Json unbound = with(
        with(with(without(printer("P-2"), "newTemplateId"), "status", "PENDING"), "provider", "XPRINTER"),
        "paperWidth", 58);
    backend.script(kDevices, {FakeReply::data(Json::array({printer(), with(unbound, "enabled", false)}))});
    const QList<CloudPrinter> printers = runTask(repository->devices("7"));
    EXPECT_EQ(backend.requestsTo(kDevices).at(0).method, "GET");
    EXPECT_EQ(backend.requestsTo(kDevices).at(0).rawQuery, "storeId=7");
    ASSERT_EQ(printers.size(), 2) << "disabled and unbound printers are listed too";
    // The expected value starts from a default printer. Both flags that are false in the reply,
    // and the template id that is null there, are not set here, so the defaults have to agree with
    // them. The comparison as a whole then covers the other fields too.
    CloudPrinter first;
    first.id = "P-1";
    first.storeId = "7";
    first.sn = "000918510";
    first.name = "前台 80";
    first.status = "BOUND";
    first.provider = CloudPrinterProvider::feie;
    first.enabled = true;
    first.autoNew = true;
    first.allowBasicLayout = true;
    first.copies = 2;
    first.paperWidth = 80;
    first.version = 5;
    first.newTemplateId = "T-1";
    // Sent as the number 12 and read as text, like the store id above.
    first.cancelTemplateId = "12";
    EXPECT_EQ(printers[0], first);
    EXPECT_TRUE(printers[0].isBound());
    EXPECT_EQ(printers[1].provider, CloudPrinterProvider::xprinter);
    // The status decides whether a printer counts as bound: BOUND does and PENDING does not.
    EXPECT_FALSE(printers[1].isBound());
    EXPECT_FALSE(printers[1].enabled);
    EXPECT_EQ(printers[1].paperWidth, 58);
    EXPECT_EQ(printers[1].newTemplateId, std::nullopt) << "an absent template id is none";
}

// One bad printer fails the whole list; the first failing check decides the text.
TEST_F(CloudPrinterRepositoryTest, ABadPrinterFailsTheListWithItsText) {
    const QString mismatch = CloudPrinterText::kProviderOrStoreMismatch;
    const QString invalid = CloudPrinterText::kWidthOrCopiesInvalid;
    const QString incomplete = CloudPrinterText::kSettingsIncomplete;
    struct Case {
        const char* name;
        Json data;
        QString text;
    };
    // Rows with two faults show the order: width before id, and enabled before version. Copies of
    // 0 and 11 are refused while a later test saves 10. A width of 76 is a proper number but not
    // an accepted one, so it gets another text than "80", which is no number at all. An empty
    // template id fails, although an absent or null one simply means none. In the last row a good
    // first printer does not save the list.
    const std::vector<Case> cases{
        {"not a list", Json::object(), kContractListMissing},
        {"not an object", Json::array({printer(), "P-2"}), kContractNotObject},
        {"unknown provider", Json::array({with(printer(), "provider", "SUNMI")}), mismatch},
        {"provider in lower case", Json::array({with(printer(), "provider", "feie")}), mismatch},
        {"provider not text, before the store",
         Json::array({with(with(printer(), "provider", 1), "storeId", 8)}), mismatch},
        {"another store", Json::array({with(printer(), "storeId", "8")}), mismatch},
        {"no store", Json::array({without(printer(), "storeId")}), kContractIdMissing},
        {"copies 0", Json::array({with(printer(), "copies", 0)}), invalid},
        {"copies 11", Json::array({with(printer(), "copies", 11)}), invalid},
        {"width 76", Json::array({with(printer(), "paperWidth", 76)}), invalid},
        {"width as text", Json::array({with(printer(), "paperWidth", "80")}), kContractNumberMissing},
        {"copies real", Json::array({with(printer(), "copies", 2.0)}), kContractNumberMissing},
        {"width checked before id", Json::array({without(with(printer(), "paperWidth", 76), "id")}), invalid},
        {"no id", Json::array({without(printer(), "id")}), kContractIdMissing},
        {"sn a number", Json::array({with(printer(), "sn", 918510)}), kContractTextMissing},
        {"no name", Json::array({without(printer(), "name")}), kContractTextMissing},
        {"enabled \"true\"", Json::array({with(printer(), "enabled", "true")}), incomplete},
        {"enabled checked before version", Json::array({without(with(printer(), "enabled", 1), "version")}),
         incomplete},
        {"no version", Json::array({without(printer(), "version")}), kContractNumberMissing},
        {"autoCashier missing", Json::array({without(printer(), "autoCashier")}), incomplete},
        {"allowBasicLayout 1", Json::array({with(printer(), "allowBasicLayout", 1)}), incomplete},
        {"template id empty", Json::array({with(printer(), "cancelTemplateId", "")}), kContractIdMissing},
        {"the second printer bad", Json::array({printer(), with(printer("P-2"), "autoNew", nullptr)}),
         incomplete},
    };
    for (const Case& c : cases) {
        backend.script(kDevices, {FakeReply::data(c.data)});
        // Store 7 is asked for in each row, so a printer with store 8 counts as another store's,
        // whether it comes as a number or as text.
        EXPECT_EQ(failureOf(repository->devices("7")).message(), c.text) << c.name;
    }
}

TEST_F(CloudPrinterRepositoryTest, TemplatesAreTheEnabledOnes) {
    backend.script(
        kTemplates,
        {FakeReply::data(Json::array(
            {Json{{"id", 3}, {"name", "新单 58"}, {"scene", "NEW"}, {"paperWidth", 58}, {"enabled", true}},
             Json{{"id", "T-9"}, {"name", "停用"}, {"scene", "NEW"}, {"paperWidth", 58}, {"enabled", false}},
             Json{{"id", "T-2"},
                  {"name", "收银 80"},
                  {"scene", "CASHIER"},
                  {"paperWidth", 80},
                  {"enabled", true}}}))});
    const QList<OnlinePrintTemplate> templates = runTask(repository->templates("7"));
    EXPECT_EQ(backend.requestsTo(kTemplates).at(0).rawQuery, "storeId=7");
    // Three templates are sent and the one in the middle is disabled, so dropping it must leave
    // the other two in their order.
    ASSERT_EQ(templates.size(), 2);
    // The extra parentheses are needed: the macro would otherwise split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(templates[0], (OnlinePrintTemplate{"3", "新单 58", "NEW", 58}));
    EXPECT_EQ(templates[1], (OnlinePrintTemplate{"T-2", "收银 80", "CASHIER", 80}));

    // An entry that is not an object fails the whole call; it is not skipped as a disabled
    // template is.
    backend.script(kTemplates, {FakeReply::data(Json::array({Json::array()}))});
    EXPECT_EQ(failureOf(repository->templates("7")).message(), kContractNotObject);
}

TEST_F(CloudPrinterRepositoryTest, StatusIsTheVendorCodeAsText) {
    // One reply for each of the two status calls below, handed out in this order.
    backend.script(kStatus, {FakeReply::data(" ONLINE "), FakeReply::data(Json{{"state", "ONLINE"}})});
    // The blanks around the code are kept: the repository passes the text on without trimming it.
    EXPECT_EQ(runTask(repository->status("7", "P 1")), QStringLiteral(" ONLINE "));
    const RecordedRequest request = backend.requestsTo(kStatus).at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.queryValue("storeId"), QStringLiteral("7"));
    // The blank in the id has to survive the trip through the query string.
    EXPECT_EQ(request.queryValue("id"), QStringLiteral("P 1"));
    EXPECT_EQ(failureOf(repository->status("7", "P-1")).message(), kContractTextMissing);
}

TEST_F(CloudPrinterRepositoryTest, BindSendsTheKeyOnlyForFeie) {
    // The first reply answers the bind with a key, the second the bind without one.
    backend.script(
        kBind, {FakeReply::data(printer()), FakeReply::data(with(printer("P-3"), "provider", "XPRINTER"))});
    const CloudPrinter bound =
        runTask(repository->bind("7", "k3Y9", "前台 80", CloudPrinterProvider::feie, "000918510"));
    EXPECT_EQ(bound.id, QStringLiteral("P-1"));
    EXPECT_EQ(bound.storeId, QStringLiteral("7"));
    EXPECT_EQ(backend.requestsTo(kBind).at(0).method, "POST");
    // The dump is compared as text, so the order of the keys is part of the check.
    EXPECT_EQ(backend.requestsTo(kBind).at(0).json().dump(),
              R"({"storeId":"7","provider":"FEIE","sn":"000918510","name":"前台 80","key":"k3Y9"})");

    // A key is passed here as well, but for this provider the body must have no "key" member at
    // all, not even a null one.
    runTask(repository->bind("7", "ignored", "后厨", CloudPrinterProvider::xprinter, "00A123"));
    EXPECT_EQ(backend.requestsTo(kBind).at(1).json().dump(),
              R"({"storeId":"7","provider":"XPRINTER","sn":"00A123","name":"后厨"})");

    // A printer of another store in the reply is refused; a lost reply is a write not confirmed and
    // is not sent again.
    backend.script(kBind, {FakeReply::data(with(printer(), "storeId", 8)), FakeReply::dropped()});
    EXPECT_EQ(
        failureOf(repository->bind("7", "k3Y9", "a", CloudPrinterProvider::feie, "000918510")).message(),
        CloudPrinterText::kProviderOrStoreMismatch);
    // The connection is dropped after the request was recorded, so the backend may have bound the
    // printer. That is why the failure carries the text for an unconfirmed write.
    EXPECT_EQ(
        failureOf(repository->bind("7", "k3Y9", "a", CloudPrinterProvider::feie, "000918510")).message(),
        ClientText::kTransportUnsafe);
    // Two successful binds, one refused reply and one dropped connection make four. A resend after
    // the drop would make five.
    EXPECT_EQ(backend.requestsTo(kBind).size(), 4u);
}

TEST_F(CloudPrinterRepositoryTest, SaveSendsTheRulesInOrderWithNullForNoTemplate) {
    backend.script(kSettings, {FakeReply::data(with(printer(), "version", 6))});
    CloudPrinterSettings settings;
    // The numeric id 88 is read as text and must go out as "88" in the body below.
    backend.script(kDevices, {FakeReply::data(Json::array({printer(88)}))});
    // The settings carry the printer as it was read. Its id and its version 5 go back with the
    // save, so the printer has to be loaded before the settings are sent.
    settings.printer = runTask(repository->devices("7")).at(0);
    // From here to the paper width, each value is the opposite of, or differs from, what the
    // loaded printer holds. A body filled from the printer instead of the settings would therefore
    // not match.
    settings.enabled = false;
    settings.autoNew = false;
    settings.autoCancel = true;
    settings.allowBasicLayout = false;
    settings.autoCashier = true;
    settings.copies = 10;
    settings.paperWidth = 58;
    // The template for new orders is left unset although the loaded printer has "T-1", and the
    // body must then say null instead of keeping the old one.
    settings.cancelTemplateId = "T-4";
    settings.cashierTemplateId = "12";
    const CloudPrinter saved = runTask(repository->save("7", settings));
    // The result is read from the reply, which has version 6, and not from the version 5 that was
    // sent.
    EXPECT_EQ(saved.version, 6);
    const RecordedRequest request = backend.requestsTo(kSettings).at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.rawQuery.isEmpty());
    EXPECT_EQ(
        request.json().dump(),
        R"({"storeId":"7","id":"88","version":5,"enabled":false,"copies":10,"paperWidth":58,"autoNew":false,)"
        R"("autoCashier":true,"cashierTemplateId":"12","autoCancel":true,"newTemplateId":null,)"
        R"("cancelTemplateId":"T-4","allowBasicLayout":false})");
}

TEST_F(CloudPrinterRepositoryTest, ReadsRenewTheLoginButBindingDoesNot) {
    backend.script(path(BackendPath::kRefreshToken),
                   {FakeReply::data(Json{{"accessToken", "a2"}, {"refreshToken", "r2"}})});
    // The first status request meets the expired login and the second, sent after the renewal,
    // gets the answer.
    backend.script(kStatus, {FakeReply::envelope(401, "expired"), FakeReply::data("ONLINE")});
    EXPECT_EQ(runTask(repository->status("7", "P-1")), QStringLiteral("ONLINE"));
    EXPECT_EQ(backend.countOf(kStatus), 2);

    int expired = 0;
    // The callback counts into a local variable of this test, so it must not be called once the
    // test body has ended.
    client->setOnExpired([&expired] { ++expired; });
    backend.script(kBind, {FakeReply::envelope(401, "expired")});
    EXPECT_EQ(failureOf(repository->bind("7", "k3Y9", "a", CloudPrinterProvider::feie, "000918510")).code(),
              401);
    // One request and one report of the expiry: the bind is not repeated, and the 401 reaches the
    // caller as the failure's code.
    EXPECT_EQ(backend.countOf(kBind), 1);
    EXPECT_EQ(expired, 1);
}
