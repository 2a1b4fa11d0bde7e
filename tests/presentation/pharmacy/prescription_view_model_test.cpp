/*
 * Drives the prescription view model's two operations, a page load and a read of one prescription,
 * and checks state, notifications and the requests that reach the fake server. runTask waits for
 * an operation to finish; runDetached starts it and returns, which is how a test looks at the
 * state midway or lets two operations overlap. Replies are scripted before the call and delayed
 * where their order matters. `changes` counts from the fixture's start, so tests that look at a
 * later step set it to zero first.
 */
#include "prescription_fixture.h"

#include "core/foundation/detached_task.h"
#include "domain/entities/scan_code.h"

#include <QUrl>

#include <functional>

using namespace prescription_testing;

namespace {

using PrescriptionViewModelTest = PrescriptionFixture;

// A code with chosen fields, so a case can be wrong in one of them and right in the rest.
DocumentCode codeOf(const QString& id, const QString& store, const QString& tenant, const QString& issuer,
                    ScanPurpose purpose = ScanPurpose::prescription) {
    DocumentCode code;
    code.purpose = purpose;
    code.id = id;
    code.storeId = store;
    code.tenantId = tenant;
    code.issuer = issuer;
    return code;
}

// A repository that answers every detail with the prescription it was told to give, whatever
// was asked: the view model's own check after the reply.
class MisroutingRepository final : public PrescriptionRepository {
public:
    explicit MisroutingRepository(PrescriptionDetail answer) : answer_(std::move(answer)) {}
    QCoro::Task<PrescriptionPage> page(QString, int) override { co_return PrescriptionPage{}; }
    // Both arguments are ignored, so asking for 501 can bring back 502.
    QCoro::Task<PrescriptionDetail> detail(QString, QString) override { co_return answer_; }

private:
    PrescriptionDetail answer_;
};

} // namespace

TEST_F(PrescriptionViewModelTest, LoadsAPageAndNotifiesAtStartAndEnd) {
    backend.script(kPage, {FakeReply::data(pageOf(headers(20), 41))});
    EXPECT_EQ(viewModel->page(), 1);
    EXPECT_TRUE(viewModel->prescriptions().isEmpty()) << "nothing is loaded before the first load";
    runTask(viewModel->load(2));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(viewModel->loading());
    EXPECT_EQ(viewModel->page(), 2);
    EXPECT_EQ(viewModel->total(), 41);
    EXPECT_EQ(viewModel->prescriptions().size(), 20);
    EXPECT_EQ(backend.requestsTo(kPage).at(0).rawQuery, "storeId=88&pageNo=2&pageSize=20");
}

TEST_F(PrescriptionViewModelTest, PagesBelowOneAndLoadsAfterDisposalDoNothing) {
    // Both are turned away before any state is touched, which is why even the generation stays 0.
    runTask(viewModel->load(0));
    runTask(viewModel->load(-1));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(viewModel->loading());
    EXPECT_EQ(viewModel->listGeneration(), 0u);
    viewModel->dispose();
    runTask(viewModel->load(1));
    runTask(viewModel->read(QStringLiteral("501")));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(backend.requests().size(), 0u);
}

TEST_F(PrescriptionViewModelTest, AFailedPageEmptiesTheListAndTotalButKeepsThePageNumber) {
    // Three replies, used up in order: a good page 2, a page with one header of store 89, and a
    // 503.
    backend.script(kPage, {FakeReply::data(pageOf(headers(20), 41)),
                           FakeReply::data(pageOf(Json::array({headerJson("521"), headerJson("522"),
                                                               Json{{"id", "523"}, {"storeId", "89"}, {"visitId", "1"},
                                                                    {"status", "APPROVED"}, {"revision", 1}}}),
                                                  41)),
                           FakeReply::raw(503, "")});
    runTask(viewModel->load(2));
    runTask(viewModel->load(3));
    // One foreign header rejects the whole page, 521 and 522 included. page() stays 2, the last
    // page that loaded, although 3 was asked for and the list is now empty.
    EXPECT_TRUE(viewModel->prescriptions().isEmpty());
    EXPECT_EQ(viewModel->total(), 0);
    EXPECT_EQ(viewModel->error(), PrescriptionText::kOtherStore);
    EXPECT_EQ(viewModel->page(), 2);
    EXPECT_FALSE(viewModel->loading());

    runTask(viewModel->load(3));
    EXPECT_EQ(viewModel->error(), QStringLiteral("主站暂时繁忙，请稍后重试。"));
    backend.script(kPage, {FakeReply::data(pageOf(headers(1), 41))});
    runTask(viewModel->load(3));
    EXPECT_FALSE(viewModel->error()) << "a new load clears the old failure";
    EXPECT_EQ(viewModel->page(), 3);
}

