/*
 * Builds the sign-in page and keeps it in step with the authentication view model. The constructor
 * makes the widgets; after that each changed signal runs sync(), which writes the model's state
 * into them, while clicks and Return call the model and leave the display to the next sync. The QR
 * panel and the two message notes are made by ensure methods when first needed, so their pointers
 * are null until then. Geometry goes another way: each resize runs arrange(), which places the
 * card by hand and picks the wide or the compact layout. The model is held by a QPointer, so each
 * handler tests it first.
 */
#include "presentation/auth/views/login_page.h"

#include "core/foundation/detached_task.h"
#include "presentation/auth/viewmodels/auth_view_model.h"
#include "presentation/auth/views/login_page_parts.h"
#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/qr_code_view.h"
#include "presentation/shared/text_scale.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QColor pageBackground() { return QColor(0xEC, 0xF1, 0xF8); } // light blue-grey

constexpr int kQrSide = 176;
constexpr int kQrPadding = 12;
// Equal to the framed code, 176 + 2 * 12 = 200, so the panel keeps its height when sync() swaps
// the placeholder for the code.
constexpr int kQrPlaceholderHeight = 200;
constexpr int kFieldHeight = 44;
// The form's scroll area stays this far inside the card, clear of its rounded corners.
constexpr int kPaneInset = 12;
// Smaller than the left inset, which moves the scroll bar nearer the card's edge. arrange() takes
// it off the right margin again: with a side of 38 the form has 38 on the left and 32 + 6 on the
// right.
constexpr int kPaneInsetRight = 6;
// Together with LoginCard::kRadius these two describe one shadow in two places, the constructor
// that has it prepared and paintEvent() that paints it. Both have to pass the same values for the
// prepared shadow to be the one asked for.
constexpr int kCardShadowSpread = 18;
constexpr int kCardShadowOffset = 6;

// The form's scroll area: it shows whatever lies behind it and only scrolls vertically. Its
// content is made inside its viewport, hidden, and handed over when the area is first shown,
// at the size it will have: handed over earlier, the whole form would be measured at the area's
// default size first, and again at its own.
class FormScroll : public QScrollArea {
public:
    // The base class is constructed before content_, so viewport() already exists when the content
    // is made inside it. As a child of the viewport from the start, the content is also destroyed
    // with the area if that is never shown.
    explicit FormScroll(QWidget* parent) : QScrollArea(parent), content_(new QWidget(viewport())) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab goes from control to control, never to the frame around them.
        setFocusPolicy(Qt::NoFocus);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        content_->hide();
    }

    // The form is built through this pointer, since widget() stays null until the first show. The
    // content's layout has to be in place by then, because setWidget() expects a widget that
    // already has one.
    QWidget* content() const { return content_; }

protected:
    void showEvent(QShowEvent* event) override {
        QScrollArea::showEvent(event);
        // Holds on the first show alone; later shows find the content installed. setWidget() also
        // makes the content visible, which undoes the hide() of the constructor.
        if (widget() == nullptr) {
            // Sized first, the content is not measured at its size hint by setWidget.
            content_->resize(viewport()->size());
            setWidget(content_);
            // setWidget turns the content's background filling on.
            content_->setAutoFillBackground(false);
        }
    }

private:
    QWidget* content_;
};

// The hint doubles as the accessible name, because a placeholder vanishes once something is typed
// and a screen reader still needs a name for the field. The minimum height follows the text scale,
// so large text is not squeezed.
QLineEdit* makeField(const QString& name, const QString& hint, char16_t glyph, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setFont(Brand::font(14));
    field->setMinimumHeight(TextScale::pixels(kFieldHeight));
    Brand::addLeadingIcon(field, glyph);
    return field;
}

