// Sheets over the window: how they close, what they give back, their size, stacking and focus.

#include "kit_fixture.h"
#include "window_keys.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/ctrl_enter_submit.h"
#include "presentation/shared/kit/customer_profile.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/sheet_host.h"

#include "support/run_task.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using testing_support::runTask;
using testing_support::spinUntil;

namespace {

class KitSheets : public kit_testing::PageWindowTest {
protected:
    void fillPage(QVBoxLayout* column) override {
        pageField_ = new QLineEdit(page_);
        column->addWidget(pageField_);
        column->addStretch(1);
    }

    SheetHost* host() const { return SheetHost::find(page_); }
    Sheet* top() const { return host() ? host()->top() : nullptr; }

    QLineEdit* pageField_ = nullptr;
};

QWidget* tallContent(int height) {
    auto* content = new QWidget;
    content->setMinimumHeight(height);
    return content;
}

} // namespace

TEST_F(KitSheets, ConfirmationIsTrueOnlyThroughItsActionButton) {
    struct Way {
        const char* name;
        std::function<void(Sheet*)> close;
        bool confirmed;
    };
    const QList<Way> ways = {
        {"close button", [](Sheet* sheet) { QTest::mouseClick(sheet->closeButton(), Qt::LeftButton); }, false},
        {"Escape", [](Sheet* sheet) { QTest::keyClick(sheet->content(), Qt::Key_Escape); }, false},
        {"click outside", [](Sheet* sheet) { QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(6, 6)); }, false},
        {"cancel", [](Sheet* sheet) { QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("confirm-cancel")), Qt::LeftButton); }, false},
        {"action", [](Sheet* sheet) { QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("confirm-action")), Qt::LeftButton); }, true},
    };
    for (const auto& way : ways) {
        auto confirmation = confirmAction(page_, QStringLiteral("确认作废订单？"), QStringLiteral("作废后不可恢复。"), QStringLiteral("作废"), true);
        Sheet* sheet = top();
        ASSERT_NE(sheet, nullptr) << way.name;
        EXPECT_EQ(sheet->title(), QStringLiteral("确认作废订单？"));
        EXPECT_EQ(sheet->closeButton()->toolTip(), QStringLiteral("关闭"));
        auto* action = sheet->findChild<ActionButton*>(QStringLiteral("confirm-action"));
        EXPECT_EQ(action->spec().label, QStringLiteral("作废"));
        EXPECT_EQ(action->spec().style, ActionStyle::danger);
        EXPECT_EQ(sheet->findChild<ActionButton*>(QStringLiteral("confirm-cancel"))->spec().label, QStringLiteral("取消"));
        way.close(sheet);
        EXPECT_EQ(runTask(std::move(confirmation)), way.confirmed) << way.name;
        EXPECT_FALSE(host()->hasSheets()) << way.name;
    }
    // The defaults: "确认" in the primary style.
    auto plain = confirmAction(page_, QStringLiteral("确认交班？"), QStringLiteral("交班后本班次不可再收款。"));
    auto* action = top()->findChild<ActionButton*>(QStringLiteral("confirm-action"));
    EXPECT_EQ(action->spec().label, QStringLiteral("确认"));
    EXPECT_EQ(action->spec().style, ActionStyle::primary);
    top()->dismiss();
    EXPECT_FALSE(runTask(std::move(plain)));
}

TEST_F(KitSheets, SheetGivesBackTheValueItWasClosedWith) {
    auto* content = new QWidget;
    auto* pick = new ActionButton(QStringLiteral("选择"), [content] { closeSheet(content, QStringLiteral("member-7")); }, ActionStyle::primary, content);
    auto* footer = new QLabel(QStringLiteral("footer"));
    auto chosen = sheetDialog(page_, content, QStringLiteral("选择会员"), footer);
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->footer(), footer);
    QTest::mouseClick(pick, Qt::LeftButton);
    const auto value = runTask(std::move(chosen));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toString(), QStringLiteral("member-7"));

    // The first close wins.
    auto twice = sheetDialog(page_, new QLabel(QStringLiteral("x")), QStringLiteral("t"));
    Sheet* sheet = top();
    sheet->closeWith(1);
    sheet->closeWith(2);
    EXPECT_EQ(runTask(std::move(twice))->toInt(), 1);
}

