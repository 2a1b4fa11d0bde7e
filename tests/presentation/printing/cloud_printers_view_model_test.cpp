// The cloud printers view model over the real cloud printer repository on the fake back end.

#include "core/foundation/detached_task.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "data/repositories/tarnel_cloud_printer_repository.h"
#include "presentation/printing/viewmodels/cloud_printers_view_model.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

using namespace std::chrono_literals;
using namespace testing_support;
using namespace CloudPrintersText;

namespace {

// Checks which printer operations reach the back end and what each reply does to the list, the
// device states, the error and the notice. A test scripts the replies for a path, runs a view
// model task to its end, then compares the view model's state with the requests the back end
// recorded. The fixture scripts three printers and one template but reads neither, so a test that
// needs rows must run reload first. The helpers at the top build the reply bodies, and their ids
// are what the assertions on order and duplicates compare.
QString path(const char* backendPath) {
    return QString::fromLatin1(backendPath);
}
const QString kDevices = path(BackendPath::kOnlineDevices);
const QString kTemplates = path(BackendPath::kOnlineTemplates);
const QString kStatus = path(BackendPath::kOnlineDeviceStatus);
const QString kBind = path(BackendPath::kOnlineDeviceBind);
const QString kSettings = path(BackendPath::kOnlineDeviceSettings);
// Must match the storeId in printer(): the back end sends the number 7, while the view model and
// the bind request hold it as text.
const QString kStore = QStringLiteral("7");

// The SN is derived from the id, so "P-2" gives "00AP-2". Tests that bind a printer send that SN,
// so the scripted reply describes the printer that was asked for.
Json printer(const char* id, const char* status = "BOUND", const char* provider = "XPRINTER") {
    return Json{{"id", id},          {"storeId", 7},         {"sn", std::string("00A") + id},
                {"name", "前台"},    {"status", status},     {"provider", provider},
                {"enabled", true},   {"autoNew", false},     {"autoCancel", false},
                {"allowBasicLayout", false}, {"autoCashier", true}, {"copies", 1},
                {"paperWidth", 80},  {"version", 1},         {"cashierTemplateId", nullptr}};
}
Json printTemplate(const char* id, const char* scene, int width) {
    return Json{{"id", id}, {"name", id}, {"scene", scene}, {"paperWidth", width}, {"enabled", true}};
}

// Keeps order and duplicates, so one comparison shows both a wrong position and a printer listed
// twice.
QStringList idsOf(const QList<CloudPrinter>& printers) {
    QStringList ids;
    for (const CloudPrinter& printer : printers) {
        ids << printer.id;
    }
    return ids;
}

// Owns the view models it makes and rebuilds the whole chain from back end to view model for each
// test, so no script, token or request count carries over.
class CloudPrintersViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        // Counts the calls instead of only noting them, so a login that is ended twice would show
        // as 2.
        client->setOnExpired([this] { ++expired; });
        backend.script(kDevices, {FakeReply::data(Json::array({printer("P-1"), printer("P-2"), printer("P-3")}))});
        backend.script(kTemplates, {FakeReply::data(Json::array({printTemplate("T-1", "CASHIER", 80)}))});
        vm = make(true);
    }
    void TearDown() override {
        // The guarded pointer turns null if a test has already deleted its model, which prevents a
        // second delete here. Disposing comes before deleting, while the client and repository
        // still exist.
        for (const QPointer<CloudPrintersViewModel>& made : made_) {
            if (made) {
                made->dispose();
                delete made.data();
            }
        }
    }
    // The caller gets a plain pointer but must not delete through it as an owner would: TearDown
    // does that for every model recorded here.
    CloudPrintersViewModel* make(bool canConfigure) {
        auto* made = new CloudPrintersViewModel(canConfigure, repository, kStore);
        made_.append(made);
        return made;
    }
    // Gets a printer by reading it through the repository, so its fields are parsed as in a real
    // list. This sends a request and leaves the one-printer reply scripted for the devices path,
    // so take request counts after calling it.
    CloudPrinter printerOf(const Json& json) {
        backend.script(kDevices, {FakeReply::data(Json::array({json}))});
        return runTask(repository->devices(kStore)).at(0);
    }

    // Declaration order matters: the client needs the back end's address and the repository needs
    // the client. Destruction runs the other way, so the back end goes last.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 2s);
    std::shared_ptr<TarnelCloudPrinterRepository> repository = TarnelCloudPrinterRepository::create(client);
    CloudPrintersViewModel* vm = nullptr;
    int expired = 0;