// A full-width button; its action is set by sync().
ActionButton* makeButton(const QString& name, const QString& label, char16_t glyph, ActionStyle style,
                         QWidget* parent) {
    ActionButtonSpec spec;
    spec.label = label;
    spec.icon = glyph;
    spec.style = style;
    spec.expand = true;
    auto* button = new ActionButton(spec, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The order counts: buildFormPane() sets the fields, tabs and buttons that the tab order and
// sync() then use without null checks. The page does not hold the model's lifetime; if the model
// is destroyed first, viewModel_ turns null and the page merely stops reacting.
LoginPage::LoginPage(AuthViewModel* viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("login-page"));
    // Promises Qt that paintEvent() covers the whole page, so nothing is erased beforehand. The
    // full fillRect() there keeps that promise; without it old pixels would show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Holds the focus while the form's controls are disabled.
    setFocusPolicy(Qt::ClickFocus);

    // The card's shadow is drawn on a worker thread while the page is built.
    Brand::prepareShadow(LoginCard::kRadius, kCardShadowSpread, kCardShadowOffset, devicePixelRatioF());

    // Every widget is made inside its final parent.
    card_ = new LoginCard(this);
    auto* row = new QHBoxLayout(card_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    welcome_ = new WelcomePane(card_);
    welcome_->setObjectName(QStringLiteral("login-welcome"));
    // The stretches 10 and 12 divide the card into 22 parts, and arrange() repeats these fractions
    // when it works out the pane widths, so change them together. At the full 1120 the welcome
    // pane gets about 509 and the form about 610. While the welcome pane is hidden the form takes
    // the whole card.
    row->addWidget(welcome_, 10);
    row->addWidget(buildFormPane(card_), 12);

    // Each call puts its second widget right behind its first, so the pairs have to follow the
    // chain from top to bottom.
    QWidget::setTabOrder(organization_, passwordTab_);
    QWidget::setTabOrder(passwordTab_, qrTab_);
    QWidget::setTabOrder(qrTab_, username_);
    QWidget::setTabOrder(username_, password_);
    QWidget::setTabOrder(password_, signIn_);
    QWidget::setTabOrder(signIn_, experience_); // the QR panel's button comes between them once made

    if (viewModel_) {
        // setText() does not emit textEdited, so this does not travel back to the model through
        // changeOrganization().
        organization_->setText(viewModel_->organizationAccount());
        connect(viewModel_, &AuthViewModel::changed, this, &LoginPage::sync);
    }
    sync();
    // Laid out when it is first resized, at the latest just before it shows.
}

LoginPage::~LoginPage() = default;

// ---------------------------------------------------------------------------------------------
// Building

QLabel* LoginPage::fieldLabel(const QString& text, QWidget* parent) {
    return Brand::label(text, 13, QFont::DemiBold, BrandColors::textPrimary(), parent);
}

// Builds, from the outside in, the pane, the scroll area, its content, a row that centres, and the
// column holding the form. It also fills the member pointers of everything in the column except
// the QR panel and the notes, which get their places later.
QWidget* LoginPage::buildFormPane(QWidget* parent) {
    // The scroll bar keeps clear of the card's rounded corners.
    auto* pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("login-form-pane"));
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, kPaneInset, kPaneInsetRight, kPaneInset);
    auto* scroll = new FormScroll(pane);
    formScroll_ = scroll;
    formContent_ = scroll->content();
    formMargins_ = new QHBoxLayout(formContent_);
    formMargins_->setSpacing(0);

    auto* column = new QWidget(formContent_);
    column->setObjectName(QStringLiteral("login-form"));
    column->setMaximumWidth(TextScale::pixels(kFormMaxWidth));
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* form = new QVBoxLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    // The column's stretch of 1000 against 1 on each side gives it nearly all the width until its
    // maximum stops it; the outer stretches then share the rest and centre it. With 500 to share
    // and a maximum of 360, 70 stay free on either side.
    formMargins_->addStretch(1);
    formMargins_->addWidget(column, 1000);
    formMargins_->addStretch(1);

    // Pairs with the stretch at the end of the column: the two centre the form vertically while
    // the viewport is taller than it, and shrink to nothing when it has to scroll.
    form->addStretch(1);
    // The compact layout's brand row is filled when it first shows.
    compactBrand_ = new QWidget(column);
    compactBrand_->setObjectName(QStringLiteral("login-compact-brand"));
    form->addWidget(compactBrand_);
    // Not a leftover: arrange() looks for this spacer as the item directly after compactBrand_ and
    // gives it height in the compact layout. Anything inserted between the two would break that
    // lookup.
    form->addSpacing(0);

    auto* title = Brand::label(LoginPageText::kTitle, 27, QFont::Bold, BrandColors::textPrimary(), column);
    form->addWidget(title);
    form->addSpacing(6);
    auto* subtitle = Brand::label(LoginPageText::kSubtitle, 13, QFont::Normal, BrandColors::textSecondary(), column);
    subtitle->setWordWrap(true);
    form->addWidget(subtitle);
    form->addSpacing(20);

    // The organisation.
    form->addWidget(fieldLabel(LoginPageText::kOrganizationLabel, column));
    form->addSpacing(6);
    organization_ = makeField(LoginPageText::kOrganizationName, LoginPageText::kOrganizationHint,
                              KitIcons::kApartment, column);
    form->addWidget(organization_);
    form->addSpacing(8);
    auto* hintRow = new QHBoxLayout;
    hintRow->setSpacing(6);
    auto* check = new QLabel(column);
    const int checkSize = TextScale::pixels(14);
    check->setPixmap(BrandIcons::pixmap(KitIcons::kCheckCircle, KitColors::success(), checkSize, devicePixelRatioF()));
    check->setFixedSize(checkSize, checkSize);
    hintRow->addWidget(check, 0, Qt::AlignVCenter);
    rememberHint_ = Brand::label(LoginPageText::kRememberHint, 12, QFont::Normal, BrandColors::textSecondary(), column);
    rememberHint_->setObjectName(QStringLiteral("login-remember-hint"));
    hintRow->addWidget(rememberHint_, 1);
    form->addLayout(hintRow);
    form->addSpacing(16);

    // The mode switch.
    passwordTab_ = new LoginModeTab(KitIcons::kBadge, LoginPageText::kPasswordTab, column);
    passwordTab_->setObjectName(QStringLiteral("login-tab-password"));
    qrTab_ = new LoginModeTab(KitIcons::kQrCode2, LoginPageText::kQrTab, column);
    qrTab_->setObjectName(QStringLiteral("login-tab-qr"));
    form->addWidget(new LoginModeSwitch(passwordTab_, qrTab_, column));
    form->addSpacing(16);

    passwordForm_ = buildPasswordForm(column);
    form->addWidget(passwordForm_);
    // The QR panel follows the password form; it is made when the page first shows it.

    // Messages; their space goes with them when there are none. Hidden and empty until sync()
    // has one to show, so that nothing is made or measured for them meanwhile.
    messages_ = new QWidget(column);
    messages_->hide();
    form->addWidget(messages_);

    // The experience store.
    form->addSpacing(16);
    form->addWidget(new Divider(LoginPageText::kExperienceDivider, column));
    form->addSpacing(12);
    experience_ = makeButton(QStringLiteral("login-experience"), LoginPageText::kEnterExperience, KitIcons::kPets,
                             ActionStyle::neutral, column);
    form->addWidget(experience_);
    form->addSpacing(10);
    auto* footnote =
        Brand::label(LoginPageText::kExperienceFootnote, 11, QFont::Normal, BrandColors::textSecondary(), column);
    footnote->setAlignment(Qt::AlignHCenter);
    form->addWidget(footnote);
    form->addStretch(1);

    // textEdited reports typing and not setText(), so a value that sync() writes into the field
    // does not come back to the model as an edit.
    connect(organization_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (viewModel_) {
            viewModel_->changeOrganization(text);
        }
    });
    // In QR mode the password form is hidden and there is no next field to go to, so Return does
    // nothing.
    connect(organization_, &QLineEdit::returnPressed, this, [this] {
        if (passwordForm_->isVisible()) {
            username_->setFocus(Qt::TabFocusReason);
        }
    });
    connect(passwordTab_, &QAbstractButton::clicked, this, [this] {
        if (viewModel_) {
            viewModel_->showPassword();
        }
    });
    connect(qrTab_, &QAbstractButton::clicked, this, [this] { requestQr(); });

    paneLayout->addWidget(formScroll_);
    return pane;
}

