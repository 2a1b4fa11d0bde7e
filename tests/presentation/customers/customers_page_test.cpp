// The customers page: the search over owners and their own pets, the selection a query hides and
// brings back, "详情" in both layouts, the pet cards, the layout threshold and the kept page.

#include "presentation/management/management_fixture.h"

#include "presentation/customers/views/customers_page.h"
#include "presentation/management/views/page_parts.h"
#include "presentation/shared/kit/customer_profile.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/kit/text_button.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace management_testing;
using namespace CustomersText;

namespace {

// Starts from the shared sample customer and replaces only what the searches and cards depend on.
// The mobile is plain ASCII digits and asterisks, so Latin-1 will do, while the names need UTF-8.
Customer owner(const char* id, const char* name, const char* mobile) {
    Customer customer = store_data::customer(id);
    customer.name = QString::fromUtf8(name);
    customer.mobile = QString::fromLatin1(mobile);
    customer.level = QStringLiteral("金卡会员");
    return customer;
}

// An empty caution is the usual case, and the details then show no note for the pet; a test below
// counts the notes.
Pet animal(const char* id, const char* ownerId, const char* name, const char* caution = "") {
    Pet pet = store_data::pet(id, ownerId);
    pet.name = QString::fromUtf8(name);
    pet.species = QStringLiteral("CAT");
    pet.breed = QStringLiteral("英国短毛猫");
    pet.age = QStringLiteral("2岁");
    pet.sexNeuter = QStringLiteral("公 · 已绝育");
    pet.weight = QStringLiteral("4.2kg");
    pet.caution = QString::fromUtf8(caution);
    return pet;
}

// Amy owns 布丁 (with a caution) and Lucky; 周 owns nobody; a stray pet belongs to no listed owner.
std::shared_ptr<StoreSnapshot> owners() {
    // Each call builds a new snapshot with equal content, so a test can hand the store a second
    // one that shares no objects with the first.
    auto data = std::make_shared<StoreSnapshot>();
    data->customers = {owner("c1", "Amy 林", "135****7731"), owner("c2", "周一舟", "139****4092"),
                       owner("c3", "唐小满", "186****6157")};
    data->pets = {animal("p1", "c1", "布丁", "对鸡肉敏感"), animal("p2", "c1", "Lucky"), animal("p3", "c3", "年糕"),
                  animal("p4", "nobody", "团子")};
    return data;
}

class CustomersPageTest : public PageTest {
protected:
    CustomersPage* showCustomers(StoreViewModel* vm, QSize size = {1440, 900}) {
        return show<CustomersPage>([vm] { return new CustomersPage(vm); }, size);
    }
    // Keeps the page's order, so a comparison with a list of ids checks the order as well as the
    // members.
    static QStringList listedIds(const CustomersPage* page) {
        QStringList ids;
        for (const Customer& customer : page->listedCustomers()) {
            ids << customer.id;
        }
        return ids;
    }
    // Empties the field with its clear button, then types `text`.
    static void search(CustomersPage* page, const QString& text) {
        // The clear button is pressed only when there is something to clear. Searching for an
        // empty text thus just empties the field, which is how the tests end a query.
        if (!page->searchField()->text().isEmpty()) {
            click(page->searchField()->clearButton());
        }
        typeText(page->searchField()->lineEdit(), text);
    }
    static void clickCard(CustomersPage* page, const QString& id) {
        QWidget* card = page->ownerCard(id);
        ASSERT_NE(card, nullptr) << id.toStdString();
        // Without a point QTest would click the middle of the card. This one lands 8 pixels from
        // the left edge at half height, apart from the "详情" button, which has its own helper.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(8, card->height() / 2));
        ShellWindow::settle();
    }
    static void clickDetails(CustomersPage* page, const QString& id) {
        QWidget* card = page->ownerCard(id);
        ASSERT_NE(card, nullptr) << id.toStdString();
        // Presses the button inside the card's summary row, not the card, so that its effect can
        // be told apart from a plain selection.
        click(card->findChild<MemberSummaryRow*>()->detailsButton());
    }
};

} // namespace

