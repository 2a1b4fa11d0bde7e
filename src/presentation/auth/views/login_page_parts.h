#pragma once

// The login page's own pieces: the white card, the welcome pane's gradient, the two mode tabs in
// their tray and the brand row.

#include <QAbstractButton>
#include <QFont>
#include <QString>
#include <QWidget>

// The white card with rounded corners and a thin border that holds the two panes.
class LoginCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 24;
    explicit LoginCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The welcome pane's background: a diagonal light gradient, rounded on the card's left side.
class WelcomeBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeBackdrop(QWidget* parent = nullptr);

protected:
    // Drawn once per size and kept (the gradients cost a few milliseconds over the whole pane);
    // shown, it is drawn on a worker thread ahead of its paint.
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void preparePicture();
};

// One tab of the mode switch: selected, it is white with blue bold text and icon; otherwise grey.
// Announced as a checkable button whose checked state is the selection; pressing it leaves the
// selection to the page.
class LoginModeTab : public QAbstractButton {
    Q_OBJECT
public:
    LoginModeTab(char16_t glyph, const QString& text, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    char16_t glyph_;
    QFont selectedFont_;
    QFont restFont_;
    bool keyboardFocus_ = false; // the focus ring shows only for keyboard focus
};

// The light rounded tray the two tabs sit in, side by side and equally wide.
class LoginModeSwitch : public QWidget {
    Q_OBJECT
public:
    LoginModeSwitch(LoginModeTab* password, LoginModeTab* qr, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The logo, "棠栖" and the line below it.
QWidget* makeBrandRow(QWidget* parent = nullptr);
