// Order creation and recovery of the counter sale, against the fake back end with the request
// keys in a real preferences folder: no order is ever created twice, and none is lost.
#include "retail_fixture.h"

#include "data/repositories/tarnel_client_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
#include <cstdio>

using namespace retail_testing;
using testing_support::spinUntil;

namespace {

using Text = std::string;
Text text(const std::optional<QString>& value) { return value.value_or(QStringLiteral("<none>")).toStdString(); }

// Whether the sale takes no edit, quote or create.
void expectLocked(Sale& sale, RetailViewModel* viewModel) {
    // Both counts are taken before the attempts below and compared after them. Create requests are
    // not counted here; a caller that cares checks countOf(kCreate) itself.
    const int quotes = sale.backend.countOf(kQuote);
    const qint64 units = viewModel->itemCount();
    EXPECT_FALSE(viewModel->editable());
    EXPECT_FALSE(viewModel->canCreate());
    viewModel->add(product(), sku());
    // S-1 is the line being sold, so a zero that got through would show in itemCount().
    viewModel->quantity(QStringLiteral("S-1"), 0);
    viewModel->contact(kMobile, QStringLiteral("别人"), QStringLiteral("改"));
    runTask(viewModel->quote());
    runTask(viewModel->create());
    EXPECT_EQ(viewModel->itemCount(), units);
    EXPECT_EQ(sale.backend.countOf(kQuote), quotes);
}

} // namespace

TEST(RetailCreation, TheRequestKeyIsMadeOfTheClockAndTheSecureNumber) {
    Sale sale;
    RetailViewModel* viewModel = sale.make();
    // The key's first number is in microseconds but comes from a millisecond clock, so it ends in
    // three zeros.
    const qint64 micros = sale.clock->now().toMSecsSinceEpoch() * 1000;
    // The clock gives the same time for both keys, so the random number alone tells them apart.
    // The two values are the ends of the unsigned 32-bit range: the largest must not turn
    // negative, and zero is written as a single digit without padding.
    EXPECT_EQ(viewModel->makeRequestKey(), QStringLiteral("pos-%1-4294967295").arg(micros));
    EXPECT_EQ(viewModel->makeRequestKey(), QStringLiteral("pos-%1-0").arg(micros));
}

TEST(RetailCreation, ACreatedOrderIsKeptWithItsKeyUntilTheNextSale) {
    Sale sale;
    RetailViewModel* viewModel = sale.make();
    Sale::quoted(viewModel);
    runTask(viewModel->create());

    ASSERT_TRUE(viewModel->createdOrder());
    EXPECT_EQ(viewModel->createdOrder()->tradeOrderId, QStringLiteral("T-88"));
    EXPECT_FALSE(viewModel->pendingCreation());
    EXPECT_FALSE(viewModel->error().has_value());
    const RecordedRequest request = sale.backend.requestsTo(kCreate).at(0);
    // The body is compared as raw text, which pins the order of the fields and their types: ids
    // are strings, the count is a number. The fields from receiverName up to the remark are left
    // out of both comparisons.
    EXPECT_EQ(request.body.left(request.body.indexOf("\"receiverName\"")),
              QByteArray(R"({"storeId":"9","memberId":"501","items":[{"skuId":"S-1","count":1}],)"));
    // The expected price is the quoted amount in cents, sent along with the key.
    EXPECT_TRUE(request.body.endsWith(QByteArray(R"("remark":"到店自提","requestKey":")") +
                                      sale.sentKey().toUtf8() + R"(","expectedPriceCent":5900})"));
    EXPECT_EQ(sale.storedKey(), sale.sentKey()) << "the key stays after success";
    expectLocked(sale, viewModel);

    // A restart shows the same order again: the stored key is recovered.
    RetailViewModel* again = sale.make();
    // This view model is given no member, goods or quote. It finds the order through the stored
    // key, and the create count of 1 below shows that it asked and did not post again.
    runTask(again->initialize());
    ASSERT_TRUE(again->createdOrder());
    EXPECT_EQ(sale.backend.requestsTo(kCreation).at(0).queryValue(QStringLiteral("requestKey")), sale.sentKey());
    EXPECT_EQ(sale.backend.countOf(kCreate), 1);
}