TEST_F(CustomersPageTest, SearchFindsOwnersByNameMobileAndTheirOwnPets) {
    struct Case {
        const char* name;
        QString query;
        QStringList listed;
    };
    // The query is matched as a plain part of the text, exactly as typed. "4092" is found in
    // 139****4092, "****" is no wildcard but occurs in all three mobiles, "amy" misses "Amy 林",
    // and the space after 周一舟 is enough to find nobody.
    const std::vector<Case> cases{
        {"everyone", "", {"c1", "c2", "c3"}},
        {"a pet's name lists its owner", "年糕", {"c3"}},
        {"a pet of nobody listed lists nobody", "团子", {}},
        {"the last four digits of a masked mobile", "4092", {"c2"}},
        {"part of the mask", "****", {"c1", "c2", "c3"}},
        {"another letter case of a name", "amy", {}},
        {"another letter case of a pet", "lucky", {}},
        {"the pet as written", "Lucky", {"c1"}},
        {"untrimmed", "周一舟 ", {}},
    };
    StoreViewModel* vm = experienceStoreWith(owners());
    CustomersPage* page = showCustomers(vm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one page, so each also shows that the query before it leaves nothing
        // behind.
        search(page, c.query);
        EXPECT_EQ(listedIds(page), c.listed);
        EXPECT_EQ(page->ownerCount()->text(), kOwnersPrefix + QString::number(c.listed.size()) + kOwnersSuffix);
        // With no match the list itself is hidden, not shown empty. isVisibleTo asks about the
        // page alone, whatever the state of the window around it.
        EXPECT_EQ(page->ownerList()->isVisibleTo(page), !c.listed.isEmpty());
    }
}

TEST_F(CustomersPageTest, AQueryHidesTheSelectionAndClearingItBringsItBack) {
    StoreViewModel* vm = experienceStoreWith(owners());
    CustomersPage* page = showCustomers(vm);
    EXPECT_EQ(page->details()->objectName(), QStringLiteral("customer-no-selection"));

    clickCard(page, QStringLiteral("c1"));
    ASSERT_TRUE(page->selectedCustomer());
    EXPECT_EQ(page->selectedCustomer()->id, QStringLiteral("c1"));
    EXPECT_EQ(page->details()->objectName(), QStringLiteral("customer-details"));
    // Both pets, the caution only on the pet that has one.
    EXPECT_TRUE(page->details()->findChild<QWidget*>(QStringLiteral("customer-pet-p1")));
    EXPECT_TRUE(page->details()->findChild<QWidget*>(QStringLiteral("customer-pet-p2")));
    EXPECT_EQ(page->details()->findChild<QWidget*>(QStringLiteral("customer-pet-p1"))->findChildren<Note*>().size(), 1);
    EXPECT_TRUE(page->details()->findChild<QWidget*>(QStringLiteral("customer-pet-p2"))->findChildren<Note*>().isEmpty());
    // The pets appear in the order of the snapshot, p1 before p2.
    EXPECT_EQ(textsOf(page->details(), QStringLiteral("customer-pet-name")), (QStringList{"布丁", "Lucky"}));

    search(page, QStringLiteral("周"));
    // 周 lists only c2, so there is no selected customer to show, yet the id c1 is remembered.
    // Hiding must not erase that id, or clearing the query could not bring the selection back.
    EXPECT_FALSE(page->selectedCustomer());
    EXPECT_EQ(page->selectedId(), QStringLiteral("c1"));
    EXPECT_EQ(page->details()->objectName(), QStringLiteral("customer-no-selection"));

    search(page, QString());
    ASSERT_TRUE(page->selectedCustomer());
    EXPECT_EQ(page->selectedCustomer()->id, QStringLiteral("c1"));

    // From the keyboard: Enter on a focused card selects it.
    page->ownerCard(QStringLiteral("c3"))->setFocus();
    QTest::keyClick(page->ownerCard(QStringLiteral("c3")), Qt::Key_Return);
    EXPECT_EQ(page->selectedCustomer()->id, QStringLiteral("c3"));

    // An owner without pets.
    clickCard(page, QStringLiteral("c2"));
    auto* none = page->details()->findChild<EmptyState*>(QStringLiteral("customer-no-pets"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->title(), kNoPetsTitle);

    // A new snapshot keeps query and selection.
    search(page, QStringLiteral("周"));
    // The reply has to be in place before initialize() asks for it. Its customers are new objects,
    // so the selection can be found again only by id.
    fakeShop->next = owners();
    testing_support::runTask(vm->initialize());
    ShellWindow::settle();
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("周"));
    EXPECT_EQ(page->selectedCustomer()->id, QStringLiteral("c2"));
}

