#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

// The four button styles, in this order; they stand for the primary, secondary (tonal), outline
// and destructive buttons.
enum class ActionStyle { primary, secondary, neutral, danger };

struct ActionButtonSpec {
    QString label;
    std::function<void()> onPressed; // none: disabled
    char16_t icon = 0;               // a Material glyph; 0: none
    ActionStyle style = ActionStyle::primary;
    bool loading = false;            // a spinner replaces the icon; disabled
    bool expand = false;             // full width
};

// The label (bold, centred, at most two lines, then an ellipsis) after the icon; at least 46
// high. While loading, a small spinner replaces the icon and the button ignores presses.
class ActionButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 46;
    static constexpr int kRadius = 12;

    explicit ActionButton(ActionButtonSpec spec, QWidget* parent = nullptr);
    ActionButton(const QString& label, std::function<void()> onPressed, ActionStyle style = ActionStyle::primary,
                 QWidget* parent = nullptr);

    const ActionButtonSpec& spec() const { return spec_; }
    void setSpec(ActionButtonSpec spec);
    void setLabel(const QString& label);
    void setOnPressed(std::function<void()> onPressed);
    void setGlyph(char16_t icon);
    void setActionStyle(ActionStyle style);
    void setLoading(bool loading);
    void setExpand(bool expand);

    bool isLoading() const { return spec_.loading; }
    // The label as it is drawn at the current width (with an ellipsis when cut).
    QStringList shownLines() const;
    bool showsSpinner() const { return spec_.loading; }
    // The default button of its sheet: Enter presses it (a destructive action is never the
    // default). Drawn as any other button.
    void setDefault(bool isDefault) { default_ = isDefault; }
    bool isDefault() const { return default_; }
    // Whether the focus ring shows: the button has the focus, and it came by keyboard.
    bool showsFocusRing() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Colors {
        QColor fill;
        QColor border;
        QColor text;
    };
    Colors colors() const;
    void refresh();
    QStringList linesFor(int textWidth) const;
    int textWidthFor(int buttonWidth) const;

    ActionButtonSpec spec_;
    QTimer* spinTimer_ = nullptr;
    int spinAngle_ = 0;
    int laidOutHeight_ = 0;
    bool default_ = false;
};
