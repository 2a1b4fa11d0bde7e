/*
 * Checks the cage board and the follow-up list as a user sees them, by reading the widgets that
 * carry fixed object names. Cage cards are flattened into one line of text each, so a wrong order,
 * a missing card or a part that should be hidden shows up in one comparison. The follow-up tests
 * open the record sheet from a card, type a result and save, then look at the sheet, the view
 * model and the rebuilt list. Stores run on experience data, or on a snapshot a test passes to the
 * fake shop before the page is made.
 */
#include "management_fixture.h"

#include "presentation/management/views/boarding_page.h"
#include "presentation/management/views/management_pages.h"

#include <QPlainTextEdit>

using namespace management_testing;

namespace {

using BoardingPageTest = PageTest;
using FollowUpsPageTest = PageTest;

// "code status | pet | owner | plan | care" of a cage card; hidden parts are left out.
QString cageLine(const QWidget* card) {
    // Code and status are joined with a blank into the first part, and the other parts follow in
    // the fixed order of the loop, whatever their place on the card. A free cage gives "A-02 空闲 |
    // 等待下一位小住客 | 空闲", three parts where the occupied A-01 gives five.
    QStringList parts;
    parts << shownText(card->findChild<QWidget*>(QStringLiteral("cage-code"))) + QLatin1Char(' ') +
                 shownText(card->findChild<QWidget*>(QStringLiteral("cage-status")));
    for (const char* name : {"cage-pet", "cage-owner", "cage-plan", "cage-care"}) {
        const QWidget* part = card->findChild<QWidget*>(QString::fromLatin1(name));
        // A hidden part must still exist as a child of the card, because its flag is read before
        // its text. Renaming one of these widgets in the page therefore means changing the list
        // above too.
        if (!part->isHidden()) {
            parts << shownText(part);
        }
    }
    return parts.join(QStringLiteral(" | "));
}

QStringList cageLines(const BoardingPage* page, const QString& area) {
    QStringList lines;
    // Cards come in the page's own order, so the comparisons also pin the order of the cages
    // within an area.
    for (const QWidget* card : page->cards(area)) {
        lines << cageLine(card);
    }
    return lines;
}

} // namespace

// The titles read "住院区域" and so on, while cards are asked for by the short area name "住院" that the
// cage data holds.
TEST_F(BoardingPageTest, CagesStandInTheirAreas) {
    StoreViewModel* vm = experienceStore();
    auto* page = show<BoardingPage>([vm] { return new BoardingPage(vm); });
    EXPECT_EQ(textsOf(page, QStringLiteral("section-title")), QStringList({"住院区域", "寄养区域", "隔离区域"}));
    EXPECT_EQ(cageLines(page, QStringLiteral("住院")),
              QStringList({"A-01 使用中 | 小麦 | 示例宠主 | 待医嘱确认出院 | 今日护理 2 / 3 项",
                           "A-02 空闲 | 等待下一位小住客 | 空闲", "A-03 待消毒 | 等待下一位小住客 | 待消毒"}));
    EXPECT_EQ(cageLines(page, QStringLiteral("寄养")),
              QStringList({"B-01 使用中 | 麻薯 | 示例宠主 | 明日 18:00 离店 | 饲喂与遛弯已记录",
                           "B-02 空闲 | 等待下一位小住客 | 空闲"}));
    EXPECT_EQ(cageLines(page, QStringLiteral("隔离")), QStringList({"C-01 空闲 | 等待下一位小住客 | 空闲"}));

    const QList<QWidget*> inpatient = page->cards(QStringLiteral("住院"));
    // The index is the place within the inpatient area: 0 is A-01 in use, 1 is A-02 free and 2 is
    // A-03 waiting for disinfection. Each state is expected in its own colour.
    const auto statusColor = [&](int i) {
        return inpatient[i]->findChild<StatusPill*>(QStringLiteral("cage-status"))->color();
    };
    EXPECT_EQ(statusColor(0), BrandColors::primary());
    EXPECT_EQ(statusColor(1), KitColors::success());
    EXPECT_EQ(statusColor(2), KitColors::amber());
    EXPECT_EQ(inpatient[0]->findChild<StatusPill*>(QStringLiteral("cage-care"))->color(), KitColors::success());
}

