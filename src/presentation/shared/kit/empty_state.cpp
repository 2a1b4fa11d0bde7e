/*
 * Shows a picture, a title, an optional text and an optional action button, centred in the space
 * given. The constructor builds one column between two stretches, and setAction later adds or
 * removes the button just before the last stretch. fitHeight shrinks or hides the picture when the
 * height is short, leaving the texts and the button as they are.
 */
#include "presentation/shared/kit/empty_state.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/brand_art.h"
#include "presentation/shared/kit/wrapped_label.h"

#include <QBoxLayout>

namespace {

// A row that centres `widget` at its own width: a text wrapping within its 400 is then measured
// at the width it is drawn at, not at the whole row's (which would count one line and cut the
// second).
QHBoxLayout* centred(QWidget* widget) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}

} // namespace

EmptyState::EmptyState(const QString& title, const QString& text, const QString& scene, ActionButton* action, QWidget* parent)
    : QWidget(parent), scene_(scene) {
    setObjectName(QStringLiteral("empty-state"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(24, 28, 24, 28);
    layout_->setSpacing(0);
    layout_->addStretch(1);
    art_ = new BrandArt(artFor(scene), kArtWidth, kArtHeight, this);
    layout_->addWidget(art_, 0, Qt::AlignHCenter);
    artGap_ = new QWidget(this); // goes with the picture
    artGap_->setFixedHeight(14);
    layout_->addWidget(artGap_);
    title_ = new WrappedLabel(title, 17, QFont::Bold, BrandColors::textPrimary(), this);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setMaximumWidth(kTextMaxWidth);
    layout_->addLayout(centred(title_));
    layout_->addSpacing(6);
    text_ = new WrappedLabel(text, 14, QFont::Normal, BrandColors::textSecondary(), this);
    text_->setAlignment(Qt::AlignHCenter);
    text_->setMaximumWidth(kTextMaxWidth);
    layout_->addLayout(centred(text_));
    text_->setVisible(!text.isEmpty());
    layout_->addStretch(1);
    setAction(action);
}

void EmptyState::setTitle(const QString& title) {
    title_->setText(title);
}

void EmptyState::setText(const QString& text) {
    text_->setText(text);
    text_->setVisible(!text.isEmpty());
}

void EmptyState::setScene(const QString& scene) {
    scene_ = scene;
    art_->setName(artFor(scene));
}

// Works out what everything but the picture needs at the current width, then gives the picture
// what is left. With a height of 300, a rest of 200 and the gap of 14, at most 86 remain; below
// kArtSmallest the picture and its gap are hidden.
void EmptyState::fitHeight(int height) {
    const int width = this->width();
    // A hidden picture takes no room in the layout, so it is subtracted only while shown; the rest
    // then comes out the same either way. isVisibleTo answers correctly even before this widget
    // itself is on screen.
    const int artBlock = art_->isVisibleTo(this) ? art_->height() + artGap_->height() : 0;
    const int rest = (layout_->hasHeightForWidth() ? layout_->totalHeightForWidth(width) : sizeHint().height()) - artBlock;
    const int room = qMin(kArtHeight, height - rest - artGap_->height());
    const bool shown = room >= kArtSmallest;
    if (shown) {
        // The picture keeps its proportions inside its box.
        art_->setFixedSize(kArtWidth * room / kArtHeight, room);
    }
    art_->setVisible(shown);
    artGap_->setVisible(shown);
}

QString EmptyState::artFor(const QString& scene) {
    return QStringLiteral("scenes/") + scene + QStringLiteral("-empty");
}

// Deletes the previous button, so callers must not use it afterwards; null just removes it. The
// early return matters: passing the current button again would otherwise delete it and then insert
// it.
void EmptyState::setAction(ActionButton* action) {
    if (action_ == action) {
        return;
    }
    if (action_) {
        // The spacer before the old action goes with it.
        const int index = layout_->indexOf(action_.data());
        // Deleting the button also drops its layout item, which is why the index is taken
        // beforehand; the spacer is still at index - 1.
        delete action_.data();
        if (index > 0) {
            delete layout_->takeAt(index - 1);
        }
    }
    action_ = action;
    if (action) {
        // With the seven items the constructor lays out, this is 6: the spacer goes in at 6, the
        // button at 7, and the stretch moves to 8 and stays last.
        const int beforeStretch = layout_->count() - 1;
        layout_->insertSpacing(beforeStretch, 18);
        layout_->insertWidget(beforeStretch + 1, action, 0, Qt::AlignHCenter);
    }
}

QString EmptyState::title() const {
    return title_->text();
}

QString EmptyState::text() const {
    return text_->text();
}
