#pragma once

#include "presentation/shared/kit/action_button.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class BrandArt;
class QVBoxLayout;
class WrappedLabel;

// Centred: the scene picture "scenes/<scene>-empty" (190 x 148), the title, the text (at most
// 400 wide) and the action button when given.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    static constexpr int kArtWidth = 190;
    static constexpr int kArtHeight = 148;
    static constexpr int kTextMaxWidth = 400;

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
    ActionButton* action() const { return action_; }
    BrandArt* art() const { return art_; }

private:
    BrandArt* art_;
    WrappedLabel* title_;
    WrappedLabel* text_;
    QPointer<ActionButton> action_;
    QVBoxLayout* layout_;
    QString scene_;
};
