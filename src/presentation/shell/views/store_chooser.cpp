/*
 * Builds the store selection screen once, in the constructor, from the session it is given: a
 * scroll area holds a page whose stretches centre a card with the greeting, the prompt, the store
 * buttons and the logout button. A press leaves through onSelect or onLogout; the widget itself
 * neither switches store nor closes. The first show event then places the keyboard focus, relying
 * on the button list filled here.
 */
#include "presentation/shell/views/store_chooser.h"

#include "presentation/shared/brand_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace StoreChooserText;

StoreChooser::StoreChooser(SessionPtr session, std::function<void(StoreIdentity)> onSelect,
                           std::function<void()> onLogout, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("store-chooser"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's size, which gives the stretches below room to centre the
    // card and makes long texts wrap. Only when the content needs more height does the page
    // outgrow the viewport and scroll.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from button to button, never to the frame
    outer->addWidget(scroll);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("store-chooser-page"));
    page->setAutoFillBackground(true);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch(1);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new BrandArt(QStringLiteral("brand/duo-welcome"), 140, 160, content), 0, Qt::AlignHCenter);
    // A null session is accepted: the greeting then carries no name, the prompt says there is no
    // store, and logging out is the only button.
    const QString operatorName = session ? session->operatorIdentity().displayName : QString();
    auto* greeting = Brand::label(kGreeting + operatorName, 24, QFont::Bold, BrandColors::textPrimary(), content);
    greeting->setObjectName(QStringLiteral("store-chooser-greeting"));
    greeting->setWordWrap(true);
    greeting->setAlignment(Qt::AlignHCenter);
    column->addWidget(greeting);
    const bool hasStores = session && !session->stores().isEmpty();
    prompt_ = Brand::label(hasStores ? kChoose : kNoStore, 14, QFont::Normal, BrandColors::textSecondary(), content);
    prompt_->setObjectName(QStringLiteral("store-chooser-prompt"));
    prompt_->setWordWrap(true);
    prompt_->setAlignment(Qt::AlignHCenter);
    column->addWidget(prompt_);
    column->addSpacing(4);
    if (session) {
        for (const StoreIdentity& store : session->stores()) {
            // The callback and the store are captured by value, because the button outlives both
            // the loop variable and the constructor's arguments.
            auto* button = new ActionButton(ActionButtonSpec{.label = store.name,
                                                             .onPressed =
                                                                 [onSelect, store] {
                                                                     if (onSelect) {
                                                                         onSelect(store);
                                                                     }
                                                                 },
                                                             .icon = KitIcons::kStorefront,
                                                             .style = ActionStyle::primary,
                                                             .expand = true},
                                            content);
            // Every store button has this same object name; tell them apart by their position in
            // storeButtons_, which follows the session's order.
            button->setObjectName(QStringLiteral("store-chooser-store"));
            column->addWidget(button);
            storeButtons_.append(button);
        }
    }
    // Created with or without stores, so showEvent() has a button to focus even when storeButtons_
    // is empty.
    logoutButton_ = new ActionButton(ActionButtonSpec{.label = kLogout,
                                                      .onPressed =
                                                          [onLogout] {
                                                              if (onLogout) {
                                                                  onLogout();
                                                              }
                                                          },
                                                      .style = ActionStyle::neutral,
                                                      .expand = true},
                                     content);
    logoutButton_->setObjectName(QStringLiteral("store-chooser-logout"));
    column->addWidget(logoutButton_);

    auto* card = new Surface(content, 16);
    card->setObjectName(QStringLiteral("store-chooser-card"));
    card->setMaximumWidth(kMaxWidth);
    // Expanding makes the card fill its column up to the maximum width rather than stay at its
    // size hint; vertically the stretches above and below take the spare height.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    middle->addWidget(card);
    middle->addStretch(1);
    // The weight of 100 against 1 on each side gives the card nearly the whole width until it
    // reaches kMaxWidth. A page 400 wide leaves 352 inside the margins, of which the card gets
    // about 345; a page 1000 wide leaves 952, so the card stops at 600 and the sides share the
    // other 352.
    centre->addLayout(middle, 100);
    centre->addStretch(1);
    // The page was made without a parent; the scroll area takes ownership here. Its layout must
    // already be set, or the page would not become visible.
    scroll->setWidget(page);
}

void StoreChooser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the widget is shown anew; the flag leaves the focus where
    // the user last had it.
    if (!focusPlaced_) {
        focusPlaced_ = true;
        (storeButtons_.isEmpty() ? logoutButton_ : storeButtons_.first())->setFocus(Qt::OtherFocusReason);
        // Its ring shows which store Enter opens, as if the keyboard had brought it there.
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
    }
}

QString StoreChooser::prompt() const {
    return prompt_->text();
}
