#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

class QScrollArea;
class QVBoxLayout;

// The colours of one family of navigation entries (the dark rail, the light drawer and search).
struct NavEntryColors {
    QColor text;
    QColor icon;
    QColor hoverFill;
    QColor selectedFill;
    QColor selectedText;
    QColor selectedIcon;
    QColor restFill = QColor(); // behind an entry that is neither selected nor hovered; none when invalid
};

// One entry of a module list: an icon glyph, the title after it (none: the icon alone, centred)
// and, when asked, a chevron at its end. The selected entry is tinted; with `boldWhenSelected`
// its title turns bold. Pressing it (a click, Space, Enter) calls onPressed; it is announced as a
// button with its title and its selected state.
class NavEntryButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Spec {
        char16_t glyph = 0;
        QString title;           // shown unless iconOnly
        bool iconOnly = false;   // the title becomes the tooltip
        bool chevron = false;             // a chevron at the end
        bool chevronOnlySelected = false; // ... only while selected
        bool boldWhenSelected = false;
        int height = 44;
        int radius = 10;
        int iconSize = 22;
        int fontPixelSize = 14;
        NavEntryColors colors;
    };

    NavEntryButton(Spec spec, std::function<void()> onPressed, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    const Spec& spec() const { return spec_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override {} // selection follows the current module, not the click

private:
    Spec spec_;
    std::function<void()> onPressed_;
};

// A vertical list of entries in a scroll area that shows what lies behind it (the rail's dark
// column, the drawer's white panel); `rows` receives the entries. `scrollBarStyle` is extra style
// for the scroll bar (none: the application's).
QScrollArea* navigationList(QWidget* parent, QVBoxLayout** rows, const QString& scrollBarStyle = QString());

// A bar in `fill` with a hairline in `line` along its bottom edge (the shell's top bar, the
// warehouse workbench's bar, the experience banner).
class HairlineBar : public QWidget {
public:
    HairlineBar(QColor fill, QColor line, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor line_;
};