TEST_F(KitSheets, PageGoingAwayClosesItsSheetWithoutAValue) {
    auto pending = sheetDialog(page_, new QLabel(QStringLiteral("资料")), QStringLiteral("会员详情"));
    ASSERT_TRUE(host()->hasSheets());
    SheetHost* sheetHost = host();
    delete page_.data();
    EXPECT_FALSE(runTask(std::move(pending)).has_value());
    EXPECT_FALSE(sheetHost->hasSheets());
    EXPECT_TRUE(sheetHost->isHidden());
}

TEST_F(KitSheets, SheetIsAtMost580WideAnd88PercentHighAndScrollsBeyond) {
    auto tall = sheetDialog(page_, tallContent(2000), QStringLiteral("长内容"));
    Sheet* sheet = top();
    QCoreApplication::processEvents();
    const QRect card = sheet->card()->geometry();
    EXPECT_EQ(card.width(), Sheet::kMaxWidth);
    EXPECT_EQ(card.x(), (1080 - 580) / 2);
    EXPECT_EQ(card.height(), int(760 * 0.88));
    EXPECT_EQ(sheet->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GT(sheet->scrollArea()->verticalScrollBar()->maximum(), 0);

    window_->resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->card()->width(), 400 - 2 * Sheet::kEdgeMargin);
    EXPECT_LE(sheet->card()->height(), int(300 * 0.88));
    EXPECT_GE(sheet->card()->y(), Sheet::kEdgeMargin);
    sheet->dismiss();
    runTask(std::move(tall));

    window_->resize(1080, 760);
    QCoreApplication::processEvents();
    auto shortOne = sheetDialog(page_, new QLabel(QStringLiteral("一行说明")), QStringLiteral("短内容"));
    QCoreApplication::processEvents();
    EXPECT_LT(top()->card()->height(), 260); // grows with its content only
    top()->dismiss();
    runTask(std::move(shortOne));
}

// A form whose card grows while it is open (a refusal appears under its fields) keeps its top
// edge, so the fields stay under the pointer; it moves up only as far as the window needs, and
// a new window size centres it again. A sheet without the option is centred every time.
TEST_F(KitSheets, ASheetThatKeepsItsTopGrowsDownwards) {
    for (const bool keepsTop : {true, false}) {
        SCOPED_TRACE(keepsTop);
        auto* grows = tallContent(200);
        auto shown = sheetDialog(page_, grows, QStringLiteral("表单"));
        Sheet* sheet = top();
        sheet->setKeepsTop(keepsTop);
        QCoreApplication::processEvents();
        const QRect first = sheet->card()->geometry();
        EXPECT_EQ(first.top(), (760 - first.height()) / 2) << "opens centred";

        grows->setMinimumHeight(260);
        QCoreApplication::processEvents();
        const QRect grown = sheet->card()->geometry();
        EXPECT_EQ(grown.height(), first.height() + 60);
        EXPECT_EQ(grown.top(), keepsTop ? first.top() : first.top() - 30);

        grows->setMinimumHeight(560); // no longer fits below the old top
        QCoreApplication::processEvents();
        EXPECT_LE(sheet->card()->geometry().bottom(), 760 - Sheet::kEdgeMargin);
        EXPECT_GE(sheet->card()->geometry().top(), Sheet::kEdgeMargin);

        window_->resize(1000, 700);
        QCoreApplication::processEvents();
        const QRect resized = sheet->card()->geometry();
        EXPECT_EQ(resized.top(), (700 - resized.height()) / 2) << "a new window size centres it";
        sheet->dismiss();
        runTask(std::move(shown));
        window_->resize(1080, 760);
        QCoreApplication::processEvents();
    }
}

TEST_F(KitSheets, StackedSheetsCloseFromTheTopAndKeepTheFocusInside) {
    pageField_->setFocus();
    ASSERT_TRUE(pageField_->hasFocus());
    auto* field = new QLineEdit;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(field);
    content->setFocusProxy(field);
    auto first = sheetDialog(page_, content, QStringLiteral("第一层"));
    EXPECT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    EXPECT_TRUE(SheetHost::isSheetOpen(pageField_));

    // The page under the sheet cannot take the focus back.
    pageField_->setFocus();
    EXPECT_TRUE(spinUntil([&] { return !pageField_->hasFocus(); }));

    auto second = sheetDialog(content, new QLabel(QStringLiteral("第二层")), QStringLiteral("第二层"));
    ASSERT_EQ(host()->sheets().size(), 2);
    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_FALSE(runTask(std::move(second)).has_value());
    ASSERT_EQ(host()->sheets().size(), 1);
    EXPECT_EQ(top()->title(), QStringLiteral("第一层"));

    closeSheet(field, true);
    EXPECT_TRUE(runTask(std::move(first)).value().toBool());
    EXPECT_FALSE(SheetHost::isSheetOpen(pageField_));
    EXPECT_TRUE(spinUntil([&] { return pageField_->hasFocus(); })); // back where the user was
}