TEST(RetailCreation, ALostReplyLeavesTheSalePendingUntilRecoveryFindsTheOrder) {
    struct Case {
        const char* name;
        FakeReply lost;
        QString clientText;
    };
    // The held reply has to outlast the client's time-out, otherwise the second case would be an
    // ordinary success. Each case expects the client's own text followed by kVerifyFirst.
    const std::vector<Case> cases{
        {"dropped connection", FakeReply::dropped(), ClientText::kTransportUnsafe},
        {"time-out", FakeReply::data(orderJson()).after(3s), ClientText::kTimeoutUnsafe},
    };
    for (const Case& c : cases) {
        // Each case gets a new sale with its own folder and back end, so no key or request count
        // carries over.
        Sale sale;
        // The back end applies the create; its reply never arrives.
        int applied = 0;
        // The count goes up before the reply is lost, as on a server that has stored the order
        // although the till never hears of it.
        sale.backend.on(kCreate, [&applied, lost = c.lost](const RecordedRequest&) {
            ++applied;
            return lost;
        });
        RetailViewModel* viewModel = sale.make();
        Sale::quoted(viewModel);
        runTask(viewModel->create());

        EXPECT_TRUE(viewModel->pendingCreation()) << c.name;
        EXPECT_EQ(text(viewModel->error()), (c.clientText + RetailSaleText::kVerifyFirst).toStdString()) << c.name;
        EXPECT_FALSE(viewModel->createdOrder()) << c.name;
        expectLocked(sale, viewModel);
        // Checked after expectLocked has tried to create once more: the pending sale must not have
        // posted a second time.
        EXPECT_EQ(applied, 1) << c.name;

        // Recovery looks the creation up by request key and store id, so it can be repeated
        // without the risk of a second order.
        runTask(viewModel->recover());
        ASSERT_TRUE(viewModel->createdOrder()) << c.name;
        EXPECT_FALSE(viewModel->pendingCreation()) << c.name;
        EXPECT_FALSE(viewModel->error().has_value()) << c.name;
        EXPECT_EQ(sale.backend.requestsTo(kCreation).at(0).queryValue(QStringLiteral("requestKey")), sale.sentKey());
        EXPECT_EQ(sale.backend.requestsTo(kCreation).at(0).queryValue(QStringLiteral("storeId")), QStringLiteral("9"));
        EXPECT_EQ(sale.backend.countOf(kCreate), 1) << c.name;
    }
}

TEST(RetailCreation, AnUnauthorizedCreateEndsTheLoginAfterOnePostAndTheNextStartRecovers) {
    Sale sale;
    int expired = 0;
    sale.client->setOnExpired([&expired] { ++expired; });
    // The create is refused once and must not be posted again by itself, unlike a read, which may
    // be repeated after the login is renewed.
    sale.backend.script(kCreate, {FakeReply::envelope(401, QStringLiteral("账号未登录"), std::nullopt, 401)});
    RetailViewModel* viewModel = sale.make();
    Sale::quoted(viewModel);
    runTask(viewModel->create());

    EXPECT_EQ(sale.backend.countOf(kCreate), 1);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(viewModel->canSell());
    // Even a 401 leaves the sale pending: the outcome is to be verified with the stored key, not
    // assumed to be a failure.
    EXPECT_TRUE(viewModel->pendingCreation());
    // Only the ending is compared, since the first part is the text of the failure itself.
    EXPECT_TRUE(viewModel->error()->endsWith(RetailSaleText::kVerifyFirst)) << text(viewModel->error());
    const QString key = sale.sentKey();
    viewModel->dispose();

    // New tokens play the part of a new login. The next view model then finds the key left behind
    // by the disposed one.
    sale.client->setTokens(Json{{"accessToken", "access-2"}, {"refreshToken", "refresh-2"}});
    RetailViewModel* next = sale.make();
    runTask(next->initialize());
    ASSERT_TRUE(next->createdOrder());
    EXPECT_EQ(next->requestKey(), key);
    EXPECT_EQ(sale.backend.countOf(kCreate), 1);
}

