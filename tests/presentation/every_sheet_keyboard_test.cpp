// Every sheet of the program, opened as its page opens it, worked with the keyboard alone: what
// has the focus the moment it shows, what typing there does, and what Enter then does. One row a
// sheet; the live collection and the warehouse count have tests of their own with a scanner
// (collection_scanner_test, warehouse_page_test).
#include "presentation/cashier/cashier_page_fixture.h"
#include "presentation/cashier/collection_fixture.h"

#include "core/foundation/detached_task.h"
#include "presentation/cashier/views/cashier_texts.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/management/views/follow_ups_page.h"
#include "presentation/management/views/orders_page.h"
#include "presentation/management/views/reports_page.h"
#include "presentation/management/views/settings_page.h"
#include "presentation/pharmacy/views/pharmacy_page.h"
#include "presentation/reception/views/appointment_form.h"
#include "presentation/reception/views/reception_page.h"
#include "presentation/shared/kit/customer_profile.h"
#include "presentation/shared/kit/date_picker.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/kit/time_picker.h"
#include "presentation/shared/scanning/scan_input_dialog.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QPlainTextEdit>

#include <cctype>

using management_testing::click;
using management_testing::typeText;
using shell_testing::ShellWindow;
using testing_support::spinUntil;

namespace {

// What a sheet has given back, for the kit's own sheets that the row opens directly.
struct Outcome {
    bool done = false;
    QVariant value;
};

template <typename T>
QVariant asVariant(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}
QVariant asVariant(bool value) { return value; }

template <typename T>
QCoro::Task<void> keepOutcome(QCoro::Task<T> task, std::shared_ptr<Outcome> outcome) {
    const T value = co_await std::move(task);
    outcome->value = asVariant(value);
    outcome->done = true;
}

class EverySheetTest;

// Live collection on the fake back end: the view model, restored, with a tap reader the test
// answers.
struct LiveCollection {
    LiveCollection() {
        using namespace collection_testing;
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        auto preferences = std::make_shared<PreferencesStore>(folder.path());
        auto lookup = std::make_shared<PreferencesPaymentLookupStore>(preferences, backend.baseUrl(), kOperator, kTenant,
                                                                      PreferencesPaymentLookupStore::kCollectionPurpose, kStore);
        vm = new CollectionViewModel(true, lookup, std::make_shared<TarnelCashierRepository>(client), kStore, reader, kTenant,
                                     backend.baseUrl(), std::chrono::milliseconds(40));
        testing_support::runTask(vm->initialize());
    }
    ~LiveCollection() {
        if (vm) {
            vm->dispose();
        }
        testing_support::spinFor(std::chrono::milliseconds(5));
    }
    // Shows `order` as looked up.
    void show(const collection_testing::OrderReply& order) {
        backend.script(collection_testing::kOrderPath, {order.reply()});
        testing_support::runTask(vm->lookup(order.id));
    }
    int collects() const { return backend.countOf(collection_testing::kCollectPath); }

    QTemporaryDir folder;
    testing_support::FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), std::chrono::seconds(2));
    std::shared_ptr<collection_testing::ScriptedTapReader> reader = std::make_shared<collection_testing::ScriptedTapReader>();
    QPointer<CollectionViewModel> vm;
};

// Where the focus must be the moment the sheet shows.
enum class Focus {
    field,         // the first input field (named by `focusName`)
    defaultButton, // the default button, the sheet having no field
    sheet,         // nothing inside: the sheet has neither (Enter does nothing there)
};

struct SheetCase {
    const char* name;
    std::function<void(EverySheetTest&)> open; // through the page, as a user opens it
    Focus focus;
    QString focusName; // the object name of the widget focused at once (or inside which it lies)
    QString typed;     // typed where the focus is, then Enter
    std::function<void(EverySheetTest&)> effect;
};

void PrintTo(const SheetCase& row, std::ostream* out) {
    *out << row.name;
}

class EverySheetTest : public cashier_testing::CashierTest, public ::testing::WithParamInterface<SheetCase> {
public:
    using CashierTest::experienceStore;
    using CashierTest::experienceStoreWith;
    using CashierTest::openCashier;
    using CashierTest::pageWindow;
    using CashierTest::productOf;
    using CashierTest::named;
    using CashierTest::press;
    using CashierTest::window;
    using management_testing::PageTest::fakeShop;
    using management_testing::PageTest::show;
    using shell_testing::ShellTest::clock;
    using shell_testing::ShellTest::liveStore;
    using shell_testing::ShellTest::logouts;
    using shell_testing::ShellTest::open;
    using shell_testing::ShellTest::shop;

