#pragma once

#include "presentation/shared/kit/action_button.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class BrandArt;
class QVBoxLayout;
class WrappedLabel;

// Centred: the scene picture "scenes/<scene>-empty" (190 x 148), the title, the text (at most
// 400 wide) and the action button when given. Where a page has less height for it than that, it
// fits the state in by drawing the picture smaller, or leaving it out, never by cutting the title
// or the text.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    static constexpr int kArtWidth = 190;
    static constexpr int kArtHeight = 148;
    static constexpr int kTextMaxWidth = 400;
    // The smallest height the picture is drawn at: below it, it is left out.
    static constexpr int kArtSmallest = 56;

    EmptyState(const QString& title, const QString& text, const QString& scene, ActionButton* action = nullptr,
               QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setText(const QString& text);
    void setScene(const QString& scene);
    void setAction(ActionButton* action); // the previous one is deleted; nullptr: none
    QString title() const;
    QString text() const;
    QString scene() const { return scene_; }
    // The picture of a scene word: "scenes/" + scene + "-empty".
    static QString artFor(const QString& scene);
    // Takes at most `height` at the current width: the picture shrinks (keeping its proportions)
    // or goes so that the rest fits; with room enough, it is whole again.
    void fitHeight(int height);
    ActionButton* action() const { return action_; }
    BrandArt* art() const { return art_; }

private:
    BrandArt* art_;
    QWidget* artGap_;
    WrappedLabel* title_;
    WrappedLabel* text_;
    QPointer<ActionButton> action_;
    QVBoxLayout* layout_;
    QString scene_;
};