// The child half of the kill test below: creates against a back end that holds its reply.
TEST(RetailCreationCrash, ChildCreatesAndWaitsToBeKilled) {
    const QString folder = qEnvironmentVariable("MOVIK_RETAIL_CHILD_FOLDER");
    const QString root = qEnvironmentVariable("MOVIK_RETAIL_CHILD_BACKEND");
    // An unset variable reads as an empty string, so an ordinary run of the whole suite skips this
    // test instead of waiting for a minute.
    if (folder.isEmpty() || root.isEmpty()) {
        GTEST_SKIP() << "runs only as the child of AKeyOnDiskSurvivesAKillWhileTheCreateIsOnItsWay";
    }
    // The long time-out keeps the create waiting for the held reply, so the child is still in the
    // middle of it when the kill comes.
    auto client = TarnelClient::create(root + QStringLiteral("/admin-api"), 60s);
    client->setTokens(Json{{"accessToken", "access-1"}, {"refreshToken", "refresh-1"}});
    auto repository = TarnelRetailRepository::create(client, TarnelClient::create(root + QStringLiteral("/app-api")));
    // Folder and scope must match those of the parent's sale, or the key would be stored where the
    // parent does not look. The scope is therefore built from kBaseUrl and not from the address
    // the child really calls.
    auto store = std::make_shared<PreferencesRetailRequestStore>(
        std::make_shared<PreferencesStore>(folder),
        PreferencesRetailRequestStore::scopeFor(kBaseUrl, QStringLiteral("1"), QStringLiteral("1001"),
                                                QStringLiteral("9")));
    auto* viewModel = new RetailViewModel(true, true, repository, store, QStringLiteral("9"));
    Sale::quoted(viewModel);
    QCoro::Task<void> creating = viewModel->create();
    // Spinning the event loop lets the create store its key and send its request. The limit ends a
    // child that nobody kills, which then fails.
    testing_support::spinFor(60s);
    FAIL() << "should have been killed";
}

TEST(RetailCreationCrash, AKeyOnDiskSurvivesAKillWhileTheCreateIsOnItsWay) {
    Sale sale;
    sale.backend.script(kCreate, {FakeReply::data(orderJson()).after(60s)});
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child shares the parent's preferences folder and fake back end, so both the key and the
    // requests outlive it.
    environment.insert(QStringLiteral("MOVIK_RETAIL_CHILD_FOLDER"), sale.folder.path());
    environment.insert(QStringLiteral("MOVIK_RETAIL_CHILD_BACKEND"), sale.backend.rootUrl());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // The child is this same test program, with the filter reduced to the one test above. Renaming
    // that test means changing the filter too.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RetailCreationCrash.ChildCreatesAndWaitsToBeKilled")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The kill has to wait until the create has arrived; an earlier one could hit the child before
    // it had a key. If the request never comes, the child's output is printed.
    ASSERT_TRUE(sale.backend.waitForRequests(kCreate, 1, 60s)) << child.readAll().constData();
    child.kill(); // SIGKILL: nothing of the child runs any more
    ASSERT_TRUE(child.waitForFinished(10000));
    // A child that had skipped or finished its test would have exited normally, so this confirms
    // that it was really cut off.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    const QString key = sale.sentKey();
    // The number of requests so far is also the index of the first one the parent will send, which
    // is looked up below.
    const int before = static_cast<int>(sale.backend.requests().size());

    RetailViewModel* viewModel = sale.make();
    runTask(viewModel->initialize());
    ASSERT_TRUE(viewModel->createdOrder()) << text(viewModel->error());
    EXPECT_EQ(viewModel->requestKey(), key);

    // After the child's requests: the creation lookup first, then the catalogue.
    const std::vector<RecordedRequest> all = sale.backend.requests();
    ASSERT_GT(all.size(), static_cast<std::size_t>(before));
    EXPECT_EQ(all.at(before).path, kCreation);
    EXPECT_EQ(all.at(before).queryValue(QStringLiteral("requestKey")), key);
    EXPECT_EQ(sale.backend.countOf(kCategories), 2) << "the child's start and this one";
    EXPECT_EQ(sale.backend.countOf(kCreate), 1);
}

TEST(RetailCreation, AKeyStoredButNeverSentIsSentAgainAfterTheBackEndFindsNothing) {
    Sale sale;
    RetailViewModel* viewModel = sale.make();
    Sale::quoted(viewModel);
    // Disposed while the key is being written: the request never leaves.
    QCoro::Task<void> creating = viewModel->create();
    // The create has been started but has not sent its request. Disposing does not undo the write,
    // so the key ends up on disk with no order behind it.
    viewModel->dispose();
    runTask(std::move(creating));
    ASSERT_TRUE(sale.storedKey().has_value());
    EXPECT_EQ(sale.backend.countOf(kCreate), 0);
    const QString key = *sale.storedKey();

    // This is a definite answer that no such creation exists, unlike a lost reply, so the sale
    // opens for editing instead of staying pending.
    sale.backend.script(kCreation, {FakeReply::envelope(121000002, QStringLiteral("开单记录不存在"))});
    RetailViewModel* next = sale.make();
    runTask(next->initialize());
    EXPECT_FALSE(next->pendingCreation());
    EXPECT_TRUE(next->editable());
    EXPECT_EQ(text(next->error()), RetailSaleText::kNothingCreated.toStdString());
    // The key is kept for the next create instead of being replaced by a new one.
    EXPECT_EQ(next->requestKey(), key);

    // The new view model knows the key but none of the sale's contents, so these are entered and
    // quoted again.
    Sale::quoted(next);
    runTask(next->create());
    ASSERT_TRUE(next->createdOrder());
    EXPECT_EQ(sale.sentKey(), key);
}