    void TearDown() override {
        sheetsClosed();
        CashierTest::TearDown();
        collection.reset();
    }

    // The sheet on top, wherever the row opened it.
    Sheet* sheet() const {
        if (window && window->sheet()) {
            return window->sheet();
        }
        return pageWindow ? pageWindow->sheet() : nullptr;
    }
    // A bare page in a window, for the kit's sheets.
    QWidget* bare() { return show<QWidget>([] { return new QWidget; }); }
    template <typename T>
    void start(QCoro::Task<T> task) {
        runDetached("every-sheet", keepOutcome(std::move(task), outcome));
    }
    // Enter where the focus is.
    static void enter() {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Return);
        ShellWindow::settle();
    }
    void sheetsClosed() {
        while (Sheet* open = sheet()) {
            open->dismiss();
            ShellWindow::settle();
        }
    }
    bool closedWith(const QVariant& value) const {
        return spinUntil([this] { return outcome->done; }) && outcome->value == value && !sheet();
    }

    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    kit_testing::ManualSteadyClock steady;
    StoreViewModel* store = nullptr;
    QWidget* page = nullptr;
    StoreSnapshotPtr before;
    int switches = 0;
    std::unique_ptr<LiveCollection> collection;
    std::optional<QCoro::Task<std::optional<QString>>> scan;

    // The collection page on a live order offering `channels`.
    CollectionPage* collectionWith(QStringList channels) {
        collection = std::make_unique<LiveCollection>();
        auto* page = show<CollectionPage>([this] { return new CollectionPage(collection->vm, nullptr); });
        collection_testing::OrderReply order;
        order.channels = std::move(channels);
        collection->show(order);
        ShellWindow::settle();
        return page;
    }
};

// A paid experience bill that may still be refunded.
StoreSnapshotPtr paidBill() {
    auto data = std::make_shared<StoreSnapshot>();
    SaleOrder order;
    order.id = QStringLiteral("o1");
    order.no = QStringLiteral("EXP-2026-001");
    order.customerName = QStringLiteral("林小满");
    order.statusText = QStringLiteral("已支付");
    order.paymentLabel = QStringLiteral("微信支付");
    order.payTime = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    order.payPrice = 13800;
    order.detailed = true;
    order.lines = {CartLine{store_data::p2, 2, {}}};
    data->orders = {order};
    return data;
}

const Customer kMember{.id = QStringLiteral("c1"), .name = QStringLiteral("林小满"), .level = QStringLiteral("金卡会员")};

ActionButton* firstEnabled(QWidget* root, const QString& name) {
    for (auto* button : root->findChildren<ActionButton*>(name)) {
        if (button->isEnabled() && button->isVisibleTo(root)) {
            return button;
        }
    }
    return nullptr;
}

