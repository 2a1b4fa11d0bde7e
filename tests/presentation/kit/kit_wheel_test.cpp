// The wheel over a drop-down inside a scrolling form: it steps the drop-down only while the user's
// own choice of it stands, and that choice lapses once the focus has been anywhere else.

#include "kit_fixture.h"

#include "support/run_task.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

using testing_support::spinUntil;

namespace {

// A form taller than its window, in a scroll area: a field, then a drop-down.
class KitWheel : public kit_testing::ThemedTest {
  protected:
    void SetUp() override {
        ThemedTest::SetUp();
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        field_ = new QLineEdit;
        box_ = new QComboBox;
        box_->addItems({QStringLiteral("58 mm"), QStringLiteral("80 mm"), QStringLiteral("110 mm")});
        column->addWidget(field_);
        column->addWidget(box_);
        column->addSpacing(800);
        scroll_ = new QScrollArea(&window_);
        scroll_->setWidgetResizable(true);
        scroll_->setWidget(form);
        auto* outer = new QVBoxLayout(&window_);
        outer->addWidget(scroll_);
        window_.resize(400, 300);
        show(&window_);
    }

    static void show(QWidget* window) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        kit_testing::settle();
    }

    void clickBox() {
        QTest::mouseClick(box_, Qt::LeftButton);
        box_->hidePopup(); // offscreen, the popup leaves no window active
        show(&window_);
        ASSERT_TRUE(box_->hasFocus());
    }

    // One notch down over the drop-down, set to its first item; whether it changed it.
    bool wheelChangesBox() {
        box_->setCurrentIndex(0);
        const int before = box_->currentIndex();
        const QPointF at(box_->width() / 2.0, box_->height() / 2.0);
        QWheelEvent wheel(at, box_->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box_, &wheel);
        return box_->currentIndex() != before;
    }

    QWidget window_;
    QScrollArea* scroll_ = nullptr;
    QLineEdit* field_ = nullptr;
    QComboBox* box_ = nullptr;
};

} // namespace

TEST_F(KitWheel, AClickChoosesTheDropDownAndTheChoiceLapsesWithTheFocusHoweverItLeft) {
    // Chosen by a click, it steps.
    clickBox();
    EXPECT_TRUE(wheelChangesBox());

    // Another program has the keyboard while a reply moves the focus to the field (no focus
    // events reach an inactive window); back at the workstation, the program focuses the
    // drop-down again.
    {
        QWidget other;
        other.resize(200, 100);
        show(&other);
        ASSERT_FALSE(window_.isActiveWindow());
        field_->setFocus(Qt::OtherFocusReason);
        show(&window_);
        ASSERT_TRUE(field_->hasFocus());
    }
    box_->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(box_->hasFocus());
    EXPECT_FALSE(wheelChangesBox()) << "after a window switch with the focus moved meanwhile";
    EXPECT_GT(scroll_->verticalScrollBar()->value(), 0) << "the form scrolls instead";

    // A menu is open while a reply moves the focus; it closes, and the program focuses the
    // drop-down again.
    clickBox();
    {
        QMenu menu;
        menu.addAction(QStringLiteral("复制"));
        menu.popup(window_.mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(spinUntil([&menu] { return menu.isVisible(); }));
        field_->setFocus(Qt::OtherFocusReason);
        kit_testing::settle();
        menu.close();
    }
    show(&window_);
    box_->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(box_->hasFocus());
    EXPECT_FALSE(wheelChangesBox()) << "after a menu with the focus moved meanwhile";

    // A window switch with the focus left on it keeps the choice; so does its own list.
    clickBox();
    {
        QWidget other;
        other.resize(200, 100);
        show(&other);
        show(&window_);
    }
    ASSERT_TRUE(box_->hasFocus());
    EXPECT_TRUE(wheelChangesBox()) << "the window switch took the choice";
    box_->showPopup();
    kit_testing::settle();
    box_->hidePopup();
    show(&window_);
    ASSERT_TRUE(box_->hasFocus());
    EXPECT_TRUE(wheelChangesBox()) << "its own list took the choice";
}