private:
    QList<QPointer<CloudPrintersViewModel>> made_;
};

} // namespace

TEST_F(CloudPrintersViewModelTest, ChecksThatFailSendNothing) {
    const CloudPrinter ownPrinter = printerOf(printer("P-1"));
    // Differs from the own printer in its store alone, so a refusal can only come from the store
    // check.
    CloudPrinter foreign = ownPrinter;
    foreign.storeId = QStringLiteral("8");
    CloudPrinterSettings foreignSettings;
    foreignSettings.printer = foreign;
    CloudPrinterSettings ownSettings;
    ownSettings.printer = ownPrinter;
    // The case below puts a blank on each side, 63 characters in all, and 61 remain once the
    // blanks are trimmed, so trimming does not rescue the name.
    const QString sixtyOne(61, u'名');
    struct Case {
        const char* name;
        bool canConfigure;
        std::function<QCoro::Task<bool>(CloudPrintersViewModel*)> call;
        QString text;
    };
    using enum CloudPrinterProvider;
    // Each input breaks the rule it is named after, and the expected text tells which check
    // refused it. The case with both a short SN and a bad name fixes the order: the SN text must
    // win. The name ending in a line break must be refused, not quietly trimmed into a valid one.
    const std::vector<Case> cases{
        {"bind without the permission", false,
         [](auto* m) { return m->bind({}, QStringLiteral("前台"), xprinter, QStringLiteral("00A123")); },
         kNoConfigPermission},
        {"save without the permission", false, [&](auto* m) { return m->save(ownSettings); }, kNoConfigPermission},
        {"an SN of five", true, [](auto* m) { return m->bind({}, QStringLiteral("前台"), xprinter, QStringLiteral("00A12")); },
         kSnInvalid},
        {"an SN with a blank inside", true,
         [](auto* m) { return m->bind({}, QStringLiteral("前台"), xprinter, QStringLiteral("00A 123")); }, kSnInvalid},
        {"the SN checked before the name", true,
         [](auto* m) { return m->bind({}, QStringLiteral("#"), xprinter, QStringLiteral("00A")); }, kSnInvalid},
        {"a name of 61", true,
         [&](auto* m) { return m->bind({}, QStringLiteral(" ") + sixtyOne + QStringLiteral(" "), xprinter, QStringLiteral("00A123")); },
         kNameInvalid},
        {"a blank name", true, [](auto* m) { return m->bind({}, QStringLiteral("  "), xprinter, QStringLiteral("00A123")); },
         kNameInvalid},
        {"a name with #", true, [](auto* m) { return m->bind({}, QStringLiteral("前台#1"), xprinter, QStringLiteral("00A123")); },
         kNameInvalid},
        {"a name with a line break", true,
         [](auto* m) { return m->bind({}, QStringLiteral("前台\n"), xprinter, QStringLiteral("00A123")); }, kNameInvalid},
        {"a Feie key of three", true,
         [](auto* m) { return m->bind(QStringLiteral("abc"), QStringLiteral("前台"), feie, QStringLiteral("00A123")); },
         kFeieKeyMissing},
        {"a Feie key with a dash", true,
         [](auto* m) { return m->bind(QStringLiteral("ab-cd"), QStringLiteral("前台"), feie, QStringLiteral("00A123")); },
         kFeieKeyMissing},
        {"rules of another store's printer", true, [&](auto* m) { return m->save(foreignSettings); },
         kSettingsOfOtherStore},
    };
    // Taken after printerOf, whose own read would otherwise count as a request sent by a failed
    // check.
    const std::size_t before = backend.requests().size();
    for (const Case& c : cases) {
        // A new model per case, because the permission is set at construction and an error left by
        // the previous case could otherwise pass for this one.
        CloudPrintersViewModel* model = make(c.canConfigure);
        EXPECT_FALSE(runTask(c.call(model))) << c.name;
        EXPECT_EQ(model->error(), c.text) << c.name;
        EXPECT_FALSE(model->busy()) << c.name;
    }
    // The status query has its own store check: the printer says store 8 and the view model was
    // made for store 7.
    runTask(vm->queryStatus(foreign));
    EXPECT_EQ(vm->error(), kPrinterOfOtherStore);
    // Covers the whole table and the status query at once; a single request from any of them
    // breaks the equality.
    EXPECT_EQ(backend.requests().size(), before);
}