// A sheet that opens on a field filled in for the user (the member's name as the contact) has
// that text chosen: what is typed or scanned replaces it, as it would after a Tab.
TEST_F(KitSheets, ASheetOpeningOnAFilledFieldChoosesItsText) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* contact = new QLineEdit(QStringLiteral("团子妈妈"));
    column->addWidget(contact);
    column->addWidget(new QLineEdit);
    auto open = sheetDialog(page_, content, QStringLiteral("开单信息"));
    ASSERT_TRUE(spinUntil([&] { return contact->hasFocus(); }));
    QTest::keyClicks(contact, QStringLiteral("Lin"));
    EXPECT_EQ(contact->text(), QStringLiteral("Lin"));
    top()->dismiss();
    runTask(std::move(open));
}

TEST_F(KitSheets, EnterMovesThroughAFormAndSubmitsFromItsLastFieldWhileTabGoesRoundTheSheet) {
    pageField_->setFocus();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* name = new QLineEdit;
    auto* phone = new QLineEdit;
    column->addWidget(name);
    column->addWidget(phone);
    content->setFocusProxy(name);
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    auto* cancel = new ActionButton(
        QStringLiteral("取消"), [footer] { Sheet::containing(footer)->dismiss(); }, ActionStyle::neutral);
    auto* save = new ActionButton(QStringLiteral("保存"), [footer, name, phone] {
        closeSheet(footer, name->text() + QLatin1Char('/') + phone->text());
    });
    save->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(save);
    auto saved = sheetDialog(page_, content, QStringLiteral("新建会员"), footer);
    Sheet* sheet = top();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(spinUntil([&] { return name->hasFocus(); }));

    QTest::keyClicks(name, QStringLiteral("Lin"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(phone->hasFocus()) << "Enter in a field before the last moves on";
    EXPECT_TRUE(host()->hasSheets());

    // Tab goes round the sheet's controls, the buttons with their focus ring.
    QTest::keyClick(phone, Qt::Key_Tab);
    EXPECT_TRUE(cancel->showsFocusRing());
    QTest::keyClick(cancel, Qt::Key_Tab);
    EXPECT_TRUE(save->showsFocusRing());
    QTest::keyClick(save, Qt::Key_Tab);
    EXPECT_TRUE(sheet->closeButton()->hasFocus());
    QTest::keyClick(sheet->closeButton(), Qt::Key_Tab);
    EXPECT_TRUE(name->hasFocus());
    QTest::keyClick(name, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(sheet->closeButton()->hasFocus());
    EXPECT_FALSE(pageField_->hasFocus());

    // Back to the last field, where Enter submits.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    }
    ASSERT_TRUE(phone->hasFocus());
    QTest::keyClicks(phone, QStringLiteral("13800000000"));
    QTest::keyClick(phone, Qt::Key_Enter, Qt::KeypadModifier);
    const auto value = runTask(std::move(saved));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toString(), QStringLiteral("Lin/13800000000"));
    EXPECT_TRUE(spinUntil([&] { return pageField_->hasFocus(); })) << "back where the user was";

    // A search field takes its own Enter (it searches), and Enter on a focused button presses
    // that button: the sheet's default stays unpressed until it has the focus.
    QStringList searched;
    int cleared = 0;
    auto* search = new SearchField(QStringLiteral("搜索会员"), {}, [&searched](const QString& text) { searched << text; });
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    auto* clear = new ActionButton(QStringLiteral("清空"), [&cleared] { ++cleared; }, ActionStyle::neutral);
    auto* pick = new ActionButton(QStringLiteral("选择"), [search] { closeSheet(search, true); });
    pick->setDefault(true);
    buttonRow->addWidget(clear);
    buttonRow->addWidget(pick);
    auto picking = sheetDialog(page_, search, QStringLiteral("选择会员"), buttons);
    search->focusField();
    QTest::keyClicks(search->lineEdit(), QStringLiteral("13800"));
    QTest::keyClick(search->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(searched, QStringList{QStringLiteral("13800")});
    QTest::keyClick(search->lineEdit(), Qt::Key_Tab);
    ASSERT_TRUE(clear->hasFocus());
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(host()->hasSheets());
    QTest::keyClick(clear, Qt::Key_Tab);
    ASSERT_TRUE(pick->hasFocus());
    QTest::keyClick(pick, Qt::Key_Return);
    EXPECT_TRUE(runTask(std::move(picking)).value().toBool());
}

// A text of several lines in a sheet takes Enter as a line break; Ctrl+Enter there (Return or the
// keypad's) presses the button that sends the form, never while it is greyed, and the hint right
// under the field says so in that button's words.
TEST_F(KitSheets, CtrlEnterInATextOfSeveralLinesPressesItsButtonAndTheHintUnderItSaysSo) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* note = new QPlainTextEdit(content);
    column->addWidget(note);
    column->addWidget(new QLabel(QStringLiteral("0/200"), content));
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    int sent = 0;
    auto* send = new ActionButton(QStringLiteral("提交"), [&sent] { ++sent; }, ActionStyle::primary, footer);
    row->addWidget(send);
    QLabel* hint = submitOnCtrlEnter(note, send);
    auto showing = sheetDialog(page_, content, QStringLiteral("填写原因"), footer);
    kit_testing::settle();
    EXPECT_EQ(hint->text(), QStringLiteral("按 Ctrl+Enter 提交"));
    EXPECT_EQ(column->indexOf(hint), column->indexOf(note) + 1);
    EXPECT_TRUE(hint->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), note);

    kit_testing::ManualSteadyClock clock;
    kit_testing::personTypes(clock, QStringLiteral("a"));
    kit_testing::personKey(clock, Qt::Key_Return);
    EXPECT_EQ(note->toPlainText(), QStringLiteral("a\n"));
    EXPECT_EQ(sent, 0);
    kit_testing::personKey(clock, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sent, 1);
    kit_testing::personKey(clock, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(sent, 2);
    send->setOnPressed({});
    kit_testing::personKey(clock, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(note->toPlainText(), QStringLiteral("a\n")) << "Ctrl+Enter is no line break";
    top()->dismiss();
}

TEST_F(KitSheets, CustomerProfileListsTheCustomersPetsInOrder) {
    const Customer customer{.id = QStringLiteral("c1"), .name = QStringLiteral("林小满"), .level = QStringLiteral("金卡会员")};
    const QList<Pet> pets = {
        Pet{.id = QStringLiteral("p1"), .ownerId = QStringLiteral("c1"), .name = QStringLiteral("团子"), .species = QStringLiteral("CAT"),
            .breed = QStringLiteral("英短"), .age = QStringLiteral("2岁"), .weight = QStringLiteral("4.2kg"), .caution = QStringLiteral("怕生")},
        Pet{.id = QStringLiteral("p2"), .ownerId = QStringLiteral("c9"), .name = QStringLiteral("别家")},
        Pet{.id = QStringLiteral("p3"), .ownerId = QStringLiteral("c1"), .name = QStringLiteral("豆包"), .species = QStringLiteral("DOG"),
            .breed = QStringLiteral("柯基"), .age = QStringLiteral("4岁"), .weight = QStringLiteral("11kg")},
    };
    auto shown = showCustomerProfile(page_, customer, pets);
    Sheet* sheet = top();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), QStringLiteral("会员详情与宠物档案"));
    QStringList blocks;
    for (auto* block : sheet->findChildren<QWidget*>(QStringLiteral("customer-pet"))) {
        blocks.append(block->findChildren<QLabel*>().first()->text());
    }
    EXPECT_EQ(blocks, (QStringList{QStringLiteral("团子 · 英短"), QStringLiteral("豆包 · 柯基")}));
    const auto notes = sheet->findChildren<Note*>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()->text(), QStringLiteral("怕生"));
    EXPECT_TRUE(notes.first()->isWarning());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("customer-no-pets")), nullptr);
    sheet->dismiss();
    runTask(std::move(shown));

    std::unique_ptr<QWidget> alone(buildCustomerProfile(customer, {pets[1]}));
    auto* none = alone->findChild<QLabel*>(QStringLiteral("customer-no-pets"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("当前资料中没有关联宠物"));
}