TEST_F(CustomersPageTest, DetailsOpensTheProfileOnlyInTheNarrowLayout) {
    StoreViewModel* vm = experienceStoreWith(owners());
    // The width gives the wide layout, and the low height of 600 makes the details of an owner
    // with two pets taller than their pane.
    CustomersPage* page = showCustomers(vm, {1440, 600});
    ASSERT_TRUE(page->isWide());
    clickCard(page, QStringLiteral("c3"));
    clickCard(page, QStringLiteral("c1"));
    // Scrolled to the end, so that the return to 0 can be seen. The assertion after it guards
    // against a pane with nothing to scroll, where the value would be 0 anyway.
    page->detailPane()->verticalScrollBar()->setValue(page->detailPane()->verticalScrollBar()->maximum());
    ASSERT_GT(page->detailPane()->verticalScrollBar()->maximum(), 0) << "the pane must scroll for this test";
    // c1 is already selected, so in the wide layout the button opens no sheet and the pane goes
    // back to its top even though the owner stays the same.
    clickDetails(page, QStringLiteral("c1"));
    EXPECT_EQ(pageWindow->sheet(), nullptr);
    EXPECT_EQ(page->selectedCustomer()->id, QStringLiteral("c1"));
    EXPECT_EQ(page->detailPane()->verticalScrollBar()->value(), 0) << "back at the top on a selection";

    // 900 is under the limit of 1000, so the same page turns narrow with c1 still selected.
    // Pressing the button of c3 must then do two things: select c3 and open the profile.
    pageWindow->resize({900, 700});
    ASSERT_FALSE(page->isWide());
    clickDetails(page, QStringLiteral("c3"));
    EXPECT_EQ(page->selectedCustomer()->id, QStringLiteral("c3"));
    ASSERT_NE(pageWindow->sheet(), nullptr);
    EXPECT_EQ(pageWindow->sheet()->title(), kCustomerProfileTitle);
    pageWindow->sheet()->dismiss();
}

TEST_F(CustomersPageTest, TheWideLayoutNeedsAThousandOfWidthAtNormalText) {
    struct Case {
        int width;
        qreal scale;
        bool wide;
    };
    // One pixel decides at normal text, 999 against 1000. At a width of 1000 the text scale
    // decides: 1.5 keeps the wide layout and 1.6 gives it up.
    for (const Case& c : std::vector<Case>{{999, 1.0, false}, {1000, 1.0, true}, {1000, 1.5, true}, {1000, 1.6, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "@" + std::to_string(c.scale));
        // Set before the page is built, so the layout is chosen under this scale, and held until
        // the end of the round.
        ScopedTextScale scale(c.scale);
        StoreViewModel* vm = experienceStoreWith(owners());
        CustomersPage* page = showCustomers(vm, {c.width, 800});
        // Makes sure the window gave the page exactly the width asked for; otherwise the limit
        // would be tried with another number.
        EXPECT_EQ(page->width(), c.width);
        EXPECT_EQ(page->isWide(), c.wide);
        if (c.wide) {
            EXPECT_EQ(page->ownerList()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            EXPECT_EQ(page->detailPane()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        } else {
            EXPECT_TRUE(page->narrowColumn()->isVisible());
        }
    }
}

TEST_F(CustomersPageTest, TheKeptPageKeepsItsQueryAndSelectionAcrossAVisitToOrders) {
    StoreViewModel* vm = experienceStoreWith(owners());
    // Chosen before the window opens, so the customers page is the current one from the start and
    // the cast below finds it.
    vm->navigate(ModuleKey::customers);
    open(vm);
    auto* page = qobject_cast<CustomersPage*>(window->shell->workspace()->currentPage());
    ASSERT_NE(page, nullptr);
    // Focus is first put on the shell, so the check after Ctrl+F proves that the shortcut moved it
    // to the search field.
    window->shell->setFocus();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), page->searchField()->lineEdit());
    typeText(page->searchField()->lineEdit(), QStringLiteral("唐"));
    // c3 is 唐小满, who matches 唐 and so stays listed; her card can be clicked under this query.
    clickCard(page, QStringLiteral("c3"));

    window->shell->navigate(ModuleKey::orders);
    ShellWindow::settle();
    window->shell->navigate(ModuleKey::customers);
    ShellWindow::settle();
    // Comparing the pointers proves that the page was kept and not rebuilt with the same values.
    // This is also why the earlier pointer may still be used in the checks that follow.
    EXPECT_EQ(window->shell->workspace()->currentPage(), page);
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("唐"));
    EXPECT_EQ(page->selectedCustomer()->id, QStringLiteral("c3"));
}