TEST_F(CloudPrintersViewModelTest, BindTrimsAndSendsTheKeyOnlyForFeieAndPutsTheBoundPrinterFirst) {
    runTask(vm->reload());
    ASSERT_EQ(idsOf(vm->printers()), (QStringList{"P-1", "P-2", "P-3"}));
    backend.script(kStatus, {FakeReply::data("ONLINE")});
    // Gives P-1 a known state before the binds, so the test can tell whether moving rows disturbs
    // it.
    runTask(vm->queryStatus(vm->printers().at(0)));

    // P-2 bound again: it moves to the top, once; the states asked stay.
    backend.script(kBind, {FakeReply::data(printer("P-2", "BOUND", "FEIE"))});
    EXPECT_TRUE(runTask(vm->bind(QStringLiteral(" k3Y9 "), QStringLiteral(" 前台 80 "), CloudPrinterProvider::feie,
                                 QStringLiteral(" 00AP-2 "))));
    EXPECT_EQ(idsOf(vm->printers()), (QStringList{"P-2", "P-1", "P-3"}));
    EXPECT_EQ(vm->notice(), kBound);
    EXPECT_EQ(vm->statusById().value(QStringLiteral("P-1")), QStringLiteral("ONLINE"));
    // The blanks around the key, name and SN are gone, while the one inside "前台 80" stays.
    EXPECT_EQ(backend.requestsTo(kBind).back().json(),
              Json::parse(R"({"storeId":"7","provider":"FEIE","sn":"00AP-2","name":"前台 80","key":"k3Y9"})"));

    // An Xprinter needs no key, and none is sent whatever the editor held.
    backend.script(kBind, {FakeReply::data(printer("P-9"))});
    // The dash would fail the key check applied to Feie, as "ab-cd" does above, so success here
    // also shows that the check is skipped for Xprinter.
    EXPECT_TRUE(runTask(vm->bind(QStringLiteral("left-over"), QStringLiteral("后台"), CloudPrinterProvider::xprinter,
                                 QStringLiteral("00AP-9"))));
    EXPECT_EQ(idsOf(vm->printers()), (QStringList{"P-9", "P-2", "P-1", "P-3"}));
    EXPECT_FALSE(backend.requestsTo(kBind).back().json().contains("key"));
}

TEST_F(CloudPrintersViewModelTest, SaveReplacesInPlaceAndDropsItsState) {
    runTask(vm->reload());
    backend.script(kStatus, {FakeReply::data("ERROR")});
    // The single scripted reply serves both queries, giving P-2 and P-3 a state each. P-3 is the
    // control: its state must survive the save of P-2.
    runTask(vm->queryStatus(vm->printers().at(1)));
    runTask(vm->queryStatus(vm->printers().at(2)));
    ASSERT_EQ(vm->statusById().size(), 2);

    CloudPrinterSettings settings;
    settings.printer = vm->printers().at(1);
    settings.copies = 3;
    // The reply carries copies 3 and version 2, where the list still holds 1 and 1, so the
    // assertions below can tell the saved row from the old one.
    Json saved = printer("P-2");
    saved["copies"] = 3;
    saved["version"] = 2;
    backend.script(kSettings, {FakeReply::data(saved)});
    EXPECT_TRUE(runTask(vm->save(settings)));
    EXPECT_EQ(idsOf(vm->printers()), (QStringList{"P-1", "P-2", "P-3"}));
    EXPECT_EQ(vm->printers().at(1).copies, 3);
    EXPECT_EQ(vm->printers().at(1).version, 2);
    // A state asked before the save says nothing certain about the printer under its new settings,
    // so it has to be queried again.
    EXPECT_FALSE(vm->statusById().contains(QStringLiteral("P-2")));
    EXPECT_TRUE(vm->statusById().contains(QStringLiteral("P-3")));
    EXPECT_EQ(vm->notice(), kSaved);
}