// Needs visibility_ and password_ in place before the final setObscurePassword(true), which gives
// the toggle its first icon and text; until then the action is blank.
QWidget* LoginPage::buildPasswordForm(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("login-password-form"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(fieldLabel(LoginPageText::kUsernameLabel, panel));
    layout->addSpacing(6);
    username_ = makeField(LoginPageText::kUsernameName, LoginPageText::kUsernameHint, KitIcons::kPerson, panel);
    // These hints steer on-screen keyboards and input methods. They do not restrict what can be
    // typed or pasted.
    username_->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
    layout->addWidget(username_);
    layout->addSpacing(14);

    layout->addWidget(fieldLabel(LoginPageText::kPasswordLabel, panel));
    layout->addSpacing(6);
    password_ = makeField(LoginPageText::kPasswordName, LoginPageText::kPasswordHint, KitIcons::kLock, panel);
    password_->setEchoMode(QLineEdit::Password);
    password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase |
                                   Qt::ImhNoPredictiveText);
    // Hidden characters are drawn as "•" (the application's style sheet says so for every field:
    // a line edit reads it when it is made).
    visibility_ = password_->addAction(QIcon(), QLineEdit::TrailingPosition);
    visibility_->setObjectName(LoginPageText::kVisibilityName);
    layout->addWidget(password_);
    layout->addSpacing(8);

    auto* hint = Brand::label(LoginPageText::kStaffNumberHint, 11, QFont::Normal, BrandColors::textSecondary(), panel);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addSpacing(16);

    signIn_ = makeButton(QStringLiteral("login-submit"), LoginPageText::kSignIn, KitIcons::kArrowForward,
                         ActionStyle::primary, panel);
    signIn_->setMinimumHeight(TextScale::pixels(50));
    layout->addWidget(signIn_);

    // Return walks down the form: from the organisation to the staff number, from there to the
    // password, and from the password it signs in.
    connect(username_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(Qt::TabFocusReason); });
    connect(password_, &QLineEdit::returnPressed, this, [this] { signIn(); });
    connect(visibility_, &QAction::triggered, this, [this] { setObscurePassword(!obscurePassword_); });
    setObscurePassword(true);
    return panel;
}