// A screen about to go closes its sheets first: those opened for it or inside it, and those
// stacked over them for a widget of theirs; a sheet of another page stays and keeps the keyboard,
// and nothing gives the focus back into the screen that goes.
TEST_F(KitSheets, AnOwnerGoingAwayClosesItsSheetsAndThoseStackedOverThem) {
    auto* other = new QWidget(window_.get());
    window_->layout()->addWidget(other);
    pageField_->setFocus();
    auto* inside = new QLineEdit;
    auto mine = sheetDialog(page_, inside, QStringLiteral("本页"));
    auto* otherField = new QLineEdit;
    otherField->setObjectName(QStringLiteral("other-field"));
    auto theirs = sheetDialog(other, otherField, QStringLiteral("别页"));
    auto stacked = sheetDialog(inside, new QLabel(QStringLiteral("叠放")), QStringLiteral("叠放"));
    ASSERT_EQ(host()->sheets().size(), 3);

    SheetHost::closeSheetsOf(page_);
    ASSERT_EQ(host()->sheets().size(), 1);
    EXPECT_EQ(top()->title(), QStringLiteral("别页"));
    EXPECT_FALSE(runTask(std::move(mine)).has_value());
    EXPECT_FALSE(runTask(std::move(stacked)).has_value());
    EXPECT_TRUE(spinUntil([&] {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == top() || top()->isAncestorOf(focused));
    }));
    EXPECT_FALSE(pageField_->hasFocus());

    SheetHost::closeSheetsOf(nullptr);
    SheetHost::closeSheetsOf(page_); // nothing of its own is left
    ASSERT_EQ(host()->sheets().size(), 1);
    top()->dismiss();
    EXPECT_FALSE(runTask(std::move(theirs)).has_value());
}