QList<SheetCase> everySheet() {
    using T = EverySheetTest;
    return {
        // The kit's sheets.
        {"confirmation", [](T& t) { t.start(confirmAction(t.bare(), QStringLiteral("确认交班？"), QStringLiteral("交班后本班次不可再收款。"))); },
         Focus::defaultButton, QStringLiteral("confirm-action"), {}, [](T& t) { EXPECT_TRUE(t.closedWith(true)); }},
        {"destructive confirmation",
         [](T& t) { t.start(confirmAction(t.bare(), QStringLiteral("确认作废？"), QStringLiteral("作废后不可恢复。"), QStringLiteral("作废"), true)); },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_FALSE(t.outcome->done) << "Enter does not destroy"; }},
        {"confirmation guarding money",
         [](T& t) { t.start(confirmGuarded(t.bare(), QStringLiteral("确认收款"), QStringLiteral("请与顾客核对金额。"))); },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             EXPECT_FALSE(t.outcome->done) << "too soon after it showed";
             t.steady.advance(Sheet::kEnterGuardMs);
             T::enter();
             EXPECT_TRUE(t.closedWith(true));
         }},
        {"scan dialog", [](T& t) { t.scan.emplace(scanInput(t.bare(), ScanPurpose::product, QStringLiteral("扫描商品条码"))); },
         Focus::field, QStringLiteral("scan-field"), QStringLiteral(" 6901234567890 "),
         [](T& t) {
             EXPECT_EQ(t.sheet(), nullptr);
             EXPECT_EQ(testing_support::runTask(std::move(*t.scan)), QStringLiteral("6901234567890"));
         }},
        {"date picker",
         [](T& t) { t.start(pickDate(t.bare(), QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2026, 3, 2))); },
         Focus::field, QStringLiteral("date-picker-calendar"), {}, [](T& t) { EXPECT_TRUE(t.closedWith(QDate(2026, 3, 2))); }},
        {"time picker", [](T& t) { t.start(pickTime(t.bare(), QTime(9, 30))); }, Focus::field,
         QStringLiteral("time-picker-hour"), {},
         [](T& t) {
             auto* minute = t.sheet()->findChild<QWidget*>(QStringLiteral("time-picker-minute"));
             EXPECT_TRUE(minute->isAncestorOf(QApplication::focusWidget()) || minute->hasFocus()) << "on to the minute";
             T::enter();
             EXPECT_TRUE(t.closedWith(QTime(9, 30)));
         }},
        {"customer profile", [](T& t) { runDetached("profile", showCustomerProfile(t.bare(), kMember, {})); }, Focus::sheet,
         {}, {}, [](T& t) { EXPECT_NE(t.sheet(), nullptr) << "nothing to confirm: it stays"; }},

        // The shell's sheets.
        {"module search",
         [](T& t) {
             t.store = t.experienceStore();
             t.open(t.store);
             t.window->shell->searchModules();
         },
         Focus::field, QStringLiteral("module-search-input"), QStringLiteral("收银"),
         [](T& t) {
             EXPECT_TRUE(spinUntil([&t] { return t.store->module() == ModuleKey::cashier; }));
             EXPECT_EQ(t.sheet(), nullptr);
         }},
        {"keyboard help",
         [](T& t) {
             t.store = t.experienceStore();
             t.open(t.store);
             t.window->shell->showKeyboardHelp();
         },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_NE(t.sheet(), nullptr); }},
        {"sign-out confirmation",
         [](T& t) {
             // Offered on the page that says the store could not be read.
             t.shop->failure = std::make_exception_ptr(AppFailure(QStringLiteral("主站暂时繁忙，请稍后重试。")));
             t.store = t.liveStore();
             t.store->navigate(ModuleKey::team);
             t.open(t.store);
             click(t.window->part<QAbstractButton>(QStringLiteral("shell-logout")));
         },
         Focus::sheet, {}, {}, [](T& t) {
             EXPECT_NE(t.sheet(), nullptr);
             EXPECT_EQ(t.logouts, 0);
         }},
        {"store switch confirmation",
         [](T& t) {
             t.store = t.liveStore(shell_testing::liveSession({shell_testing::storeNamed(QStringLiteral("S-1"), QStringLiteral("长宁旗舰店")),
                                                               shell_testing::storeNamed(QStringLiteral("S-2"), QStringLiteral("徐汇店"))}));
             StoreShellInputs inputs;
             inputs.viewModel = t.store;
             inputs.onSwitchStore = [&t] { ++t.switches; };
             t.open(std::move(inputs));
             click(t.window->part<QAbstractButton>(QStringLiteral("shell-switch-store")));
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) { EXPECT_TRUE(spinUntil([&t] { return t.switches == 1; })); }},

        // The store pages' sheets.
        {"settings sign-out confirmation",
         [](T& t) {
             t.store = t.experienceStore();
             t.page = t.show<SettingsPage>([&t] {
                 return new SettingsPage(t.store, QStringLiteral("https://api.example.cn/admin-api"), [&t] { ++t.logouts; });
             });
             click(t.page->findChild<QAbstractButton*>(QStringLiteral("settings-logout")));
         },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_EQ(t.logouts, 0); }},
        {"shift handover summary",
         [](T& t) {
             t.store = t.experienceStore();
             t.page = t.show<ReportsPage>([&t] { return new ReportsPage(t.store, true, t.clock); });
             click(t.page->findChild<QAbstractButton*>(QStringLiteral("shift-check-handover")));
         },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_NE(t.sheet(), nullptr); }},
        {"follow-up result",
         [](T& t) {
             t.store = t.experienceStore();
             auto* page = t.show<FollowUpsPage>([&t] { return new FollowUpsPage(t.store); });
             click(page->cards()[0]->findChild<QAbstractButton*>(QStringLiteral("follow-up-record")));
         },
         Focus::field, QStringLiteral("follow-up-result-field"), QStringLiteral("已电话回访"),
         [](T& t) {
             // Enter is a line break in the result; Ctrl+Enter saves it.
             auto* field = t.sheet()->findChild<QPlainTextEdit*>(QStringLiteral("follow-up-result-field"));
             EXPECT_EQ(field->toPlainText(), QStringLiteral("已电话回访\n"));
             t.before = t.store->snapshot();
             QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
             ShellWindow::settle();
             EXPECT_EQ(t.sheet(), nullptr);
             EXPECT_NE(t.store->snapshot(), t.before);
         }},
        {"store order bill",
         [](T& t) {
             t.store = t.experienceStoreWith(paidBill());
             t.page = t.show<OrdersPage>([&t] { return new OrdersPage(t.store); }, {1100, 800});
             click(firstEnabled(t.page, QStringLiteral("orders-card-bill")));
         },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_NE(t.sheet(), nullptr); }},
        {"refund confirmation",
         [](T& t) {
             t.store = t.experienceStoreWith(paidBill());
             t.page = t.show<OrdersPage>([&t] { return new OrdersPage(t.store); }, {1100, 800});
             click(firstEnabled(t.page, QStringLiteral("orders-card-refund")));
         },
         Focus::sheet, {}, {}, [](T& t) {
             EXPECT_NE(t.sheet(), nullptr);
             EXPECT_TRUE(t.fakeShop->refunds.empty());
         }},
        {"booking form",
         [](T& t) {
             t.store = t.experienceStore();
             t.page = t.show<ReceptionPage>([&t] { return new ReceptionPage(t.store, nullptr, false, t.clock); });
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("reception-new-booking")));
         },
         Focus::field, QStringLiteral("booking-owner"), {},
         [](T& t) {
             ASSERT_NE(t.sheet(), nullptr);
             auto* form = t.sheet()->findChild<reception_detail::AppointmentForm*>();
             QWidget* now = QApplication::focusWidget();
             EXPECT_TRUE(now && now != form->ownerField() && form->isAncestorOf(now)) << "Enter moves on to the next field";
         }},
        {"visit stage confirmation",
         [](T& t) {
             t.store = t.experienceStore();
             t.page = t.show<ReceptionPage>([&t] { return new ReceptionPage(t.store, nullptr, false, t.clock); });
             t.before = t.store->snapshot();
             click(firstEnabled(t.page, QStringLiteral("visit-step")));
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             EXPECT_EQ(t.sheet(), nullptr);
             EXPECT_TRUE(spinUntil([&t] { return t.store->snapshot() != t.before; })) << "the visit moved on";
         }},
        {"dispense form",
         [](T& t) {
             t.store = t.experienceStore();
             t.store->navigate(ModuleKey::pharmacy);
             t.page = t.show<PharmacyPage>([&t] { return new PharmacyPage(t.store, t.clock); });
             // The billing visit settled at the cashier: its prescription waits to be dispensed.
             click(t.pageWindow->part<ActionButton>(QStringLiteral("pharmacy-to-cashier")));
             ASSERT_TRUE(t.store->prepareQuote());
             ASSERT_TRUE(testing_support::runTask(t.store->settle(QStringLiteral("微信"))).has_value());
             t.store->navigate(ModuleKey::pharmacy);
             t.store->setExperienceRole(StoreText::kPharmacistRole);
             ShellWindow::settle();
             click(t.pageWindow->part<ActionButton>(QStringLiteral("pharmacy-dispense")));
         },
         Focus::field, QStringLiteral("pharmacy-dispense-barcode"), QStringLiteral("EXP-RX-001"),
         [](T& t) {
             EXPECT_EQ(t.sheet()->findChild<QLineEdit*>(QStringLiteral("pharmacy-dispense-barcode"))->text(), QStringLiteral("EXP-RX-001"));
             EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("pharmacy-dispense-batch"));
         }},

        // The experience cashier's sheets.
        {"checkout",
         [](T& t) {
             t.store = t.experienceStore();
             t.store->add(*t.productOf(t.store, QStringLiteral("p1")));
             t.openCashier(t.store);
             t.press(Qt::Key_F8);
         },
         Focus::defaultButton, QStringLiteral("checkout-confirm"), {},
         [](T& t) {
             EXPECT_EQ(t.sheet()->title(), CashierText::kCheckoutTitle) << "it collects: not on the Enter that opened it";
             t.steady.advance(Sheet::kEnterGuardMs);
             T::enter();
             ASSERT_NE(t.sheet(), nullptr);
             EXPECT_EQ(t.sheet()->title(), CashierText::kDoneTitle);
             EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("checkout-to-pharmacy"));
             T::enter();
             EXPECT_EQ(t.store->module(), ModuleKey::pharmacy);
         }},
        {"customer picker",
         [](T& t) {
             t.store = t.experienceStore();
             t.store->selectCustomer(t.store->snapshot()->customers.first(), std::nullopt);
             t.openCashier(t.store);
             click(t.named<MemberSummaryRow>(MemberSummaryRow::kObjectName)->changeButton());
         },
         Focus::defaultButton, QStringLiteral("picker-confirm"), {},
         [](T& t) {
             EXPECT_EQ(t.sheet(), nullptr);
             EXPECT_EQ(t.store->customer()->id, t.store->snapshot()->customers.first().id);
         }},
        {"held carts",
         [](T& t) {
             t.store = t.experienceStore();
             t.store->add(*t.productOf(t.store, QStringLiteral("p1")));
             t.store->holdCart();
             t.openCashier(t.store);
             t.press(Qt::Key_F7);
         },
         Focus::sheet, {}, {}, [](T& t) {
             EXPECT_NE(t.sheet(), nullptr);
             EXPECT_EQ(t.store->held().size(), 1);
         }},
        // Live collection: both confirmations guard money.
        {"collection amount confirmation",
         [](T& t) {
             CollectionPage* page = t.collectionWith({QStringLiteral("wx_native")});
             t.collection->backend.script(collection_testing::kCollectPath,
                                          {collection_testing::OrderReply{}.collected(QStringLiteral("weixin://wxpay/q1"))});
             click(page->wideActions()->wechatQrButton());
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             testing_support::spinFor(std::chrono::milliseconds(30));
             EXPECT_EQ(t.collection->collects(), 0) << "too soon after it showed";
             t.steady.advance(Sheet::kEnterGuardMs);
             T::enter();
             EXPECT_TRUE(spinUntil([&t] { return t.collection->collects() == 1; }));
         }},
        {"collection tap confirmation",
         [](T& t) {
             CollectionPage* page = t.collectionWith({QStringLiteral("alipay_bar")});
             click(page->wideActions()->tapButton());
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             EXPECT_EQ(t.collection->reader->reads, 0) << "too soon after it showed";
             t.steady.advance(Sheet::kEnterGuardMs);
             T::enter();
             ASSERT_TRUE(spinUntil([&t] { return t.collection->reader->reads == 1; }));
             // The customer never taps: the cashier stops the read.
             auto* page = qobject_cast<CollectionPage*>(t.pageWindow->page.data());
             ASSERT_TRUE(spinUntil([page] { return page->wideActions()->stopTapButton()->isVisible(); }));
             click(page->wideActions()->stopTapButton());
             EXPECT_TRUE(spinUntil([&t] { return !t.collection->reader->waiting(); }));
         }},
        {"clear cart confirmation",
         [](T& t) {
             t.store = t.experienceStore();
             t.store->add(*t.productOf(t.store, QStringLiteral("p1")));
             t.openCashier(t.store);
             click(t.named(QStringLiteral("cart-clear")));
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) { EXPECT_TRUE(t.store->cart().isEmpty()); }},
    };
}

} // namespace