// The key's write fails at its last step (the folder cannot be synced, so the key would not
// outlive a power cut): nothing is sent, and once the storage works again the same key goes.
TEST(RetailCreation, AKeyThatCannotBeMadeDurableSendsNothingAndTheSameKeyGoesOnceItCan) {
    Sale sale;
    auto broken = std::make_shared<std::atomic<bool>>(true);
    // The callback reports success with true, so it returns false for as long as broken is set.
    // The flag is shared with the test, which can repair the storage later without building a new
    // store.
    auto preferences = std::make_shared<PreferencesStore>(sale.folder.path(),
                                                          [broken](const QString&) { return !broken->load(); });
    auto* viewModel = new RetailViewModel(
        true, true, sale.repository,
        std::make_shared<PreferencesRetailRequestStore>(
            preferences, PreferencesRetailRequestStore::scopeFor(kBaseUrl, QStringLiteral("1"), QStringLiteral("1001"),
                                                                 QStringLiteral("9"))),
        QStringLiteral("9"), sale.clock, [] { return 7u; });
    // Built by hand because it needs the failing store, so it is entered in the sale's list by
    // hand as well.
    sale.made.emplace_back(viewModel);
    Sale::quoted(viewModel);
    runTask(viewModel->create());

    EXPECT_EQ(text(viewModel->error()), RetailSaleText::kKeyNotStored.toStdString());
    EXPECT_EQ(sale.backend.countOf(kCreate), 0);
    // Nothing was sent, so there is nothing to recover. The quote stays valid and the create can
    // simply be repeated.
    EXPECT_FALSE(viewModel->pendingCreation());
    EXPECT_TRUE(viewModel->canCreate()) << "still quoted";
    ASSERT_TRUE(viewModel->requestKey().has_value());
    const QString key = *viewModel->requestKey();

    broken->store(false);
    runTask(viewModel->create());
    ASSERT_TRUE(viewModel->createdOrder()) << text(viewModel->error());
    EXPECT_EQ(sale.sentKey(), key);
    // Loaded through a request store of the sale, not the one used above, so the key is found in
    // the file and not in the view model's memory.
    EXPECT_EQ(runTask(sale.requestStore()->load()), key);
}

TEST(RetailCreation, AnOrderThatDoesNotMatchTheSaleIsNotTaken) {
    struct Case {
        const char* name;
        Json order;
        QString error;
    };
    // Each order departs from the sale in one point: member 502 instead of 501, 5899 cents instead
    // of 5900, store 10 instead of 9.
    const std::vector<Case> cases{
        {"another member", orderJson("9", "502"), RetailSaleText::kOtherMemberOrAmount + RetailSaleText::kVerifyFirst},
        {"another amount", orderJson("9", "501", 5899), RetailSaleText::kOtherMemberOrAmount + RetailSaleText::kVerifyFirst},
        {"another store", orderJson("10"), RetailSaleText::kOtherStore + RetailSaleText::kVerifyFirst},
    };
    for (const Case& c : cases) {
        Sale sale;
        sale.backend.script(kCreate, {FakeReply::data(c.order)});
        RetailViewModel* viewModel = sale.make();
        Sale::quoted(viewModel);
        runTask(viewModel->create());
        // An order came back but it is not this sale's, so whether this sale was created remains
        // open and the key has to be checked first.
        EXPECT_TRUE(viewModel->pendingCreation()) << c.name;
        EXPECT_FALSE(viewModel->createdOrder()) << c.name;
        EXPECT_EQ(text(viewModel->error()), c.error.toStdString()) << c.name;
    }

    // Recovery checks the store only, and an order of another store keeps the sale pending.
    Sale sale;
    // The lost reply makes the sale pending; the lookup scripted next then answers with an order
    // of store 10.
    sale.backend.script(kCreate, {FakeReply::dropped()});
    sale.backend.script(kCreation, {FakeReply::data(orderJson("10"))});
    RetailViewModel* viewModel = sale.make();
    Sale::quoted(viewModel);
    runTask(viewModel->create());
    runTask(viewModel->recover());
    EXPECT_TRUE(viewModel->pendingCreation());
    // The text comes without kVerifyFirst here, since this already is the verification.
    EXPECT_EQ(text(viewModel->error()), RetailSaleText::kOtherStore.toStdString());
}

