/*
 * Drives a warehouse view model against a scripted fake back end and checks the texts, locks,
 * scans, pending command and request bodies that follow. A typical test opens a document, scripts
 * the replies for a route, runs one operation to its end and then looks at both the view model and
 * the requests that arrived. Replies have to be scripted before the operation that will read them.
 * Much of the checking is about a write whose outcome is unknown: it locks the view model until a
 * read succeeds, and the kept command decides whether the next attempt reuses its request key. The
 * last tests cover reads that overlap and a view model disposed during a read.
 */
#include "data/repositories/tarnel_client_texts.h"
#include "presentation/warehouse/warehouse_fixture.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

using namespace warehouse_test;
using namespace WarehouseViewText;

namespace {

// The empty subclass gives these tests their own suite name, since TEST_F takes it from the class.
// The unnamed namespace keeps the type from clashing with one of the same name in another test
// source.
class WarehouseViewModelTest : public WarehouseFixture {};

// The back end's side of the action call: it applies each request key once, and while
// `loseReplies` holds it drops the connection instead of answering, so the client cannot know
// the action went through. Every arrival's key is kept, repeats included (Qt itself sends a
// request once more when the connection closes before the reply).
struct ActionLedger {
    // Read anew for each request, so a test can flip it halfway and the handler already installed
    // starts to answer.
    bool loseReplies = true;
    QStringList arrivals;
    QSet<QString> applied;

    // The handler captures this ledger by pointer, so the ledger must stay alive and in place for
    // as long as requests can reach the handler.
    FakeBackend::Handler handler() {
        return [this](const RecordedRequest& request) {
            const QString key = QString::fromStdString(request.json()["requestKey"].get<std::string>());
            // The key is recorded before the reply is chosen, so a dropped request still counts as
            // applied. A repeat lengthens `arrivals` but leaves `applied` as it was.
            arrivals << key;
            applied << key;
            return loseReplies ? FakeReply::dropped() : FakeReply::data(nullptr);
        };
    }
};

} // namespace

TEST(WarehouseDocumentTest, TitlesLabelsAndNextActions) {
    struct Case {
        const char* type;
        const char* state;
        // Empty means that the document offers no further action.
        std::optional<QString> next;
    };
    // While READY, the type picks the action: RETURN gives RECEIVE, SHIP gives PICK. After that
    // the state decides, so even the unknown type ODD gets DISPATCH once VERIFIED. Both spellings
    // of cancelled end the work, and lower-case "ready" yields nothing because states are matched
    // by exact case.
    const std::vector<Case> cases{
        {"ISSUE", "READY", "PICK"},    {"SHIP", "READY", "PICK"},       {"LOSS", "READY", "PICK"},
        {"RETURN", "READY", "RECEIVE"}, {"RECEIVE", "READY", "RECEIVE"}, {"MOVE", "READY", "MOVE"},
        {"COUNT", "READY", "COUNT"},   {"AUDIT", "READY", "AUDIT"},     {"MOVE", "PICKED", "VERIFY"},
        {"ODD", "VERIFIED", "DISPATCH"}, {"SHIP", "SUBMITTED", {}},     {"SHIP", "COMPLETED", {}},
        {"SHIP", "CANCELED", {}},      {"SHIP", "CANCELLED", {}},       {"SHIP", "REJECTED", {}},
        {"SHIP", "ready", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.state);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas in the initializer would otherwise split the macro's arguments.
        EXPECT_EQ((WarehouseDocument{"D", c.type, c.state, "", 1}.nextAction()), c.next);
    }
    EXPECT_EQ((WarehouseDocument{"D", "RETURN", "CANCELED", "", 1}.title()), QStringLiteral("退货待检"));
    EXPECT_EQ((WarehouseDocument{"D", "RETURN", "CANCELED", "", 1}.stateLabel()), QStringLiteral("已取消"));
    // A code without a text of its own is shown raw. AUDIT has a next action in the table above,
    // yet no title.
    EXPECT_EQ((WarehouseDocument{"D", "AUDIT", "HELD", "", 1}.title()), QStringLiteral("AUDIT"));
    EXPECT_EQ((WarehouseDocument{"D", "AUDIT", "HELD", "", 1}.stateLabel()), QStringLiteral("HELD"));
}