// Both notes are made together, so error_ alone tells whether they exist. sync() relies on this
// when it uses notice_ after testing error_ only.
void LoginPage::ensureNotes() {
    if (error_ != nullptr) {
        return;
    }
    auto* messages = new QVBoxLayout(messages_);
    // The 12 above the notes belongs to this container and not to the form, so the gap disappears
    // when messages_ is hidden.
    messages->setContentsMargins(0, 12, 0, 0);
    messages->setSpacing(8);
    error_ = new Note(QString(), true, messages_);
    error_->setObjectName(QStringLiteral("login-error"));
    messages->addWidget(error_);
    notice_ = new Note(QString(), true, messages_);
    notice_->setObjectName(QStringLiteral("login-notice"));
    messages->addWidget(notice_);
}

void LoginPage::ensureCompactBrand() {
    // The layout that fillBrandRow() installs serves as the mark that the row is filled. A widget
    // takes one layout, so the row must not be filled twice.
    if (compactBrand_->layout() == nullptr) {
        fillBrandRow(compactBrand_);
    }
}

// Makes the panel on the first switch to QR mode and returns at once afterwards. It finds the
// column through passwordForm_, so it can run only after buildFormPane().
void LoginPage::ensureQrPanel() {
    if (qrPanel_ != nullptr) {
        return;
    }
    QWidget* column = passwordForm_->parentWidget();
    auto* form = static_cast<QBoxLayout*>(column->layout());
    qrPanel_ = buildQrPanel(column);
    // The position is looked up and not counted, so rows added above the password form do not
    // matter. The panel lands directly beneath it, and as one of the two is hidden at a time they
    // seem to share one place.
    form->insertWidget(form->indexOf(passwordForm_) + 1, qrPanel_);
    // Links the new button in between its neighbours, so Tab goes from sign-in to refresh to the
    // experience button.
    QWidget::setTabOrder(signIn_, refreshQr_);
    QWidget::setTabOrder(refreshQr_, experience_);
}