TEST_F(KitSheets, AGuardedConfirmationTakesNoEnterInItsFirstMomentsNorFromAKeyHeldSinceBefore) {
    kit_testing::ManualSteadyClock clock;
    const auto enter = [](bool repeat) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QCoreApplication::processEvents();
    };
    auto confirmation = confirmGuarded(page_, QStringLiteral("确认收款"), QStringLiteral("请与顾客核对金额。"));
    Sheet* sheet = top();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("confirm-action"))->hasFocus());

    enter(false); // on screen 0 ms
    clock.advance(Sheet::kEnterGuardMs - 1);
    enter(true); // the same key, held
    clock.advance(500);
    enter(true); // still held, long after: it began too early
    EXPECT_EQ(top(), sheet);

    enter(false); // a fresh press, late enough
    EXPECT_TRUE(runTask(std::move(confirmation)));

    // A plain confirmation takes Enter at once.
    auto plain = confirmAction(page_, QStringLiteral("确认交班？"), QStringLiteral("交班后本班次不可再收款。"));
    enter(false);
    EXPECT_TRUE(runTask(std::move(plain)));
}

TEST_F(KitSheets, AScannersCrLfDoesWhatOneEnterDoesWhereAPersonsTwoEntersActTwice) {
    // Enter, then a second Enter `gap` ms later (a key typed between them or not), at three kinds
    // of field: a sheet's form, which the sheet moves through on Enter; a page's form whose fields
    // move on by themselves (as the sign-in form does), its last one submitting; a search field,
    // where Enter runs the search and the focus stays. `acts` is how many of the two Enters took
    // effect: the field the focus has reached, or the searches run. Keys come through the window
    // as the window system sends them, or straight to the focused widget.
    using kit_testing::KeyRoute;
    using kit_testing::Press;
    struct Case {
        const char* name;
        bool stamped;
        qint64 gap;
        bool keyBetween;
        int acts;
        KeyRoute route = KeyRoute::window;
        Press second = Press::fresh;
    };
    const Case cases[] = {
        {"CR LF with one stamp", true, 0, false, 1},
        {"CR LF 1 ms apart", true, 1, false, 1},
        {"CR LF 5 ms apart", true, 5, false, 1},
        {"CR LF handled late, still 49 ms apart by its keys", true, 49, false, 1},
        {"CR LF with one stamp, sent to the field", true, 0, false, 1, KeyRoute::widget},
        {"CR LF with one stamp, the LF marked a repeat of the CR (X11)", true, 0, false, 1, KeyRoute::window,
         Press::markedRepeat},
        {"a person's two Enters", true, 300, false, 2},
        {"a key typed between", true, 5, true, 2},
        {"keys without a time stamp, as the program makes them", false, 0, false, 2},
    };
    // Each kind of field: it opens (the focus in its first field) and then says how many Enters
    // acted; nothing may be submitted.
    struct Fields {
        std::function<int()> acts;
        std::function<void()> close;
    };
    struct Kind {
        const char* name;
        std::function<Fields()> open;
    };
    auto submitted = std::make_shared<int>(0);
    const auto threeFields = [](QWidget* parent) {
        auto* column = new QVBoxLayout(parent);
        QList<QLineEdit*> fields;
        for (int i = 0; i < 3; ++i) {
            fields << new QLineEdit(parent);
            column->addWidget(fields.last());
        }
        return fields;
    };
    const auto focusedIndex = [](const QList<QLineEdit*>& fields) {
        return int(std::find_if(fields.begin(), fields.end(), [](QLineEdit* f) { return f->hasFocus(); }) - fields.begin());
    };
    const Kind kinds[] = {
        {"a sheet's form",
         [&] {
             auto* content = new QWidget;
             const QList<QLineEdit*> fields = threeFields(content);
             auto* submit = new ActionButton(QStringLiteral("提交"), [submitted] { ++*submitted; });
             submit->setDefault(true);
             content->layout()->addWidget(submit);
             auto open = std::make_shared<QCoro::Task<std::optional<QVariant>>>(
                 sheetDialog(page_, content, QStringLiteral("登记")));
             EXPECT_TRUE(spinUntil([&] { return fields[0]->hasFocus(); }));
             return Fields{[=] { return focusedIndex(fields); },
                           [this, open] {
                               top()->dismiss();
                               runTask(std::move(*open));
                           }};
         }},
        {"a page's form",
         [&] {
             auto* form = new QWidget(page_);
             page_->layout()->addWidget(form);
             const QList<QLineEdit*> fields = threeFields(form);
             QObject::connect(fields[0], &QLineEdit::returnPressed, fields[1], [=] { fields[1]->setFocus(); });
             QObject::connect(fields[1], &QLineEdit::returnPressed, fields[2], [=] { fields[2]->setFocus(); });
             QObject::connect(fields[2], &QLineEdit::returnPressed, form, [submitted] { ++*submitted; });
             form->show();
             fields[0]->setFocus();
             return Fields{[=] { return focusedIndex(fields); }, [form] { delete form; }};
         }},
        {"a search field",
         [&] {
             auto searches = std::make_shared<int>(0);
             auto* search = new SearchField(QStringLiteral("搜索"), {}, [searches](const QString&) { ++*searches; },
                                            nullptr, page_);
             page_->layout()->addWidget(search);
             search->show();
             search->focusField();
             return Fields{[searches] { return *searches; }, [search] { delete search; }};
         }},
    };
    kit_testing::ManualSteadyClock clock;
    for (const Kind& kind : kinds) {
        for (const Case& row : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + row.name);
            const Fields fields = kind.open();
            ASSERT_EQ(fields.acts(), 0);
            clock.advance(1000);
            kit_testing::enterAt(row.stamped ? clock.now() : 0, Qt::Key_Return, row.route);
            kit_testing::settle();
            if (row.keyBetween) {
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
            }
            clock.advance(row.gap);
            const Qt::Key second = row.second == Press::markedRepeat ? Qt::Key_Return : Qt::Key_Enter;
            kit_testing::enterAt(row.stamped ? clock.now() : 0, second, row.route, row.second);
            kit_testing::settle();
            EXPECT_EQ(fields.acts(), row.acts);
            EXPECT_EQ(*submitted, 0);
            fields.close();
        }
    }
}