TEST_P(EverySheetTest, FocusesWhereTheKeysBelongAndEnterDoesWhatTheSheetPromises) {
    const SheetCase& row = GetParam();
    row.open(*this);
    ShellWindow::settle();
    Sheet* opened = sheet();
    ASSERT_NE(opened, nullptr) << "the sheet did not open";
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    switch (row.focus) {
    case Focus::field:
    case Focus::defaultButton: {
        auto* named = opened->findChild<QWidget*>(row.focusName);
        ASSERT_NE(named, nullptr) << row.focusName.toStdString();
        EXPECT_TRUE(focused == named || named->isAncestorOf(focused))
            << "focused: " << focused->metaObject()->className() << " " << focused->objectName().toStdString();
        if (row.focus == Focus::defaultButton) {
            auto* button = qobject_cast<ActionButton*>(named);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isDefault());
        }
        break;
    }
    case Focus::sheet:
        EXPECT_EQ(focused, opened) << "focused: " << focused->metaObject()->className() << " "
                                   << focused->objectName().toStdString();
        break;
    }
    if (!row.typed.isEmpty()) {
        typeText(focused, row.typed);
    }
    enter();
    row.effect(*this);
}

INSTANTIATE_TEST_SUITE_P(Sheets, EverySheetTest, ::testing::ValuesIn(everySheet()),
                         [](const ::testing::TestParamInfo<SheetCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });
