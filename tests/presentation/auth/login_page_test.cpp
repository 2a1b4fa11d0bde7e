/*
 * Drives a real LoginPage through key presses, input method commits and mouse clicks, then checks
 * both what its widgets show and what reached the view model and the fake backend. The fixture
 * supplies the view model, store, backend and clock; a test sets those up first, calls open() to
 * build a page on the view model, then acts on it. Work that finishes later is awaited with
 * spinUntil or runTask before its result is checked. State lives in the view model rather than in
 * the page, so several tests open a second page to see what carries over.
 */
#include "auth_fixture.h"
#include "presentation/auth/views/login_page.h"
#include "presentation/auth/views/login_page_parts.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/qr_code_view.h"
#include "presentation/shared/text_scale.h"
#include "qr_decode.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace auth_testing;
using namespace testing_support;

namespace {

// Types as a user would: ASCII through key presses, Chinese as the input method commits it.
void type(QWidget* field, const QString& text) {
    // Collects a run of ASCII so that it goes out as key clicks in one batch. For "ab棠c" the field
    // receives the keys "ab", then a commit of "棠", then the key "c".
    QString ascii;
    const auto flush = [&] {
        QTest::keyClicks(field, ascii);
        ascii.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            ascii.append(c);
            continue;
        }
        // The pending keys must be sent before the commit, or the Chinese character would land
        // ahead of ASCII that precedes it in the text.
        flush();
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(field, &commit);
    }
    // Text that ends in ASCII still has its last run in the buffer here.
    flush();
}

// Holds the page under test and the gestures the tests share. The page is built by open() rather
// than in SetUp, so a test can prepare the store, the backend or the text scale first.
class LoginPageTest : public AuthFixture {
protected:
    // Null until open() runs; typeAndSubmit() and direct uses dereference it without a check.
    std::unique_ptr<LoginPage> page;

    void SetUp() override {
        // The static's initialiser runs once per process, on the first test, so the brand styling
        // is applied to the application a single time and before any page is built.
        static const bool themed = [] {
            Brand::apply(*qApp);
            return true;
        }();
        Q_UNUSED(themed);
    }

    // The page works on a raw pointer to the view model, so it is destroyed here, while the
    // fixture's own objects still exist.
    void TearDown() override { page.reset(); }

    // A second call replaces the page: the new one is built before the old one is deleted, so both
    // briefly share the view model. Widget pointers taken from the earlier page are invalid
    // afterwards.
    LoginPage& open(QSize size = {1080, 760}) {
        page = std::make_unique<LoginPage>(vm.data());
        page->resize(size);
        page->show();
        return *page;
    }

    // Types into the password form and presses Enter in the password field.
    void typeAndSubmit(const QString& username, const QString& password) {
        // Appends to whatever the two fields already hold and leaves the organisation alone, so a
        // test that needs one must enter it itself. Events go straight to the given widget,
        // whichever one has the focus.
        type(page->usernameField(), username);
        type(page->passwordField(), password);
        QTest::keyClick(page->passwordField(), Qt::Key_Return);
    }

    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
};

TEST_F(LoginPageTest, RememberedAccountArrivingLateFillsTheFieldUnlessTheUserTypedFirst) {
    store->remembered = QStringLiteral("棠栖宠物");
    // The gate keeps the read pending until resolve(), which lets the checks in between see the
    // page in the middle of it. It has to be in place before initialize() starts reading.
    store->readGate = std::make_shared<SharedResult<>>();
    open();
    auto reading = vm->initialize();
    EXPECT_EQ(page->rememberHint()->text(), LoginPageText::kReadingRemembered);
    EXPECT_FALSE(page->signInButton()->isEnabled());
    EXPECT_FALSE(page->qrTab()->isEnabled());
    typeAndSubmit(QStringLiteral("staff01"), QStringLiteral("pw-1234"));
    EXPECT_EQ(backend.requests().size(), 0u) << "Enter does nothing while the account is read";

    store->readGate->resolve({});
    runTask(std::move(reading));
    EXPECT_EQ(page->organizationField()->text(), QStringLiteral("棠栖宠物"));
    EXPECT_EQ(page->rememberHint()->text(), LoginPageText::kRememberHint);
    EXPECT_TRUE(page->signInButton()->isEnabled());
    EXPECT_TRUE(page->qrTab()->isEnabled());

    // The next start: the user types before the account arrives.
    store->readGate = std::make_shared<SharedResult<>>();
    reading = vm->initialize();
    // The field still holds the account from the first read; selecting it makes the typing replace
    // that text instead of giving "棠栖宠物my-shop".
    page->organizationField()->selectAll();
    type(page->organizationField(), QStringLiteral("my-shop"));
    EXPECT_EQ(vm->organizationAccount(), QStringLiteral("my-shop"));
    // The store still answers with the first account, so an overwrite by the late result would
    // show up in the field.
    store->readGate->resolve({});
    runTask(std::move(reading));
    EXPECT_EQ(page->organizationField()->text(), QStringLiteral("my-shop"));
}

TEST_F(LoginPageTest, WideLayoutShowsTheWelcomePaneAndCompactShowsTheBrandRow) {
    open({1080, 760});
    EXPECT_TRUE(page->isWide());
    EXPECT_TRUE(page->welcomePane()->isVisible());
    EXPECT_FALSE(page->compactBrandRow()->isVisible());

    page->resize(760, 600);
    EXPECT_FALSE(page->isWide());
    EXPECT_FALSE(page->welcomePane()->isVisible());
    EXPECT_TRUE(page->compactBrandRow()->isVisible());

    page->resize(947, 700); // 899 inside the margins
    EXPECT_FALSE(page->isWide());
    // The margins take 48 pixels: 947 leaves 899, which is compact, and 948 leaves 900, the
    // narrowest width that counts as wide.
    page->resize(948, 700);
    EXPECT_TRUE(page->isWide());

    // Large text takes the compact layout whatever the width.
    ScopedTextScale large(1.6);
    // Set before the page is built, at the same size that gave the wide layout above, so the text
    // scale alone accounts for the difference.
    open({1080, 760});
    EXPECT_FALSE(page->isWide());
}

// The welcome pane is one picture; screen readers find its pieces by name where they are
// painted, also when a short window leaves the artwork less room.
TEST_F(LoginPageTest, WelcomePaneNamesItsPiecesWhereTheyArePainted) {
    // Both sizes are wide enough for the welcome pane, and only the second is short enough to
    // squeeze the artwork.
    for (const QSize size : {QSize(1080, 760), QSize(1000, 520)}) {
        open(size);
        ASSERT_TRUE(page->isWide());
        WelcomePane* pane = page->welcomePane();
        const QList<QWidget*> parts = pane->readableParts();
        // The pieces have no geometry until the pane has placed them, so the test waits for the
        // last one before measuring.
        ASSERT_TRUE(spinUntil([&] { return !parts.last()->geometry().isEmpty(); }));

        QStringList names;
        for (QWidget* part : parts) {
            names << part->accessibleName();
            EXPECT_TRUE(pane->rect().adjusted(WelcomePane::kPadding, WelcomePane::kPadding, -WelcomePane::kPadding,
                                              -WelcomePane::kPadding)
                            .contains(part->geometry()))
                << size.height() << " " << part->accessibleName().toStdString();
        }
        EXPECT_EQ(names, QStringList({LoginPageText::kBrandName, LoginPageText::kBrandLine, LoginPageText::kHeadline,
                                      LoginPageText::kTagline, QStringLiteral("brand/duo-welcome"),
                                      LoginPageText::kFeatureRetail, LoginPageText::kFeatureReception,
                                      LoginPageText::kFeaturePharmacy}));
        // Top to bottom: brand row, headline, tagline, artwork, chips.
        for (int i : {2, 3, 4, 5}) {
            // Indexes 0 and 1 are the brand name and line, and 5 to 7 are the chips, so one
            // comparison per row is enough. QRect::bottom() is top + height - 1: a piece at 100
            // with height 40 ends at 139, and the next may start there or lower.
            EXPECT_GE(parts[i]->geometry().top(), parts[i - 1]->geometry().bottom()) << i;
        }
        const QRect art = parts[4]->geometry();
        // Compares two conditions, so it checks both ways: full height in the 760 window, less
        // than full in the 520 one.
        EXPECT_EQ(art.height() < WelcomePane::kArtHeight, size.height() < 600) << size.height();
        // Checks the aspect ratio by cross-multiplying, which avoids division. One pixel of height
        // changes the right-hand product by kArtWidth, so the tolerance allows about one pixel of
        // rounding.
        EXPECT_NEAR(art.width() * WelcomePane::kArtHeight, art.height() * WelcomePane::kArtWidth, WelcomePane::kArtWidth);
    }
}