namespace {

// A key as the window system delivers it: to the window, stamped `stamp`.
QKeyEvent* keyStamped(QEvent::Type type, Qt::Key key, qint64 stamp) {
    auto* event =
        new QKeyEvent(type, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    event->setTimestamp(quint64(stamp));
    return event;
}

} // namespace

// The guard counts from the sheet's first paint, not from when it was shown, and an Enter from
// when it was pressed (its stamp), not from when the UI thread got round to it.
TEST_F(KitSheets, AGuardedConfirmationCountsFromItsFirstPaintAndAnEnterFromWhenItWasPressed) {
    kit_testing::ManualSteadyClock clock;
    QWindow* window = page_->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Stamped as the window system stamps its events (here on the steady clock itself); 0 is a
    // key the program made, which carries no stamp.
    const auto enterNow = [&](qint64 at = 0) {
        std::unique_ptr<QKeyEvent> press(keyStamped(QEvent::KeyPress, Qt::Key_Return, at));
        QApplication::sendEvent(window, press.get());
        QCoreApplication::processEvents();
    };
    // A key handled at once: the input clock learns how its stamps stand to the steady clock.
    pageField_->setFocus();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        clock.waitForInput();
        std::unique_ptr<QKeyEvent> typed(keyStamped(type, Qt::Key_1, clock.now()));
        QApplication::sendEvent(window, typed.get());
    }