TEST_F(WarehouseViewModelTest, RequestKeyIsMicrosecondsDashRandomWithoutPadding) {
    WarehouseViewModel plain(repository);
    const QString key = plain.makeRequestKey();
    // Anchoring makes the whole key match, not just a part of it. Neither number may start with a
    // padding zero, but the random half may be a lone 0.
    const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("([1-9][0-9]*)-(0|[1-9][0-9]*)")));
    const auto match = form.match(key);
    ASSERT_TRUE(match.hasMatch()) << key.toStdString();
    // The clock gives milliseconds, so it is scaled to microseconds; the tolerance of 5'000'000 is
    // therefore five seconds. A key built from plain milliseconds would miss by a factor of a
    // thousand.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    EXPECT_LE(qAbs(match.captured(1).toLongLong() - now), 5'000'000);
    EXPECT_LE(match.captured(2).toULongLong(), 4294967295ULL);

    // Fixed sources make the key exact. The largest quint32 shows that the random half is printed
    // unsigned; as a signed number it would come out as "5--1".
    plain.setKeySources([] { return qint64(5); }, [] { return quint32(4294967295U); });
    EXPECT_EQ(plain.makeRequestKey(), QStringLiteral("5-4294967295"));
}

TEST_F(WarehouseViewModelTest, InitializeNeverChoosesAndForgetsAWarehouseNoLongerListed) {
    runTask(vm->initialize());
    ASSERT_TRUE(vm->catalog());
    EXPECT_FALSE(vm->selectedWarehouseId()) << "one warehouse is still not chosen for the operator";
    // The workspace belongs to a warehouse, so without a choice there is nothing to request.
    EXPECT_EQ(backend.countOf(kWorkspace), 0);
    EXPECT_TRUE(vm->allowed("approve"));

    runTask(vm->selectWarehouse(QStringLiteral("W-1")));
    EXPECT_EQ(vm->documents()->size(), 1);
    EXPECT_EQ(backend.requestsTo(kWorkspace).at(0).queryValue("warehouseId"), QStringLiteral("W-1"));

    // With a warehouse chosen, initialize reads the workspace as well as the catalog, which is how
    // this failure reaches the message.
    backend.script(kWorkspace, {FakeReply::raw(500, "")});
    runTask(vm->initialize());
    EXPECT_EQ(vm->message(), ClientText::kServerBusySafe);
    EXPECT_EQ(vm->documents()->size(), 1) << "a failed read keeps what was shown";
    EXPECT_FALSE(vm->loading());

    // The new catalog lists no warehouse and grants just "operate". The choice, its documents, the
    // approve right and the message left by the failed read must all go.
    backend.script(kCatalog, {FakeReply::data(catalog(Json{{"operate", true}}, Json::array()))});
    runTask(vm->initialize());
    EXPECT_FALSE(vm->selectedWarehouseId());
    EXPECT_TRUE(vm->documents()->isEmpty());
    EXPECT_FALSE(vm->allowed("approve"));
    EXPECT_FALSE(vm->message());
}