TEST_F(PrescriptionViewModelTest, OnlyTheNewestOfTwoLoadsIsAppliedWhicheverAnswersFirst) {
    for (const bool firstAnswersLast : {true, false}) {
        SCOPED_TRACE(firstAnswersLast ? "first answers last" : "first answers first");
        const auto slow = firstAnswersLast ? 300ms : 0ms;
        const auto fast = firstAnswersLast ? 0ms : 300ms;
        // The delay hangs on the page number asked for, not on the order of arrival, so it holds
        // even if the two requests reach the server swapped. Page 2 brings id 600 and total 21,
        // page 3 id 700 and total 61, so a stale reply would show in the values checked.
        backend.on(kPage, [&](const RecordedRequest& request) {
            const bool first = request.queryValue(QStringLiteral("pageNo")) == QStringLiteral("2");
            return FakeReply::data(pageOf(headers(1, first ? 600 : 700), first ? 21 : 61)).after(first ? slow : fast);
        });
        // The request log runs on across both rounds, hence a count relative to this one.
        const int before = static_cast<int>(backend.requestsTo(kPage).size());
        runDetached("first", viewModel->load(2));
        runDetached("second", viewModel->load(3));
        if (!firstAnswersLast) {
            ASSERT_TRUE(backend.waitForRequests(kPage, before + 2));
            // After this wait the first reply, sent with no delay, has come and the second is
            // still outstanding with its 300 ms. A stale reply must not end the loading.
            spinFor(150ms);
            EXPECT_TRUE(viewModel->loading()) << "loading ends only with the second";
        }
        ASSERT_TRUE(spinUntil([&] { return !viewModel->loading(); }));
        EXPECT_EQ(viewModel->page(), 3);
        spinFor(400ms); // the first reply has come by now
        EXPECT_EQ(viewModel->page(), 3);
        EXPECT_EQ(viewModel->total(), 61);
        ASSERT_EQ(viewModel->prescriptions().size(), 1);
        EXPECT_EQ(viewModel->prescriptions().first().id, QStringLiteral("700"));
    }
}