    // A slow first paint: the sheet is drawn 400 ms after it was shown.
    {
        auto confirmation = confirmGuarded(page_, QStringLiteral("确认收款"), QStringLiteral("¥128.00"));
        Sheet* sheet = top();
        ASSERT_NE(sheet, nullptr);
        clock.advance(400);
        sheet->repaint();
        enterNow();
        EXPECT_EQ(top(), sheet) << "drawn 0 ms ago";
        clock.advance(Sheet::kEnterGuardMs);
        enterNow();
        EXPECT_TRUE(runTask(std::move(confirmation)));
    }
    // A scanner's Enter queued 5 ms after the sheet opened, before it was drawn, and handled only
    // after the UI thread was busy for 400 ms.
    {
        const qint64 openedAt = clock.now();
        auto confirmation = confirmGuarded(page_, QStringLiteral("确认收款"), QStringLiteral("¥128.00"));
        Sheet* sheet = top();
        ASSERT_NE(sheet, nullptr);
        QCoreApplication::postEvent(window, keyStamped(QEvent::KeyPress, Qt::Key_Return, openedAt + 5));
        clock.advance(20);
        sheet->repaint();
        clock.advance(400);
        QCoreApplication::processEvents();
        EXPECT_EQ(top(), sheet) << "pressed before the sheet was drawn";
        enterNow(clock.now());
        EXPECT_TRUE(runTask(std::move(confirmation))) << "pressed 400 ms after it was drawn";
    }
}