TEST_F(BoardingPageTest, AnAreaWithoutCagesKeepsItsTitle) {
    auto data = std::make_shared<StoreSnapshot>();
    // One cage in the isolation area leaves the other two areas empty. Its status "观察中" differs
    // from those in the test above, and with no owner, plan or care text the line ends by
    // repeating that status: "C-09 观察中 | 豆豆 | 观察中".
    data->cages = {Cage{QStringLiteral("C-09"), QStringLiteral("隔离"), QStringLiteral("观察中"), QStringLiteral("豆豆"),
                        QString(), QString(), QString()}};
    StoreViewModel* vm = experienceStoreWith(data);
    auto* page = show<BoardingPage>([vm] { return new BoardingPage(vm); });
    EXPECT_EQ(textsOf(page, QStringLiteral("section-title")), QStringList({"住院区域", "寄养区域", "隔离区域"}));
    EXPECT_TRUE(page->cards(QStringLiteral("住院")).isEmpty());
    EXPECT_EQ(cageLines(page, QStringLiteral("隔离")), QStringList({"C-09 观察中 | 豆豆 | 观察中"}));
}

// An open follow-up shows a record button and no result. The test below checks the reverse once a
// result is saved.
TEST_F(FollowUpsPageTest, OpenFollowUpsOfferTheirRecordButton) {
    StoreViewModel* vm = experienceStore();
    auto* page = show<FollowUpsPage>([vm] { return new FollowUpsPage(vm); });
    QStringList names;
    for (const QWidget* card : page->cards()) {
        names << card->objectName();
        EXPECT_EQ(textsOf(card, QStringLiteral("follow-up-record")), QStringList{"记录体验回访"});
        EXPECT_TRUE(textsOf(card, QStringLiteral("follow-up-result")).isEmpty());
        EXPECT_EQ(card->findChild<StatusPill*>(QStringLiteral("follow-up-pill"))->color(), BrandColors::primary());
    }
    // Names are collected in card order, so this covers the count, the ids and the order at once.
    // It also means the loop above cannot pass by running over an empty list.
    EXPECT_EQ(names, QStringList({"follow-up-f1", "follow-up-f2", "follow-up-f3"}));
    const QWidget* f2 = page->cards()[1];
    EXPECT_EQ(textsOf(f2, QStringLiteral("follow-up-pill")), QStringList{"疫苗提醒"});
    EXPECT_EQ(textsOf(f2, QStringLiteral("follow-up-who")), QStringList{"团子 / 孟书瑶 · 宋小米"});
    EXPECT_EQ(textsOf(f2, QStringLiteral("follow-up-plan")), QStringList{"计划 2026-03-02 15:00"});
}