TEST_F(CloudPrintersViewModelTest, AFailedTemplateReadKeepsTheNewPrinters) {
    backend.script(kStatus, {FakeReply::data("ONLINE")});
    runTask(vm->reload());
    runTask(vm->queryStatus(vm->printers().at(0)));
    backend.script(kDevices, {FakeReply::data(Json::array({printer("P-4")}))});
    // Only the template read fails, so the two halves of a reload can be told apart: P-4 is taken
    // over while the error is still reported.
    backend.script(kTemplates, {FakeReply::raw(500, "oops")});
    runTask(vm->reload());
    EXPECT_EQ(idsOf(vm->printers()), QStringList{"P-4"});
    // The state belonged to P-1, which is no longer in the list.
    EXPECT_TRUE(vm->statusById().isEmpty());
    EXPECT_EQ(vm->templates().size(), 1); // the last read ones
    EXPECT_TRUE(vm->error().has_value());
    EXPECT_FALSE(vm->busy());

    // A failed printer read keeps what was there.
    backend.script(kDevices, {FakeReply::data(Json::array({printer("P-5", "BOUND", "SUNMI")}))});
    runTask(vm->reload());
    EXPECT_EQ(idsOf(vm->printers()), QStringList{"P-4"});
    EXPECT_EQ(vm->error(), CloudPrinterText::kProviderOrStoreMismatch);
}

// The back end bound the printer but its answer was lost: staff try again and the list holds the
// printer once.
TEST_F(CloudPrintersViewModelTest, ABindRepeatedAfterALostReplyGivesOneRow) {
    backend.script(kDevices, {FakeReply::data(Json::array())});
    runTask(vm->reload());
    // Replies are used in order: the first bind loses its answer and the second gets P-1. If the
    // client repeated a lost bind by itself, it would use up the second reply and the first bind
    // would report success.
    backend.script(kBind, {FakeReply::dropped(), FakeReply::data(printer("P-1"))});
    EXPECT_FALSE(runTask(vm->bind({}, QStringLiteral("前台"), CloudPrinterProvider::xprinter, QStringLiteral("00AP-1"))));
    EXPECT_TRUE(vm->error().has_value());
    // The reload already shows P-1, so the second bind meets an existing row and must replace it
    // instead of adding another.
    backend.script(kDevices, {FakeReply::data(Json::array({printer("P-1")}))});
    runTask(vm->reload());
    EXPECT_TRUE(runTask(vm->bind({}, QStringLiteral("前台"), CloudPrinterProvider::xprinter, QStringLiteral("00AP-1"))));
    EXPECT_EQ(idsOf(vm->printers()), QStringList{"P-1"});
    EXPECT_EQ(backend.countOf(kBind), 2);
}

TEST_F(CloudPrintersViewModelTest, A401OnBindEndsTheLoginWithoutARepeat) {
    backend.script(kBind, {FakeReply::envelope(401, "token expired")});
    EXPECT_FALSE(runTask(vm->bind(QStringLiteral("k3Y9"), QStringLiteral("前台"), CloudPrinterProvider::feie,
                                  QStringLiteral("00A123"))));
    // One request, although a refresh token is set: a bind is not sent again after a 401.
    EXPECT_EQ(backend.countOf(kBind), 1);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(vm->error(), ClientText::kLoginExpired);
    // No reload ran, so the list began empty, and the refused bind must not add a row.
    EXPECT_TRUE(vm->printers().isEmpty());
}

TEST_F(CloudPrintersViewModelTest, OneOperationAtATimeAndNothingAfterDispose) {
    // The delay keeps the reload in flight long enough to try a bind and then dispose in the
    // middle of it.
    backend.script(kDevices, {FakeReply::data(Json::array({printer("P-1")})).after(300ms)});
    QSignalSpy changes(vm, &CloudPrintersViewModel::changed);
    // Started without waiting. The assertion that follows relies on reload marking the model busy
    // before it first gives up control.
    runDetached("test reload", vm->reload());
    ASSERT_TRUE(vm->busy());
    // Dropped while the reload runs.
    EXPECT_FALSE(runTask(vm->bind({}, QStringLiteral("前台"), CloudPrinterProvider::xprinter, QStringLiteral("00A123"))));
    EXPECT_EQ(backend.countOf(kBind), 0);
    // Makes sure the devices request is really out, so that dispose happens with a reply still to
    // come.
    ASSERT_TRUE(backend.waitForRequests(kDevices, 1));
    // Read before dispose, so a signal sent by dispose itself would fail the test too.
    const int seen = changes.size();
    vm->dispose();
    // Longer than the 300 ms delay, so the late reply has time to arrive and would be noticed if
    // it still changed the model.
    spinFor(500ms);
    EXPECT_EQ(changes.size(), seen);
}