// An Enter pressed 10 ms before a guarded sheet was first drawn and handled only later is dated
// by its stamp on the window system's clock, whatever came before it: minutes of quiet at the
// counter, a UI thread busy for longer than ten seconds or falling behind for a while, a busy
// start, the window system's clock set back or forward. A later, fresh Enter confirms.
TEST_F(KitSheets, AQueuedEnterIsDatedByTheWindowSystemsClock) {
    struct Case {
        const char* name;
        qint64 quietMs;       // no input at all before the sheet opens
        qint64 stampShiftMs;  // the window system's clock moves by this meanwhile
        qint64 handledLateMs; // the queued Enter is handled this long after the first paint
        bool typedAfterShift; // a key typed, handled at once, after the clock moved
        qint64 lagMs = 0;     // every key handled this late...
        qint64 lagForMs = 0;  // ...for this long before the sheet opens
        bool busyStart = false; // the first keys are handled late too, none at once
    };
    const Case cases[] = {
        {"after 5 s of quiet", 5'000, 0, 400, false},
        {"after 59 s of quiet", 59'000, 0, 400, false},
        {"after 61 s of quiet", 61'000, 0, 400, false},
        {"after ten minutes of quiet", 600'000, 0, 400, false},
        {"after a stall of more than ten seconds", 2'000, 0, 10'400, false},
        {"after the window system's clock went back an hour", 2'000, -3'600'000, 400, false},
        {"after the window system's clock went back an hour, and a key", 2'000, -3'600'000, 400, true},
        {"after the window system's clock went forward an hour, and a key", 2'000, 3'600'000, 400, true},
        {"after the window system's clock went forward an hour", 2'000, 3'600'000, 400, false},
        {"while every key was handled 500 ms late for 1.2 s", 0, 0, 400, false, 500, 1'200},
        {"while every key was handled 500 ms late for 0.8 s", 0, 0, 400, false, 500, 800},
        {"after a busy start, its first keys handled 500 ms late", 0, 0, 400, false, 500, 0, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        kit_testing::ManualSteadyClock clock;
        QWindow* window = page_->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        qint64 shift = 7'000'000; // the window system's clock, less the steady one
        clock.windowShift = shift;
        // A key from the window system, pressed and released 60 ms apart, each handled `lateMs`
        // after it happened (0: as it came, the UI thread waiting for it).
        const auto typed = [&](Qt::Key key, qint64 lateMs) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                if (lateMs == 0) {
                    clock.waitForInput();
                }
                std::unique_ptr<QKeyEvent> event(keyStamped(type, key, clock.now() - lateMs + shift));
                QApplication::sendEvent(window, event.get());
                QCoreApplication::processEvents();
                clock.advance(60);
            }
        };
        // Keys typed into the page field, then Enter at the sheet.
        pageField_->setFocus();
        for (int i = 0; i < 5; ++i) {
            typed(Qt::Key_1, row.busyStart ? row.lagMs : 0);
        }
        for (const qint64 lagFrom = clock.now(); clock.now() - lagFrom < row.lagForMs;) {
            typed(Qt::Key_3, row.lagMs);
        }
        clock.advance(row.quietMs);
        shift += row.stampShiftMs;
        clock.windowShift = shift;
        if (row.typedAfterShift) {
            typed(Qt::Key_2, 0);
        }

        auto confirmation = confirmGuarded(page_, QStringLiteral("确认收款"), QStringLiteral("¥128.00"));
        Sheet* sheet = top();
        ASSERT_NE(sheet, nullptr);
        clock.advance(30);
        const qint64 drawnAt = clock.now();
        QCoreApplication::postEvent(window,
                                    keyStamped(QEvent::KeyPress, Qt::Key_Return, drawnAt - 10 + shift));
        QCoreApplication::postEvent(window,
                                    keyStamped(QEvent::KeyRelease, Qt::Key_Return, drawnAt - 5 + shift));
        sheet->repaint();
        clock.advance(row.handledLateMs);
        QCoreApplication::processEvents();
        EXPECT_EQ(top(), sheet) << "the Enter queued before the first paint confirmed";

        // The cashier goes on: keys over a second, then a fresh Enter.
        for (int i = 0; i < 20 && top() == sheet; ++i) {
            clock.waitForInput();
            std::unique_ptr<QKeyEvent> shiftKey(
                keyStamped(QEvent::KeyRelease, Qt::Key_Shift, clock.now() + shift));
            QApplication::sendEvent(window, shiftKey.get());
            clock.advance(60);
        }
        typed(Qt::Key_Return, 0);
        EXPECT_TRUE(runTask(std::move(confirmation))) << "a fresh Enter long after the paint";
    }
}

// While a sheet waits for a reply its controls are disabled: the focus waits on the sheet, where
// Enter does nothing, never on the close button, where Enter would close the sheet. When the
// controls come back it goes to the control most likely used next, unless the user moved it.
TEST_F(KitSheets, AfterAReplyTheFocusGoesToTheControlUsedNextNeverToTheCloseButton) {
    // A form with a code field, a follow-up "查询" and the default "保存", which sends the form.
    struct Form {
        QLineEdit* code = new QLineEdit;
        ActionButton* lookUp = new ActionButton(QStringLiteral("查询"), {}, ActionStyle::secondary);
        ActionButton* save = new ActionButton(QStringLiteral("保存"), {});
        int saves = 0;
        // As a form shows itself: every control disabled while the request is out.
        void show(bool busy, bool saveReady = true) {
            code->setEnabled(!busy);
            lookUp->setOnPressed(busy ? std::function<void()>() : [] {});
            save->setOnPressed(busy || !saveReady ? std::function<void()>() : [this] {
                ++saves;
                show(true);
            });
        }
    };
    struct Case {
        const char* name;
        std::function<void(Form&)> reply; // the form as the reply leaves it
        QString focused;                  // object name of the control focused then
    };
    const QList<Case> cases = {
        {"the default button can act", [](Form& form) { form.show(false); }, QStringLiteral("save")},
        {"the field it left, emptied for the next code",
         [](Form& form) {
             form.code->clear();
             form.show(false);
         },
         QStringLiteral("code")},
        {"only a follow-up",
         [](Form& form) {
             form.code->setReadOnly(true);
             form.show(false, false);
         },
         QStringLiteral("look-up")},
        {"the user tabbed away meanwhile",
         [](Form& form) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             form.show(false);
         },
         QStringLiteral("sheet-close")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        form.code->setObjectName(QStringLiteral("code"));
        form.lookUp->setObjectName(QStringLiteral("look-up"));
        form.save->setObjectName(QStringLiteral("save"));
        form.save->setDefault(true);
        form.show(false);
        auto* content = new QWidget;
        (new QVBoxLayout(content))->addWidget(form.code);
        auto* footer = new QWidget;
        auto* row = new QHBoxLayout(footer);
        row->addWidget(form.lookUp);
        row->addWidget(form.save);
        auto showing = sheetDialog(page_, content, QStringLiteral("入库"), footer);
        Sheet* sheet = top();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(form.code->hasFocus());
        QTest::keyClicks(form.code, QStringLiteral("A-01-02-03"));
        QTest::keyClick(form.code, Qt::Key_Return);
        ASSERT_EQ(form.saves, 1);
        EXPECT_EQ(QApplication::focusWidget(), sheet) << "waits on the sheet";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(top(), sheet) << "Enter while busy neither closes nor saves";
        EXPECT_EQ(form.saves, 1);

        c.reply(form);
        ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget() != sheet; }));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focused);
        sheet->dismiss();
        runTask(std::move(showing));
    }
}