TEST_F(PrescriptionViewModelTest, ReadTakesATrimmedIdOrItsOwnCodeAndRefusesAnythingElseWithoutARequest) {
    const QString issuer = backend.baseUrl();
    const QString mine = codeOf(QStringLiteral("501"), kStore, kTenant, issuer).encode();
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> failure; // none: read with a request for 501
    };
    const QString invalid = PrescriptionViewText::kInvalidInput;
    // The scheme decides which refusal appears: text starting with `movik:` is treated as a code
    // and gets the code's refusal in each case here, while other text has to be a plain id. The
    // largest id accepted is 9223372036854775807, so the case ending in 808 is the first beyond
    // it.
    const std::vector<Case> cases = {
        {"a trimmed id", QStringLiteral("  501\t"), std::nullopt},
        {"its own code", mine, std::nullopt},
        {"its own code with blanks around", QStringLiteral(" ") + mine + QStringLiteral("\n"), std::nullopt},
        {"a leading zero", QStringLiteral("0501"), invalid},
        {"empty", QString(), invalid},
        {"blanks only", QStringLiteral("   "), invalid},
        {"one above the largest 64-bit integer", QStringLiteral("9223372036854775808"), invalid},
        {"a sign", QStringLiteral("+501"), invalid},
        {"letters", QStringLiteral("RX-501"), invalid},
        {"movik: garbage", QStringLiteral("movik:garbage"), kDocumentCodeRefusedText},
        {"another store", codeOf(QStringLiteral("501"), QStringLiteral("89"), kTenant, issuer).encode(), kDocumentCodeRefusedText},
        {"another tenant", codeOf(QStringLiteral("501"), kStore, QStringLiteral("2"), issuer).encode(), kDocumentCodeRefusedText},
        {"another issuer", codeOf(QStringLiteral("501"), kStore, kTenant, QStringLiteral("https://other.example/admin-api")).encode(),
         kDocumentCodeRefusedText},
        {"an order code", codeOf(QStringLiteral("501"), kStore, kTenant, issuer, ScanPurpose::order).encode(),
         kDocumentCodeRefusedText},
        {"a code with an id that is no document id", codeOf(QStringLiteral("0501"), kStore, kTenant, issuer).encode(),
         kDocumentCodeRefusedText},
    };
    for (const Case& c : cases) {
        const std::size_t before = backend.requestsTo(kDetail).size();
        changes = 0;
        runTask(viewModel->read(c.text));
        EXPECT_FALSE(viewModel->reading()) << c.name;
        // A refusal without a request still notifies twice, just as a read that goes out does.
        EXPECT_EQ(changes, 2) << c.name;
        const auto sent = backend.requestsTo(kDetail);
        if (c.failure) {
            EXPECT_EQ(viewModel->detailError(), c.failure) << c.name;
            EXPECT_FALSE(viewModel->detail()) << c.name;
            EXPECT_EQ(sent.size(), before) << c.name << ": no request";
        } else {
            EXPECT_FALSE(viewModel->detailError()) << c.name;
            ASSERT_TRUE(viewModel->detail()) << c.name;
            EXPECT_EQ(viewModel->detail()->reference.id, QStringLiteral("501")) << c.name;
            ASSERT_EQ(sent.size(), before + 1) << c.name;
            EXPECT_EQ(sent.back().rawQuery, "id=501") << c.name;
        }
    }
}

TEST_F(PrescriptionViewModelTest, TheCodeOfThePrescriptionOnScreenReadsItBack) {
    EXPECT_FALSE(viewModel->qrContent());
    // The largest id possible goes through as text, so a conversion to a floating-point number on
    // the way would show as changed digits.
    backend.script(kDetail, {FakeReply::data(detailJson("9223372036854775807"))});
    runTask(viewModel->read(QStringLiteral("9223372036854775807")));
    const std::optional<QString> code = viewModel->qrContent();
    ASSERT_TRUE(code);
    // The base URL contains a colon and slashes, so it is percent-encoded to stand as one query
    // value.
    const QString issuer = QString::fromLatin1(QUrl::toPercentEncoding(backend.baseUrl()));
    EXPECT_EQ(*code, QStringLiteral("movik://v1/prescription?id=9223372036854775807&storeId=88&tenantId=1&issuer=") + issuer);

    // Without this the detail found afterwards could be left over from the first read.
    viewModel->clearDetail();
    runTask(viewModel->read(*code));
    ASSERT_TRUE(viewModel->detail());
    EXPECT_EQ(backend.requestsTo(kDetail).back().rawQuery, "id=9223372036854775807");

    // The same code under another store of the same tenant is refused.
    auto other = new PrescriptionViewModel(TarnelPrescriptionRepository::create(client), QStringLiteral("89"), kTenant,
                                           backend.baseUrl());
    // The id, tenant and issuer all fit; the store, 88 in the code against 89 here, is enough to
    // refuse it.
    runTask(other->read(*code));
    EXPECT_EQ(other->detailError(), kDocumentCodeRefusedText);
    EXPECT_FALSE(other->qrContent());
    other->dispose();
}

TEST_F(PrescriptionViewModelTest, AReadThatFailsOrRunsShowsNoPrescriptionAndNoCode) {
    runTask(viewModel->read(QStringLiteral("501")));
    ASSERT_TRUE(viewModel->qrContent());
    backend.script(kDetail, {FakeReply::data(detailJson("502")).after(200ms), FakeReply::data(detailJson("503"))});
    // Detached, so the lines below see the read while its reply is held back for 200 ms. The reply
    // then names 502 where 501 was asked for and is turned down with kOtherId.
    runDetached("read", viewModel->read(QStringLiteral("501")));
    EXPECT_TRUE(viewModel->reading());
    EXPECT_FALSE(viewModel->detail()) << "the old prescription goes when a read starts";
    EXPECT_FALSE(viewModel->qrContent());
    ASSERT_TRUE(spinUntil([&] { return !viewModel->reading(); }));
    EXPECT_EQ(viewModel->detailError(), PrescriptionText::kOtherId);
    EXPECT_FALSE(viewModel->qrContent());
}

