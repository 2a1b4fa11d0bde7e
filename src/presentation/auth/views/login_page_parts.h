#pragma once

// The login page's own pieces: the white card, the welcome pane, the two mode tabs in
// their tray and the brand row.

#include <QAbstractButton>
#include <QFont>
#include <QList>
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

// The welcome pane beside the form: a diagonal light gradient, rounded on the card's left side,
// with the brand row, the headline, the tagline, the artwork and the feature chips, painted as one
// picture per size. Shown, the picture is drawn on a worker thread ahead of its paint, so that
// its text and artwork cost the first frame no more than a copy. Screen readers find each piece
// through a light widget of its own that paints nothing, placed once the pane has been painted.
// When the pane is too short for all of it, the artwork gives up height first.
class WelcomePane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 32;
    static constexpr int kArtWidth = 360;
    static constexpr int kArtHeight = 230;

    explicit WelcomePane(QWidget* parent = nullptr);
    // The artwork's largest scale (0.4 to 1), from the room the card leaves it.
    void setArtScale(qreal scale);
    qreal artScale() const { return artScale_; }
    // The light widgets that name the pane's pieces, in reading order.
    QList<QWidget*> readableParts() const { return marks_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void preparePicture();
    void placeMarks();

    qreal artScale_ = 1.0;
    QList<QWidget*> marks_;
    QSize marksPlacedFor_;
    bool marksPending_ = false;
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

// The logo, "棠栖" and the line below it, made inside `row` (an empty widget).
void fillBrandRow(QWidget* row);