TEST_F(FollowUpsPageTest, ABlankResultKeepsTheSheetAndARealOneClosesIt) {
    StoreViewModel* vm = experienceStore();
    auto* page = show<FollowUpsPage>([vm] { return new FollowUpsPage(vm); });
    click(page->cards()[0]->findChild<QAbstractButton*>(QStringLiteral("follow-up-record")));
    Sheet* sheet = pageWindow->sheet();
    // The field and the button below are looked up inside this sheet, so the test has to stop here
    // if none opened.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), QStringLiteral("记录回访结果"));
    EXPECT_EQ(textsOf(sheet, QStringLiteral("follow-up-subject")), QStringList{"顾清禾 / 布丁 · 复诊后恢复情况"});
    auto* field = sheet->findChild<QPlainTextEdit*>(QStringLiteral("follow-up-result-field"));
    auto* save = sheet->findChild<QAbstractButton*>(QStringLiteral("follow-up-save"));
    EXPECT_TRUE(textsOf(sheet, QStringLiteral("follow-up-message")).isEmpty());

    // Three blanks are text to the field but no result to the form, which has to refuse them.
    typeText(field, QStringLiteral("   "));
    click(save);
    // The same sheet must still be open, not a new one, since field and save are its children and
    // are used again below.
    ASSERT_EQ(pageWindow->sheet(), sheet);
    EXPECT_EQ(textsOf(sheet, QStringLiteral("follow-up-message")), QStringList{"请记录实际回访结果。"});
    // The refusal belongs to the sheet, so the view model must hold no message that the page could
    // show a second time.
    EXPECT_FALSE(vm->message().has_value()) << "shown once, in the sheet";
    EXPECT_EQ(field->toPlainText(), QStringLiteral("   "));
    EXPECT_FALSE(static_cast<ActionButton*>(save)->isLoading());

    // Without this the new text would follow the three blanks, and the result compared below would
    // depend on trimming.
    field->clear();
    typeText(field, QStringLiteral("恢复良好，下周复查"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier); // saves from the field
    ShellWindow::settle();
    EXPECT_FALSE(pageWindow->sheet());
    // The card is looked up again after the save rather than kept from before it, so the checks
    // read what the list shows now.
    const QWidget* f1 = page->cards()[0];
    EXPECT_EQ(f1->objectName(), QStringLiteral("follow-up-f1"));
    EXPECT_EQ(textsOf(f1, QStringLiteral("follow-up-pill")), QStringList{"已记录"});
    EXPECT_EQ(f1->findChild<StatusPill*>(QStringLiteral("follow-up-pill"))->color(), KitColors::success());
    EXPECT_EQ(textsOf(f1, QStringLiteral("follow-up-result")), QStringList{"恢复良好，下周复查"});
    EXPECT_TRUE(textsOf(f1, QStringLiteral("follow-up-record")).isEmpty());
}

// Holds the save command half-way to see the busy state, then lets it fail. The form has to leave
// that state on failure too, keep the sheet open with the reason, and keep the typed text for
// another try.
TEST_F(FollowUpsPageTest, SavingShowsItsBusyStateUntilTheStoreAnswers) {
    auto data = std::make_shared<StoreSnapshot>();
    data->followUps = {FollowUp{QStringLiteral("f9"), QStringLiteral("宠主"), QStringLiteral("宠物"), QStringLiteral("回访"),
                                QStringLiteral("客户关怀"), QStringLiteral("店员"), QString(),
                                QDateTime(QDate(2026, 3, 2), QTime(9, 5)), false}};
    StoreViewModel* vm = experienceStoreWith(data);
    auto* page = show<FollowUpsPage>([vm] { return new FollowUpsPage(vm); });
    click(page->cards()[0]->findChild<QAbstractButton*>(QStringLiteral("follow-up-record")));
    Sheet* sheet = pageWindow->sheet();
    ASSERT_TRUE(sheet);
    auto* form = sheet->findChild<follow_ups_detail::FollowUpForm*>();
    typeText(form->field(), QStringLiteral("已电话联系"));
    // Must be set before the click, because click() also settles the window and an unheld command
    // could finish before isSaving() is read.
    fakeShop->holdCommands = true;
    fakeShop->commandFailure = std::make_exception_ptr(AppFailure(QStringLiteral("该回访已处理。")));
    click(form->saveButton());
    EXPECT_TRUE(form->isSaving());
    EXPECT_TRUE(form->saveButton()->isLoading());
    // Opens the gate of the one held command. The failure set above then reaches the form, whose
    // message must be its text word for word.
    fakeShop->commandGates.front()->resolve({});
    ShellWindow::settle();
    EXPECT_FALSE(form->isSaving());
    EXPECT_EQ(textsOf(sheet, QStringLiteral("follow-up-message")), QStringList{"该回访已处理。"});
    EXPECT_EQ(form->field()->toPlainText(), QStringLiteral("已电话联系"));
}

// With no follow-ups there are no cards, but the note about what gets recorded stays on the page.
TEST_F(FollowUpsPageTest, AnEmptyListShowsOnlyTheHeadingAndTheNote) {
    StoreViewModel* vm = experienceStoreWith(std::make_shared<StoreSnapshot>());
    auto* page = show<FollowUpsPage>([vm] { return new FollowUpsPage(vm); });
    EXPECT_TRUE(page->cards().isEmpty());
    EXPECT_EQ(textsOf(page, QStringLiteral("follow-ups-note")),
              QStringList{"当前只记录体验回访结果，不发送微信或短信。正式通知由主站消息任务统一发送。"});
}