// The framed code and the placeholder are both in the layout, one above the other; sync() shows
// one and hides the other, depending on whether there is a ticket.
QWidget* LoginPage::buildQrPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("login-qr-panel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    qrView_ = new QrCodeView;
    qrView_->setObjectName(QStringLiteral("login-qr-code"));
    qrView_->setFixedSize(kQrSide, kQrSide);
    auto* frame = new Surface(qrView_, kQrPadding, BrandColors::surface(), panel);
    frame->setFixedSize(kQrSide + 2 * kQrPadding, kQrSide + 2 * kQrPadding);
    qrFrame_ = frame;
    layout->addWidget(frame, 0, Qt::AlignHCenter);

    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(BrandIcons::pixmap(KitIcons::kQrCode2, KitColors::textMuted(), 96, devicePixelRatioF()));
    auto* placeholder = new Surface(icon, 0, KitColors::subtle(), panel);
    placeholder->setObjectName(QStringLiteral("login-qr-placeholder"));
    placeholder->setFixedHeight(kQrPlaceholderHeight);
    qrPlaceholder_ = placeholder;
    layout->addWidget(placeholder);
    layout->addSpacing(10);

    auto* caption = Brand::label(LoginPageText::kQrCaption, 12, QFont::Normal, BrandColors::textSecondary(), panel);
    caption->setAlignment(Qt::AlignHCenter);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    layout->addSpacing(10);

    refreshQr_ = makeButton(QStringLiteral("login-qr-refresh"), LoginPageText::kRefreshQr, KitIcons::kRefresh,
                            ActionStyle::neutral, panel);
    layout->addWidget(refreshQr_);
    return panel;
}

// ---------------------------------------------------------------------------------------------
// Actions

void LoginPage::signIn() {
    // Return in the password field arrives here without passing the button, so emptying the
    // button's action during initialization would not be enough; the state has to be tested here
    // as well.
    if (!viewModel_ || viewModel_->initializing() || viewModel_->busy()) {
        return;
    }
    // The organisation is trimmed, while the number and the password are passed on as typed. The
    // result is not looked at here: the busy state and any error come back through the model and
    // sync().
    runDetached("sign-in",
                viewModel_->login(username_->text(), password_->text(), organization_->text().trimmed()));
}

// Shared by the QR tab and the refresh button. The organisation is read from the field at the time
// of the click, so a refresh after an edit uses the new name.
void LoginPage::requestQr() {
    if (viewModel_) {
        runDetached("login QR code", viewModel_->showQr(organization_->text().trimmed()));
    }
}

// Sets the flag, the echo mode and the toggle's look together, so they cannot drift apart. Icon
// and text name what the next click will do: while the password is hidden, the toggle offers to
// show it.
void LoginPage::setObscurePassword(bool obscure) {
    obscurePassword_ = obscure;
    password_->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    const QString tip = obscure ? LoginPageText::kShowPassword : LoginPageText::kHidePassword;
    visibility_->setToolTip(tip);
    visibility_->setText(tip);
    visibility_->setIcon(BrandIcons::icon(obscure ? KitIcons::kVisibility : KitIcons::kVisibilityOff,
                                          BrandColors::icon(), 20));
}

// ---------------------------------------------------------------------------------------------
// Showing the view model