TEST_F(WarehouseViewModelTest, EvidenceIsComparedExactlyAgainstTheLine) {
    struct Case {
        const char* name;
        WarehouseScan scan;
        bool accepted;
    };
    // Takes the scan by value, so each row alters its own copy, and a member pointer selects the
    // single field that differs from a good scan.
    auto changed = [](WarehouseScan scan, QString WarehouseScan::*field, const char* value) {
        scan.*field = QString::fromUtf8(value);
        return scan;
    };
    // Quantities are judged by form: digits, then optionally a point with one to six digits.
    // Values as different as 12.5 and 007 pass against the same line, so the amount itself is not
    // compared. The newline row matters because `$` in a regular expression also matches before a
    // final newline, and the full-width row because Unicode-aware digit tests accept that
    // character.
    const std::vector<Case> cases{
        {"whole number", goodScan(), true},
        {"decimal", goodScan("L-1", "A-01-02-03", "12.5"), true},
        {"leading zeros", goodScan("L-1", "A-01-02-03", "007"), true},
        {"six places", goodScan("L-1", "A-01-02-03", "1.123456"), true},
        {"trailing point", goodScan("L-1", "A-01-02-03", "12."), false},
        {"leading point", goodScan("L-1", "A-01-02-03", ".5"), false},
        {"seven places", goodScan("L-1", "A-01-02-03", "1.1234567"), false},
        {"negative", goodScan("L-1", "A-01-02-03", "-1"), false},
        {"exponent", goodScan("L-1", "A-01-02-03", "1e3"), false},
        {"leading blank", goodScan("L-1", "A-01-02-03", " 1"), false},
        {"final newline", goodScan("L-1", "A-01-02-03", "1\n"), false},
        {"empty", goodScan("L-1", "A-01-02-03", ""), false},
        {"full-width digit", goodScan("L-1", "A-01-02-03", "１"), false},
        {"bin in other case", goodScan("L-1", "a-01-02-03"), false},
        {"other product", changed(goodScan(), &WarehouseScan::productId, "502"), false},
        {"other barcode", changed(goodScan(), &WarehouseScan::productBarcode, "6901234567891"), false},
        {"other batch", changed(goodScan(), &WarehouseScan::batchNo, "B20260302"), false},
    };
    openWith(documentDetail(document()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a scan accepted in one row would still stand in the next, because a
        // refused scan does not remove it, and the rows expecting false would fail.
        runTask(vm->open(QStringLiteral("D-1"))); // drops earlier scans
        // Created after the open, so that the signals of the read are not counted. Accepted or
        // refused, a scan must signal exactly once.
        QSignalSpy spy(vm.data(), &WarehouseViewModel::changed);
        vm->evidence(c.scan);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(vm->scanned("L-1"), c.accepted);
        EXPECT_EQ(vm->message(), c.accepted ? std::nullopt : std::optional<QString>(kScanMismatch));
    }

    // A line the document does not hold is ignored without a word.
    QSignalSpy spy(vm.data(), &WarehouseViewModel::changed);
    vm->evidence(goodScan("L-9"));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(WarehouseViewModelTest, MoveLinesAreMatchedAgainstTheirTargetBin) {
    // L-1 has a target bin that differs from the source bin in the good scan; L-2 has none.
    openWith(documentDetail(document("D-1", "MOVE"),
                    Json::array({line("L-1", "B-09-09-09"), line("L-2", nullptr)})));
    vm->evidence(goodScan("L-1", "A-01-02-03"));
    EXPECT_FALSE(vm->scanned("L-1")) << "the source bin is not the evidence of a move";
    vm->evidence(goodScan("L-1", "B-09-09-09"));
    EXPECT_TRUE(vm->scanned("L-1"));
    // The source bin is offered on purpose: a missing target must not fall back to it.
    vm->evidence(goodScan("L-2", "A-01-02-03"));
    EXPECT_FALSE(vm->scanned("L-2")) << "a move line without a target bin matches nothing";

    // A refused rescan keeps the accepted one.
    vm->evidence(goodScan("L-1", "B-09-09-09", "x"));
    EXPECT_TRUE(vm->scanned("L-1"));
    EXPECT_EQ(vm->message(), kScanMismatch);
}

TEST_F(WarehouseViewModelTest, PromptsAndMissingCapabilities) {
    // Grants neither "operate" nor "approve", and has to be scripted before the catalog is read.
    backend.script(kCatalog, {FakeReply::data(catalog(Json{{"verify", true}}))});
    openWith(documentDetail(document("D-1", "SHIP", "READY"), Json::array({line()}), Json::array({task()})));

    // A reason of blanks and line breaks counts as missing. This check comes before the capability
    // check, since the prompt appears although PICK is not permitted here.
    runTask(vm->execute(QStringLiteral(" \n ")));
    EXPECT_EQ(vm->message(), kReasonMissing);
    // With the line scanned and a reason given, the capability is the one thing left that can stop
    // the pick. The spy follows the scan because a scan signals too.
    vm->evidence(goodScan());
    QSignalSpy spy(vm.data(), &WarehouseViewModel::changed);
    runTask(vm->execute(QStringLiteral("拣货完成"))); // PICK needs "operate"
    runTask(vm->decide(QStringLiteral("T-1"), true, QStringLiteral("同意")));
    EXPECT_EQ(spy.count(), 0) << "without the capability nothing happens and nothing is said";
    EXPECT_EQ(backend.countOf(kAction) + backend.countOf(kApproval), 0);
    EXPECT_FALSE(vm->pendingCommand());

    backend.script(kCatalog, {FakeReply::data(catalog())});
    // Initialize brings in the wider capabilities, and the open after it discards the scan made
    // above, so the same pick now stops at the missing scan.
    runTask(vm->initialize());
    runTask(vm->open(QStringLiteral("D-1")));
    runTask(vm->execute(QStringLiteral("拣货完成")));
    EXPECT_EQ(vm->message(), kScanEveryLine);
    runTask(vm->decide(QStringLiteral("T-1"), false, QStringLiteral("  ")));
    EXPECT_EQ(vm->message(), kDecisionReasonMissing);
    EXPECT_EQ(backend.countOf(kAction) + backend.countOf(kApproval), 0);
}

TEST_F(WarehouseViewModelTest, PickWithoutLinesGoesOutAtOnceAndRereads) {
    // PICK asks for a scan of every line; with no lines that holds from the start, so no evidence
    // is needed.
    openWith(documentDetail(document("D-1", "SHIP", "READY", 3), Json::array()));
    backend.script(kAction, {FakeReply::data(nullptr)});
    // Scripted after the first open, so version 4 is what the re-read following the action
    // receives.
    backend.script(kDocument, {FakeReply::data(documentDetail(document("D-1", "SHIP", "PICKED", 4), Json::array()))});

    runTask(vm->execute(QStringLiteral(" 拣货完成 ")));
    const auto sent = backend.requestsTo(kAction);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json()["action"], "PICK");
    // The reason is sent as typed; trimming serves just to decide whether it is blank.
    EXPECT_EQ(sent[0].json()["reason"], " 拣货完成 ");
    EXPECT_EQ(sent[0].json()["version"], 3);
    EXPECT_EQ(sent[0].json()["scans"], Json::array());
    EXPECT_EQ(vm->detail()->document.state, QStringLiteral("PICKED"));
    EXPECT_FALSE(vm->pendingCommand()) << "the new version drops the command";
    EXPECT_FALSE(vm->busy());
}

TEST_F(WarehouseViewModelTest, DispatchWithALostReplyLocksAndRepeatsOnlyTheSameCommand) {
    openWith(documentDetail(document("D-1", "SHIP", "VERIFIED", 5)));
    ActionLedger ledger;
    backend.on(kAction, ledger.handler());

    // DISPATCH goes out although the line was not scanned, which is why this command can later be
    // repeated unchanged.
    runTask(vm->execute(QStringLiteral("已装车")));
    EXPECT_EQ(vm->message(), ClientText::kTransportUnsafe + kActionRereadSuffix);
    EXPECT_TRUE(vm->needsReread());
    // The one read counted here is the opening of the document.
    EXPECT_EQ(backend.countOf(kDocument), 1) << "no automatic re-read after a failure";
    const QString firstKey = vm->pendingCommand()->requestKey;
    EXPECT_EQ(ledger.applied, QSet<QString>{firstKey});
    // Noted rather than assumed to be 1, because a dropped request may arrive twice. Later checks
    // compare against this number.
    const qsizetype arrived = ledger.arrivals.size();

    // Locked: only a read goes on.
    runTask(vm->execute(QStringLiteral("已装车")));
    runTask(vm->selectWarehouse(QStringLiteral("W-1")));
    runTask(vm->closeDetail());
    EXPECT_EQ(ledger.arrivals.size(), arrived);
    EXPECT_TRUE(vm->detail());

    // A failed re-read keeps the lock and shows the read's own text.
    backend.script(kDocument, {FakeReply::raw(503, "")});
    // Opening the document is the way out of the lock, but it must succeed to lift it.
    runTask(vm->open(QStringLiteral("D-1")));
    EXPECT_TRUE(vm->needsReread());
    EXPECT_EQ(vm->message(), ClientText::kServerBusySafe);

    // Same version, same reason: the same key goes out again, and the back end knows it.
    ledger.loseReplies = false;
    backend.script(kDocument, {FakeReply::data(documentDetail(document("D-1", "SHIP", "VERIFIED", 5)))});
    runTask(vm->open(QStringLiteral("D-1")));
    EXPECT_FALSE(vm->needsReread());
    ASSERT_TRUE(vm->pendingCommand());
    // The kept command matches in version and reason, so its key is reused. This time an answer
    // comes back, hence exactly one more arrival.
    runTask(vm->execute(QStringLiteral("已装车")));
    EXPECT_FALSE(vm->message());
    EXPECT_EQ(ledger.arrivals.size(), arrived + 1);
    EXPECT_EQ(ledger.applied, QSet<QString>{firstKey}) << "the repeat carries the first key";

    // An edited reason makes a new command.
    runTask(vm->execute(QStringLiteral("已装车 ")));
    EXPECT_EQ(ledger.applied.size(), 2);
    const auto sent = backend.requestsTo(kAction);
    EXPECT_EQ(sent.back().json()["reason"], "已装车 ");
    EXPECT_EQ(sent.back().json()["version"], 5);

    // A new version drops the pending command.
    backend.script(kDocument, {FakeReply::data(documentDetail(document("D-1", "SHIP", "COMPLETED", 6)))});
    runTask(vm->open(QStringLiteral("D-1")));
    EXPECT_FALSE(vm->pendingCommand());
    EXPECT_FALSE(vm->needsReread());
}

TEST_F(WarehouseViewModelTest, AnActionThatNeedsScansIsScannedAgainAfterTheRereadWithANewKey) {
    openWith(documentDetail(document("D-1", "SHIP", "READY", 3)));
    backend.script(kAction, {FakeReply::raw(502, "")});
    vm->evidence(goodScan());
    runTask(vm->execute(QStringLiteral("拣货")));
    EXPECT_EQ(vm->message(), ClientText::kServerBusyUnsafe + kActionRereadSuffix);
    // Normally a scan drops the pending command. That it survives to the check after the re-read
    // shows that this scan was ignored.
    vm->evidence(goodScan());
    EXPECT_TRUE(vm->scanned("L-1")) << "the lock ignores scans";

    // The re-read lifts the lock and clears the scans, but the unchanged version 3 keeps the
    // command.
    runTask(vm->open(QStringLiteral("D-1")));
    EXPECT_FALSE(vm->scanned("L-1"));
    ASSERT_TRUE(vm->pendingCommand()) << "same document, same version";
    // The kept command cannot be repeated as it stands, because its scans are gone. Scanning again
    // drops it, so the next pick is a new command with a new key.
    runTask(vm->execute(QStringLiteral("拣货")));
    EXPECT_EQ(vm->message(), kScanEveryLine);
    vm->evidence(goodScan());
    EXPECT_FALSE(vm->pendingCommand()) << "a scan drops the command";

    backend.script(kAction, {FakeReply::data(nullptr)});
    runTask(vm->execute(QStringLiteral("拣货")));
    const auto sent = backend.requestsTo(kAction);
    // Two requests in all: the 502 was not sent again by itself, and the attempt without a scan
    // stayed on the client.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].json()["requestKey"], sent[1].json()["requestKey"]);
    EXPECT_EQ(sent[1].json()["scans"].size(), 1u);
}

TEST_F(WarehouseViewModelTest, FailedApprovalLocksWithItsOwnSuffix) {
    openWith(documentDetail(document("D-1", "SHIP", "SUBMITTED"), Json::array({line()}), Json::array({task("T-4")})));
    // The back end's own text is shown in front of the suffix, where a lost connection would give
    // a client text.
    backend.script(kApproval, {FakeReply::envelope(1002, QStringLiteral("任务已被他人处理"))});
    runTask(vm->decide(QStringLiteral("T-4"), true, QStringLiteral(" 同意 ")));
    EXPECT_EQ(vm->message(), QStringLiteral("任务已被他人处理") + kDecisionRereadSuffix);
    EXPECT_TRUE(vm->needsReread());
    EXPECT_EQ(backend.requestsTo(kApproval).at(0).json()["reason"], " 同意 ");

    backend.script(kApproval, {FakeReply::data(nullptr)});
    runTask(vm->open(QStringLiteral("D-1")));
    runTask(vm->decide(QStringLiteral("T-4"), false, QStringLiteral("驳回")));
    EXPECT_FALSE(vm->needsReread());
    // The three reads are the first open, the open that lifted the lock, and the one that follows
    // the successful decision. The failed decision caused none.
    EXPECT_EQ(backend.countOf(kDocument), 3) << "re-read after the decision";
}

// After a failed write, a catalog that no longer lists the chosen warehouse takes the open
// document away; the lock goes with it, or nothing would be reachable until sign-out.
TEST_F(WarehouseViewModelTest, LosingTheWarehouseWhileLockedLiftsTheLock) {
    openWith(documentDetail(document("D-1", "SHIP", "VERIFIED", 5)));
    backend.script(kAction, {FakeReply::dropped()});
    runTask(vm->execute(QStringLiteral("发运")));
    ASSERT_TRUE(vm->needsReread());

    // Lists W-2 alone, so the warehouse in use has disappeared.
    backend.script(kCatalog, {FakeReply::data(catalog(Json{{"operate", true}},
                                                       Json::array({Json{{"warehouseId", "W-2"}, {"name", "西仓"}}})))});
    runTask(vm->initialize());
    EXPECT_FALSE(vm->detail());
    EXPECT_FALSE(vm->selectedWarehouseId());
    EXPECT_FALSE(vm->needsReread());
    EXPECT_TRUE(vm->pendingCommand()) << "the pending command stays";

    // Choosing a warehouse is ignored while locked, so this succeeding confirms that the lock is
    // gone. The choice also drops the command left from the old warehouse.
    runTask(vm->selectWarehouse(QStringLiteral("W-2")));
    EXPECT_EQ(vm->selectedWarehouseId(), QStringLiteral("W-2"));
    EXPECT_FALSE(vm->pendingCommand());
}

TEST_F(WarehouseViewModelTest, TheLaterReadWins) {
    // Loads a catalog with one warehouse, the state that the second half compares against.
    runTask(vm->initialize());
    // open, overtaken by initialize
    backend.script(kDocument, {FakeReply::data(documentDetail(document())).after(300ms)});
    // The test relies on open() starting its read when called. The 300 ms delay then lets the
    // initialize below finish first.
    auto slowOpen = vm->open(QStringLiteral("D-1"));
    runTask(vm->initialize());
    runTask(std::move(slowOpen));
    EXPECT_FALSE(vm->detail()) << "the older read is dropped";
    // Checked after both reads have ended: the overtaken one must not leave the flag set.
    EXPECT_FALSE(vm->loading());

    // initialize, overtaken by open
    backend.script(kDocument, {FakeReply::data(documentDetail(document()))});
    // The slow catalog is empty, so applying it by mistake would show as 0 warehouses instead of
    // 1.
    backend.script(kCatalog, {FakeReply::data(catalog(Json::object(), Json::array())).after(300ms)});
    auto slowInitialize = vm->initialize();
    runTask(vm->open(QStringLiteral("D-1")));
    // The slow catalog is still on its way here; the flag follows the newest read alone.
    EXPECT_FALSE(vm->loading());
    runTask(std::move(slowInitialize));
    EXPECT_EQ(vm->catalog()->warehouses.size(), 1) << "the older catalog is dropped";
    EXPECT_TRUE(vm->detail());
}

TEST_F(WarehouseViewModelTest, DisposeMidReadDropsTheResult) {
    // The delay keeps the reply outstanding until after dispose().
    backend.script(kCatalog, {FakeReply::data(catalog()).after(200ms)});
    auto reading = vm->initialize();
    // Attached once the read has started, so it counts just what is signalled from dispose()
    // onwards.
    QSignalSpy spy(vm.data(), &WarehouseViewModel::changed);
    vm->dispose();
    // The interrupted task must still run to its end, without a signal and without touching a
    // deleted object.
    runTask(std::move(reading));
    EXPECT_EQ(spy.count(), 0);
    // Deletion is deferred, so the event loop has to turn before the guarded pointer becomes null.
    spinUntil([this] { return vm.isNull(); });
    EXPECT_TRUE(vm.isNull()) << "deleted from the event loop";
}