TEST_F(LoginPageTest, HiddenPartsAreMadeWhenTheyFirstShow) {
    open({1080, 760});
    // The compact row itself exists from the start but is empty, while the two notes are null
    // until there is a message to show.
    EXPECT_TRUE(page->compactBrandRow()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(page->errorNote(), nullptr);
    EXPECT_EQ(page->noticeNote(), nullptr);

    page->resize(760, 600);
    EXPECT_NE(page->compactBrandRow()->findChild<BrandArt*>(), nullptr);
    EXPECT_TRUE(page->compactBrandRow()->isVisible());

    type(page->organizationField(), QStringLiteral("棠栖宠物"));
    // The username "ab" is refused, which produces the first error and with it the note.
    typeAndSubmit(QStringLiteral("ab"), QStringLiteral("pw-1234"));
    ASSERT_NE(page->errorNote(), nullptr);
    EXPECT_TRUE(page->errorNote()->isVisible());
}

TEST_F(LoginPageTest, EverythingIsDisabledWhileSigningIn) {
    // The delayed reply keeps the sign-in pending long enough to inspect the disabled page.
    backend.script(kLogin, {FakeReply::data(tokens()).after(300ms)});
    open();
    type(page->organizationField(), QStringLiteral(" 棠栖宠物 "));
    typeAndSubmit(QStringLiteral("staff01"), QStringLiteral(" pw1"));
    ASSERT_TRUE(vm->busy());

    // The element type is spelled out because a braced list of different widget pointer types has
    // no common type to deduce.
    for (QWidget* widget : std::initializer_list<QWidget*>{page->organizationField(), page->usernameField(),
                                                           page->passwordField(), page->passwordTab(), page->qrTab(),
                                                           page->experienceButton(), page->signInButton()}) {
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    }
    EXPECT_TRUE(page->signInButton()->isLoading());
    // Clicks on disabled buttons must have no effect: the missing session below rules out the
    // experience store, and the single login request at the end rules out a second sign-in.
    click(page->signInButton());
    click(page->experienceButton());
    EXPECT_FALSE(vm->session());

    ASSERT_TRUE(spinUntil([&] { return vm->session() != nullptr; }));
    // The organisation is sent without its surrounding spaces, but the password keeps its leading
    // one, since a space may be part of it.
    EXPECT_EQ(backend.requestsTo(kTenantByName).at(0).queryValue(QStringLiteral("name")), QStringLiteral("棠栖宠物"));
    EXPECT_EQ(backend.requestsTo(kLogin).at(0).json().at("password"), " pw1");
    EXPECT_EQ(backend.countOf(kLogin), 1);
}

TEST_F(LoginPageTest, FailedSignInShowsTheErrorNote) {
    open();
    type(page->organizationField(), QStringLiteral("棠栖宠物"));
    typeAndSubmit(QStringLiteral("ab"), QStringLiteral("pw-1234"));
    // No waiting is needed, as the username is refused while the Enter key is still being handled.
    EXPECT_TRUE(page->errorNote()->isVisible());
    EXPECT_EQ(page->errorNote()->text(), AuthViewText::kUsernameInvalid);
    EXPECT_FALSE(page->noticeNote()->isVisible());
}

TEST_F(LoginPageTest, QrTabShowsADecodableTicketAndTypingReturnsToThePasswordForm) {
    open();
    type(page->organizationField(), QStringLiteral("棠栖宠物"));
    click(page->qrTab());
    // The ticket comes from the backend, so the code appears only some time after the click.
    ASSERT_TRUE(spinUntil([&] { return vm->qr().has_value(); }));
    EXPECT_TRUE(page->qrTab()->isChecked());
    EXPECT_FALSE(page->passwordTab()->isChecked());
    EXPECT_TRUE(page->qrPanel()->isVisible());
    EXPECT_FALSE(page->passwordForm()->isVisible());
    EXPECT_TRUE(page->qrView()->isVisible());
    EXPECT_FALSE(page->qrPlaceholder()->isVisible());

    // What the page shows scans back to the ticket's content, mixed case and all.
    const QImage shown = page->qrView()->parentWidget()->grab().toImage();
    // The view's parent is grabbed rather than the view, so that the picture includes the white
    // frame a decoder needs as quiet zone.
    EXPECT_EQ(decodeQr(shown), QByteArray("movik://login?Ticket=Ab3xYz&Tenant=7"));

    // Editing the organisation leaves QR mode, which also has to stop the polling for the old
    // ticket. The text is appended to what was there, and the switch of form must not lose it.
    type(page->organizationField(), QStringLiteral("医院"));
    EXPECT_FALSE(vm->qrMode());
    EXPECT_FALSE(vm->isPollTimerActive());
    EXPECT_TRUE(page->passwordForm()->isVisible());
    EXPECT_FALSE(page->qrPanel()->isVisible());
    EXPECT_TRUE(page->passwordTab()->isChecked());
    EXPECT_EQ(page->organizationField()->text(), QStringLiteral("棠栖宠物医院"));
}

TEST_F(LoginPageTest, ExpiredTicketShowsThePlaceholderAndRefreshMakesANewOne) {
    open();
    type(page->organizationField(), QStringLiteral("棠栖宠物"));
    click(page->qrTab());
    ASSERT_TRUE(spinUntil([&] { return vm->qr().has_value(); }));
    // Moves the fake clock past the ticket's lifetime; the spin then gives the view model time to
    // notice.
    clock->advanceSeconds(121);
    ASSERT_TRUE(spinUntil([&] { return !vm->qr().has_value(); }));
    EXPECT_TRUE(page->qrPlaceholder()->isVisible());
    EXPECT_FALSE(page->qrView()->isVisible());
    EXPECT_EQ(page->errorNote()->text(), AuthViewText::kQrExpired);
    EXPECT_TRUE(page->qrPanel()->isVisible());

    // Returns to a time at which the first ticket was still good, so the second one starts under
    // the same conditions.
    clock->advanceSeconds(-121);
    click(page->refreshQrButton());
    ASSERT_TRUE(spinUntil([&] { return vm->qr().has_value(); }));
    // One ticket for opening the tab and one for the refresh; expiry by itself must not request
    // another.
    EXPECT_EQ(backend.countOf(kCreateQr), 2);
    EXPECT_FALSE(page->errorNote()->isVisible());
}

TEST_F(LoginPageTest, EyeToggleChangesOnlyThePage) {
    open();
    type(page->passwordField(), QStringLiteral("pw-1234"));
    // Created after the typing, which may itself change the view model, so that only the toggling
    // is counted.
    QSignalSpy changes(vm.data(), &AuthViewModel::changed);
    EXPECT_EQ(page->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page->visibilityToggle()->toolTip(), LoginPageText::kShowPassword);

    page->visibilityToggle()->trigger();
    EXPECT_EQ(page->passwordField()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(page->visibilityToggle()->toolTip(), LoginPageText::kHidePassword);
    page->visibilityToggle()->trigger();
    EXPECT_TRUE(page->obscuresPassword());
    EXPECT_EQ(changes.count(), 0);
}

// Typing goes into the first empty field at once: the organisation, or the staff number once the
// remembered organisation is in, also when it arrives after the page is shown; not when the user
// has typed there first.
TEST_F(LoginPageTest, TheFirstEmptyFieldHasTheFocus) {
    // Gives an empty string when nothing has the focus, so a failed check prints a plain mismatch
    // instead of crashing.
    const auto focused = [] {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName().toStdString() : std::string();
    };
    const auto show = [&] {
        open();
        page->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so
        // each page must be activated before its focus is read.
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
    };
    show();
    EXPECT_EQ(focused(), "login-organization");

    store->remembered = QStringLiteral("棠栖宠物");
    store->readGate = std::make_shared<SharedResult<>>();
    auto reading = vm->initialize();
    show();
    EXPECT_EQ(focused(), "login-organization") << "empty while the remembered account is read";
    store->readGate->resolve({});
    runTask(std::move(reading));
    EXPECT_EQ(focused(), "login-username");

    show(); // the next page, with the account already there
    EXPECT_EQ(focused(), "login-username");

    // The previous gate is already resolved and would not hold this read back. The organisation is
    // emptied as well, so that the new page opens with its first field free for typing.
    store->readGate = std::make_shared<SharedResult<>>();
    vm->changeOrganization(QString());
    reading = vm->initialize();
    show();
    type(page->organizationField(), QStringLiteral("my-shop"));
    store->readGate->resolve({});
    runTask(std::move(reading));
    EXPECT_EQ(focused(), "login-organization") << "the user's own typing keeps the keyboard";
}

// A scanner (or a badge reader) typing into the form ends with CR LF: "abc", the suffix, then
// "zz" lands in the next field only, also when the LF shares the CR's stamp and comes marked as a
// repeat of it, as Qt's X11 layer marks it.
TEST_F(LoginPageTest, AScannersCrLfMovesOnToTheNextFieldOnly) {
    using kit_testing::Press;
    kit_testing::ManualSteadyClock clock;
    for (const Press lf : {Press::fresh, Press::markedRepeat}) {
        SCOPED_TRACE(lf == Press::fresh ? "LF with the CR's stamp" : "LF marked a repeat");
        open();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        for (QLineEdit* field : {page->organizationField(), page->usernameField(), page->passwordField()}) {
            field->clear(); // what the first round typed, kept by the view model
        }
        // The page may open with the focus elsewhere, for instance in the second round if it
        // starts with the first round's text, and clearing the fields does not move it.
        page->organizationField()->setFocus(Qt::OtherFocusReason);
        type(page->organizationField(), QStringLiteral("abc"));
        kit_testing::crLf(clock, 0, lf);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // Types into whichever widget has the focus now. If the LF had moved it a second time,
        // "zz" would end up in the password field.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
        EXPECT_EQ(page->organizationField()->text(), QStringLiteral("abc"));
        EXPECT_EQ(page->usernameField()->text(), QStringLiteral("zz"));
        EXPECT_EQ(page->passwordField()->text(), QString());
        // Separates the rounds in time, so the next CR LF is not taken for a continuation of this
        // one.
        clock.advance(1000);
    }
}

// What Tab visits, in order, from the organisation field round to it again: each stop by its
// name (a stop without one by its class).
std::string tabChain(LoginPage& page) {
    page.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
    spinFor(20ms); // the focus that a finished request gives back lands first
    page.organizationField()->setFocus(Qt::OtherFocusReason);
    QStringList names{page.organizationField()->objectName()};
    // The limit ends the walk if Tab never gets back to the organisation field; the list returned
    // then differs from the expected one and the test fails.
    for (int i = 0; i < 20; ++i) {
        // Sent to the window rather than to a widget, so that Qt delivers it to the current focus
        // as it would a real key.
        QTest::keyClick(page.windowHandle(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (!focused || focused == page.organizationField()) {
            break;
        }
        names << (focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                  : focused->objectName());
    }
    return names.join(QLatin1Char(' ')).toStdString();
}

TEST_F(LoginPageTest, TabGoesThroughTheFormInOrderAndThroughTheQrPanelOnceItIsThere) {
    open();
    EXPECT_EQ(page->qrPanel(), nullptr) << "made only when the page first shows the QR mode";
    const std::string passwordForm =
        "login-organization login-tab-password login-tab-qr login-username login-password login-submit "
        "login-experience";
    EXPECT_EQ(tabChain(*page), passwordForm);

    type(page->organizationField(), QStringLiteral("棠栖宠物"));
    click(page->qrTab());
    ASSERT_TRUE(spinUntil([&] { return vm->qr().has_value(); }));
    // The username, password and submit stops drop out while the QR panel is up, and its refresh
    // button takes their place.
    EXPECT_EQ(tabChain(*page), "login-organization login-tab-password login-tab-qr login-qr-refresh login-experience");
    click(page->passwordTab());
    EXPECT_EQ(tabChain(*page), passwordForm);
}

TEST_F(LoginPageTest, ExperienceButtonEntersTheExperienceStore) {
    open();
    click(page->experienceButton());
    // The session is there as soon as the click returns, without waiting for the backend.
    ASSERT_TRUE(vm->session());
    EXPECT_TRUE(vm->session()->isExperience());
}

TEST_F(LoginPageTest, NoticeAndModeSurviveANewPage) {
    // The failed read leaves a notice in the view model. Entering the experience store and logging
    // out then takes it through a whole session before any page exists, so what the page shows can
    // only come from the view model.
    store->failRead = true;
    runTask(vm->initialize());
    vm->changeOrganization(QStringLiteral("棠栖宠物"));
    runTask(vm->showQr(QStringLiteral("棠栖宠物")));
    vm->enterExperience();
    runTask(vm->logout());

    open();
    EXPECT_TRUE(page->noticeNote()->isVisible());
    EXPECT_EQ(page->noticeNote()->text(), AuthViewText::kRememberedUnreadable);
    EXPECT_TRUE(page->qrPanel()->isVisible()) << "the page comes back in the mode last used";
    EXPECT_EQ(page->organizationField()->text(), QStringLiteral("棠栖宠物"));
}

// Renders the page for people to look at: <build>/gallery/login-*.png.
TEST_F(LoginPageTest, Gallery) {
    const QDir gallery(QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery"));
    // mkpath() creates missing parent directories and also succeeds when the directory is already
    // there.
    ASSERT_TRUE(QDir().mkpath(gallery.absolutePath()));
    store->remembered = QStringLiteral("棠栖宠物医院");
    runTask(vm->initialize());

    struct Shot {
        QSize size;
        const char* name;
    };
    for (const Shot& shot : {Shot{{1080, 760}, "wide"}, Shot{{760, 600}, "compact"}, Shot{{1000, 520}, "short"}}) {
        // The previous shot ended in QR mode and the view model keeps that for the next page, so
        // the password form is brought back before typing into it.
        if (vm->qrMode()) {
            vm->showPassword();
        }
        open(shot.size);
        type(page->usernameField(), QStringLiteral("staff01"));
        type(page->passwordField(), QStringLiteral("pw-1234"));
        // Gives pending layout and painting time to finish before the picture is taken.
        spinFor(50ms);
        ASSERT_TRUE(page->grab().save(gallery.filePath(QStringLiteral("login-%1-password.png").arg(shot.name))));

        click(page->qrTab());
        ASSERT_TRUE(spinUntil([&] { return vm->qr().has_value(); }));
        spinFor(50ms);
        ASSERT_TRUE(page->grab().save(gallery.filePath(QStringLiteral("login-%1-qr.png").arg(shot.name))));
    }

    // A refused sign-in with the remembered-account notice under it.
    vm->showPassword();
    // Set before signing in, so that saving the account fails and leaves its notice; logging out
    // then returns to the login state with that notice still waiting.
    store->failWrite = true;
    signIn();
    runTask(vm->logout());
    open({1080, 760});
    typeAndSubmit(QStringLiteral("staff01"), QStringLiteral("pw"));
    spinFor(50ms);
    ASSERT_TRUE(page->grab().save(gallery.filePath(QStringLiteral("login-wide-messages.png"))));
}

} // namespace