void LoginPage::sync() {
    // Runs in full on every change, whichever part of the model changed. Each step therefore sets
    // a state outright and does not toggle anything, so running it twice gives the same page.
    if (!viewModel_) {
        return;
    }
    const AuthViewModel& vm = *viewModel_;
    const bool busy = vm.busy();
    const bool initializing = vm.initializing();
    // Has to come before the setEnabled() calls below: once a focused field is disabled, Qt has
    // already moved the focus elsewhere and it is too late to remember it.
    keepFocusWhileBusy(busy);

    // Written only when different, because setText() moves the cursor to the end and drops the
    // undo history. While the model holds what was typed, the cursor stays where it is.
    if (organization_->text() != vm.organizationAccount()) {
        // Read before setText(), after which the field is no longer empty.
        const bool typedNothing = organization_->text().isEmpty();
        organization_->setText(vm.organizationAccount());
        // The remembered account filled in while the keyboard waited in the empty field: it goes
        // on to the next empty one.
        if (typedNothing && window()->focusWidget() == organization_) {
            if (QLineEdit* next = firstEmptyField()) {
                next->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    organization_->setEnabled(!busy);
    username_->setEnabled(!busy);
    password_->setEnabled(!busy);
    rememberHint_->setText(initializing ? LoginPageText::kReadingRemembered : LoginPageText::kRememberHint);

    passwordTab_->setSelected(!vm.qrMode());
    passwordTab_->setEnabled(!busy);
    qrTab_->setSelected(vm.qrMode());
    // The QR tab waits for initialization as well: until then the remembered organisation may
    // still arrive, and requestQr() sends whatever the field holds.
    qrTab_->setEnabled(!busy && !initializing);

    passwordForm_->setVisible(!vm.qrMode());
    signIn_->setLoading(busy);
    // The first branch names std::function explicitly so that both branches have a common type, to
    // which the lambda converts. During initialization the button is given an empty action.
    signIn_->setOnPressed(initializing ? std::function<void()>() : [this] { signIn(); });

    // The QR panel, once there is one.
    if (vm.qrMode()) {
        ensureQrPanel();
    }
    if (qrPanel_ != nullptr) {
        qrPanel_->setVisible(vm.qrMode());
        // The ticket is optional and is read only after this test. The same flag drives the frame
        // and the placeholder in opposite directions, so exactly one of them shows.
        const bool hasTicket = vm.qr().has_value();
        qrView_->setContent(hasTicket ? vm.qr()->qrContent : QString());
        qrFrame_->setVisible(hasTicket);
        qrPlaceholder_->setVisible(!hasTicket);
        refreshQr_->setLoading(busy);
        refreshQr_->setOnPressed([this] { requestQr(); });
    }

    // An error that is present but empty counts as no error, while a notice counts as soon as it
    // has a value.
    const QString errorText = vm.error().value_or(QString());
    const bool hasNotice = vm.notice().has_value();
    if (!errorText.isEmpty() || hasNotice) {
        ensureNotes();
    }
    if (error_ != nullptr) {
        // Text and visibility are set before the alert below, so a screen reader that reacts to it
        // finds the new message.
        error_->setText(errorText);
        error_->setVisible(!errorText.isEmpty());
        if (!errorText.isEmpty() && errorText != shownError_) {
            // Read out by screen readers whenever a new message appears.
            QAccessibleEvent alert(error_, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
        notice_->setText(vm.notice().value_or(QString()));
        notice_->setVisible(hasNotice);
    }
    // Stored even when there is no error. The same text over two syncs is announced once, but an
    // error that clears and then returns with the same text is announced again.
    shownError_ = errorText;
    messages_->setVisible(!errorText.isEmpty() || hasNotice);

    // Depends on busy alone, so the experience store can already be entered during initialization,
    // unlike sign-in.
    experience_->setOnPressed(busy ? std::function<void()>() : [this] {
        if (viewModel_) {
            viewModel_->enterExperience();
        }
    });
}

// Looks from top to bottom and returns null when nothing is empty. isVisibleTo(this) asks whether
// the password form is hidden within the page, as in QR mode, regardless of whether the page
// itself is on screen.
QLineEdit* LoginPage::firstEmptyField() const {
    if (organization_->text().isEmpty()) {
        return organization_;
    }
    if (passwordForm_->isVisibleTo(this)) {
        for (QLineEdit* field : {username_, password_}) {
            if (field->text().isEmpty()) {
                return field;
            }
        }
    }
    return nullptr;
}

void LoginPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows leave the focus where it was. On the first one, a filled organisation and an
    // empty staff number put it in the number; if nothing is empty, it goes to the organisation.
    if (!focusPlaced_) {
        focusPlaced_ = true;
        QLineEdit* field = firstEmptyField();
        (field ? field : organization_)->setFocus(Qt::OtherFocusReason);
    }
}

void LoginPage::keepFocusWhileBusy(bool busy) {
    // Disabling the focused control would hand the focus to the next one (and scroll the form
    // to it); the page holds it meanwhile and gives it back afterwards.
    if (busy && !wasBusy_) {
        QWidget* focused = QApplication::focusWidget();
        // A focus outside the page is left alone, and then there is nothing to remember.
        if (focused && isAncestorOf(focused)) {
            focusBeforeBusy_ = focused;
            setFocus(Qt::OtherFocusReason);
        }
    } else if (!busy && wasBusy_) {
        // If the user moved on to something else meanwhile, the page no longer has the focus and
        // does not pull it back.
        if (focusBeforeBusy_ && hasFocus()) {
            // Delayed because sync() calls this before it enables the controls again, and a
            // disabled widget cannot take the focus. With the page as context, the call is dropped
            // if the page is destroyed first.
            QTimer::singleShot(0, this, [this] {
                // Tested again when the timer fires: by then the control may be deleted, or hidden
                // by a change of mode.
                if (focusBeforeBusy_ && focusBeforeBusy_->isVisible() && focusBeforeBusy_->isEnabled()) {
                    focusBeforeBusy_->setFocus(Qt::OtherFocusReason);
                }
                focusBeforeBusy_.clear();
            });
        }
    }
    wasBusy_ = busy;
}

// ---------------------------------------------------------------------------------------------
// Layout

void LoginPage::arrange() {
    // The width that counts is the one inside the margin: a page 948 wide leaves 900 and can be
    // wide, one of 947 leaves 899 and is compact.
    const int margin = width() >= 600 ? 24 : 12;
    const QRect available = rect().adjusted(margin, margin, -margin, -margin);
    // The application's compact rule (little room, or large text) applies here too.
    wide_ = available.width() >= kWideFrom && !TextScale::prefersCompact(size());

    // The lower bound matters on a tiny page: 10 wide less 2 * 12 is -14, and the card gets 0
    // instead of a negative size.
    const QSize cardSize(qMax(0, qMin(kCardMaxWidth, available.width())),
                         qMax(0, qMin(kCardMaxHeight, available.height())));
    QRect cardRect(QPoint(0, 0), cardSize);
    cardRect.moveCenter(available.center());
    card_->setGeometry(cardRect);

    // Filled before it is made visible below, so the row does not appear empty first.
    if (!wide_) {
        ensureCompactBrand();
    }
    welcome_->setVisible(wide_);
    compactBrand_->setVisible(!wide_);
    // Space between the compact brand row and the title.
    if (auto* form = qobject_cast<QVBoxLayout*>(compactBrand_->parentWidget()->layout())) {
        const int index = form->indexOf(compactBrand_);
        if (QLayoutItem* gap = form->itemAt(index + 1); gap && gap->spacerItem()) {
            // A spacer does not tell its layout that its size changed, so invalidate() has to
            // follow or the old gap would stay.
            gap->spacerItem()->changeSize(0, wide_ ? 0 : 28, QSizePolicy::Minimum, QSizePolicy::Fixed);
            form->invalidate();
        }
    }

    // Multiplied before dividing, as 12 / 22 alone is 0 in integers. A card of 952 gives 519,
    // enough for the wider side margin; a compact card 336 wide gets the narrower one.
    const int paneWidth = wide_ ? cardSize.width() * 12 / 22 : cardSize.width();
    const int side = paneWidth >= 400 ? 38 : 22;
    // 22 from the card's edges, counting the frame the scroll area keeps inside the card.
    formMargins_->setContentsMargins(side, 22 - kPaneInset, side - kPaneInsetRight, 22 - kPaneInset);

    // The picture keeps its proportions and shrinks only when the pane is narrower than it.
    const int room = cardSize.width() * 10 / 22 - 2 * WelcomePane::kPadding;
    welcome_->setArtScale(room / qreal(WelcomePane::kArtWidth));
    // The page paints the card's shadow itself, so moving the card means repainting the page.
    update();
}

void LoginPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void LoginPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), pageBackground());
    // Painted by the page and not by the card, because the shadow reaches beyond the card's
    // rectangle. The card is a child and is drawn over it afterwards.
    Brand::paintShadow(painter, QRectF(card_->geometry()), LoginCard::kRadius, kCardShadowSpread, kCardShadowOffset);
}