TEST_F(PrescriptionViewModelTest, TheViewModelRefusesAPrescriptionOfAnotherStoreOrIdWhateverTheRepositorySays) {
    PrescriptionDetail otherId;
    // Each answer is wrong in one field: first id 502 in the right store, then id 501 in store 89.
    // That way neither check can stand in for the other.
    otherId.reference = PrescriptionReference{QStringLiteral("502"), kStore, QStringLiteral("1"), QStringLiteral("APPROVED"), 1};
    PrescriptionDetail otherStore = otherId;
    otherStore.reference.id = QStringLiteral("501");
    otherStore.reference.storeId = QStringLiteral("89");
    for (const PrescriptionDetail& answer : {otherId, otherStore}) {
        auto vm = new PrescriptionViewModel(std::make_shared<MisroutingRepository>(answer), kStore, kTenant);
        runTask(vm->read(QStringLiteral("501")));
        // A different text from the kOtherId of the test above, because here the repository raised
        // no failure.
        EXPECT_EQ(vm->detailError(), PrescriptionViewText::kMismatch);
        EXPECT_FALSE(vm->detail());
        vm->dispose();
    }
}

TEST_F(PrescriptionViewModelTest, ClearingDuringAReadEndsItAtOnceAndDropsItsOutcome) {
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "success" : "failure");
        backend.script(kDetail, {succeeds ? FakeReply::data(detailJson()).after(200ms) : FakeReply::raw(503, "").after(200ms)});
        const int before = static_cast<int>(backend.requestsTo(kDetail).size());
        runDetached("read", viewModel->read(QStringLiteral("501")));
        // The request has to be at the server before the clear; otherwise the test would miss the
        // case of a reply already on its way.
        ASSERT_TRUE(backend.waitForRequests(kDetail, before + 1));
        changes = 0;
        viewModel->clearDetail();
        EXPECT_FALSE(viewModel->reading());
        EXPECT_FALSE(viewModel->detail());
        EXPECT_FALSE(viewModel->detailError());
        spinFor(400ms);
        EXPECT_FALSE(viewModel->detail());
        EXPECT_FALSE(viewModel->detailError());
        EXPECT_FALSE(viewModel->reading());
        // clearDetail() is silent, so a caller that shows this state has to refresh itself
        // afterwards.
        EXPECT_EQ(changes, 0) << "neither the clear nor the dropped outcome notifies";
    }
}

TEST_F(PrescriptionViewModelTest, ReadsAndLoadsAreIndependentAndDisposalDropsBoth) {
    backend.script(kPage, {FakeReply::data(pageOf(headers(3), 3)).after(200ms)});
    backend.script(kDetail, {FakeReply::data(detailJson()).after(200ms)});
    runDetached("load", viewModel->load());
    runDetached("read", viewModel->read(QStringLiteral("501")));
    EXPECT_TRUE(viewModel->loading());
    EXPECT_TRUE(viewModel->reading());
    ASSERT_TRUE(spinUntil([&] { return !viewModel->loading() && !viewModel->reading(); }));
    EXPECT_EQ(viewModel->prescriptions().size(), 3);
    EXPECT_TRUE(viewModel->detail());

    runDetached("load", viewModel->load());
    runDetached("read", viewModel->read(QStringLiteral("501")));
    // Two, since the first half of the test already sent one.
    ASSERT_TRUE(backend.waitForRequests(kDetail, 2));
    changes = 0;
    // The QPointer goes null once the object is deleted; the raw pointer is used just until the
    // event loop runs again.
    PrescriptionViewModel* raw = viewModel.data();
    raw->dispose();
    EXPECT_TRUE(raw->disposed());
    raw->clearDetail(); // still allowed
    spinFor(400ms);
    // Both replies, due after 200 ms, have had time to arrive by now.
    EXPECT_EQ(changes, 0);
}