TEST(RetailCreation, ANextSaleNeedsTheKeyRemovedFirst) {
    Sale sale;
    RetailViewModel* viewModel = sale.make();
    Sale::quoted(viewModel);
    runTask(viewModel->newSale()); // nothing created yet: refused
    // The refused newSale must leave the quoted sale intact, ready for the create that follows.
    EXPECT_TRUE(viewModel->canCreate());
    runTask(viewModel->create());
    ASSERT_TRUE(viewModel->createdOrder());
    const QString first = sale.sentKey();

    // The file cannot be read: the key cannot be removed, so the sale stays as it was.
    const QString file = QDir(sale.folder.path()).filePath(PreferencesStore::kFileName);
    // Moving the file away is not enough, because a missing file counts as one without a key. A
    // directory in its place makes the reading fail.
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".saved")));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside")));
    runTask(viewModel->newSale());
    EXPECT_EQ(text(viewModel->error()), RetailSaleText::kKeyNotCleared.toStdString());
    EXPECT_TRUE(viewModel->createdOrder());
    EXPECT_EQ(viewModel->itemCount(), 1);
    EXPECT_TRUE(viewModel->canSell());

    // The directory has to go first, since QFile::rename does not overwrite an existing target.
    ASSERT_TRUE(QDir(file).removeRecursively());
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".saved"), file));
    // With the file back, the key can be removed, and then order, key, member, goods and purpose
    // are all cleared together.
    runTask(viewModel->newSale());
    EXPECT_FALSE(viewModel->createdOrder());
    EXPECT_FALSE(viewModel->requestKey().has_value());
    EXPECT_FALSE(viewModel->member().has_value());
    EXPECT_EQ(viewModel->itemCount(), 0);
    EXPECT_TRUE(viewModel->purpose().isEmpty());
    EXPECT_EQ(sale.storedKey(), std::nullopt);

    Sale::quoted(viewModel);
    runTask(viewModel->create());
    // Index 1 is the second create. Reusing the first key would tie the new sale to the order
    // already made under it.
    EXPECT_NE(sale.sentKey(1), first);
    EXPECT_EQ(sale.storedKey(), sale.sentKey(1));
}

TEST(RetailCreation, StoresAndOperatorsNeverShareAKey) {
    Sale sale;
    // The lost reply leaves the key of store 9 and operator 1001 on disk, where the others could
    // come across it.
    sale.backend.script(kCreate, {FakeReply::dropped()});
    RetailViewModel* pending = sale.make(QStringLiteral("9"), QStringLiteral("1001"));
    Sale::quoted(pending);
    runTask(pending->create());
    ASSERT_TRUE(pending->pendingCreation());

    // Each pair changes one part of the scope: first the store with the same operator, then the
    // operator with the same store.
    for (const auto& [storeId, userId] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("10"), QStringLiteral("1001")}, {QStringLiteral("9"), QStringLiteral("1002")}}) {
        RetailViewModel* other = sale.make(storeId, userId);
        runTask(other->initialize());
        EXPECT_FALSE(other->pendingCreation());
        EXPECT_TRUE(other->editable());
        EXPECT_EQ(sale.storedKey(storeId, userId), std::nullopt);
    }
    // Neither of the others found a key, so neither asked the back end about a creation, and the
    // pending sale's own key is still there.
    EXPECT_EQ(sale.backend.countOf(kCreation), 0);
    EXPECT_TRUE(sale.storedKey().has_value());
}

TEST(RetailCreation, AnUnreadableKeyLeavesTheSaleUnstartedUntilRetried) {
    Sale sale;
    const QString file = QDir(sale.folder.path()).filePath(PreferencesStore::kFileName);
    // A directory at the file's path makes the reading fail from the very start.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside")));
    RetailViewModel* viewModel = sale.make();
    runTask(viewModel->initialize());
    // An unreadable key may belong to an order already on its way, so the start stops there and
    // does not go on to the catalogue.
    EXPECT_FALSE(viewModel->initialized());
    EXPECT_EQ(text(viewModel->error()), RetailSaleText::keyUnreadable(QDir::toNativeSeparators(file)).toStdString());
    EXPECT_EQ(sale.backend.countOf(kCategories), 0);

    ASSERT_TRUE(QDir(file).removeRecursively());
    // The same view model is started again: a failed start can be repeated, and a file that is
    // simply missing means that no key is stored.
    runTask(viewModel->initialize());
    EXPECT_TRUE(viewModel->initialized());
    EXPECT_TRUE(viewModel->editable());
    EXPECT_EQ(sale.backend.countOf(kCategories), 1);
}
