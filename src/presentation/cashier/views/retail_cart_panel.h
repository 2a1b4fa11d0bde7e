#pragma once

#include "presentation/shared/kit/queued_once.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ActionButton;
class CartAmountRow;
class CheckoutAmount;
class EmptyState;
class IconButton;
class MemberSummaryRow;
class Note;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class RemotePictureLoader;
class RetailViewModel;
class StatusPill;
class TextButton;

// The cart of the counter sale, beside the catalogue: the member found by mobile number, the
// contact and purpose, the lines with their steppers, the quote and the creation of the order,
// then the way on to collection or to the next sale. It follows the view model's states and
// redraws in place on every change; the member mobile field keeps its text and focus.
//
// Below 600 high, or with text beyond 1.5, header, content and footer scroll as one list;
// otherwise only the content scrolls, between the header and the footer. The list stays where the
// cashier left it through every change (controls greyed while a request runs hand the focus on,
// which would scroll it), and moves only to show a line added or changed from the catalogue. An
// empty cart fits its picture into the room the list leaves it.
//
// The answer to the checkout button ("核对报价", "确认开单并收款": a refused quote, a failed
// quote or creation) shows right above that button, not at the top of the list where it would be
// out of view; the button stays where it stood on the screen, the list moving up to make room
// above it. Every other message shows at the top. The request key of the order being created,
// with "查证本次开单", stands above that answer while the create runs and once it has failed; a
// refused create gives "查证本次开单" the keyboard's focus when the greyed button had it.
//
// A control keeps the keyboard's focus through the request it starts (greyed meanwhile, it hands
// the focus on): it has it back when the answer comes, unless the cashier has moved the focus
// since. The member field, gone once its member is found, hands it to the contact button, the
// next step of the sale.
class RetailCartPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollAllBelow = 600;

    explicit RetailCartPanel(RetailViewModel* viewModel, QWidget* parent = nullptr);
    ~RetailCartPanel() override;

    // The workspace's actions: the collection tab for an order, the member profile sheet.
    void setOnOpenCollection(std::function<void(const QString&)> open);
    void setOnProfile(std::function<void()> profile);
    // Where the lines' pictures come from (none: the inventory icon).
    void setPictureLoader(RemotePictureLoader* pictures);

    static bool scrollsAsOne(int height, qreal textScale);

    // The panel's operations.
    QCoro::Task<void> findMember();
    QCoro::Task<void> editContact();
    QCoro::Task<void> createOrder();
    QCoro::Task<void> nextSale();

    // Parts, for tests and screenshots.
    bool scrollsAll() const { return scrollsAll_; }
    QLineEdit* mobileField() const { return mobile_; }
    IconButton* findButton() const { return find_; }
    MemberSummaryRow* memberRow() const { return memberRow_; }
    TextButton* contactButton() const { return contact_; }
    ActionButton* checkoutButton() const { return checkout_; }
    ActionButton* collectButton() const { return collect_; }
    ActionButton* nextSaleButton() const { return nextSale_; }
    ActionButton* recoverButton() const { return recover_; }
    ActionButton* retryButton() const { return retry_; }
    QWidget* footer() const { return footer_; }
    // The message shown above the checkout button, or an empty text.
    QString checkoutAnswer() const;
    Note* checkoutAnswerNote() const { return answer_; }
    Note* errorNote() const { return error_; }
    QScrollArea* scroll() const { return scroll_; }
    StatusPill* countPill() const { return pill_; }
    QString requestKeyText() const;
    QString createdText() const;
    QWidget* discountRow() const { return discountToggle_; }
    bool discountsUnfolded() const { return unfolded_; }
    void setDiscountsUnfolded(bool unfolded);
    QWidget* line(const QString& skuId) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    // The lines added, or changed other than by their own buttons.
    QList<QWidget*> syncLines();
    void syncFooter();
    // The checkout button pressed: its step's answer goes beside it.
    void pressCheckout(const std::function<void()>& step);
    // Whether the error shows at the checkout button (else at the top), as of this update.
    bool errorAtCheckout();
    // Puts the request key and 查证本次开单 right above the checkout button's answer, or back at
    // the top of the list; whether they moved.
    bool placeKey(bool atCheckout);
    // The focus through a request: the control that had it when it was greyed is noted, and has it
    // back (or the next step has it) once the sale is idle, if it is still where the greying put it.
    void keepFocusThroughRequest(bool busy, QWidget* hadFocus);
    void applyLayout();
    // Fits the empty cart into the list's height (its picture shrinks), once the layouts settle.
    void fitEmptyState();

    QPointer<RetailViewModel> viewModel_;
    QPointer<RemotePictureLoader> pictures_;
    std::function<void(const QString&)> openCollection_;
    std::function<void()> profile_;
    bool changingMember_ = false;
    bool unfolded_ = false;
    bool scrollsAll_ = false;
    bool creating_ = false;
    bool checkoutAsked_ = false;    // the checkout button's step has not answered yet
    bool answerAtCheckout_ = false; // the error shown is that step's answer
    std::optional<QString> shownError_;
    QPointer<QWidget> focusWaitsFor_;  // the control greyed with the focus
    QPointer<QWidget> focusParkedAt_;  // where Qt put the focus then
    bool focusWaits_ = false;
    QueuedOnce fitLater_{this, &RetailCartPanel::fitEmptyState}; // after the layouts have taken a change in
    QString linesKey_;
    QHash<QString, qint64> shownCounts_;
    QString ownStep_; // the line whose own button made the change being shown

    QVBoxLayout* outer_ = nullptr;
    QWidget* header_ = nullptr;
    StatusPill* pill_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QWidget* restoreBox_ = nullptr;
    ActionButton* retry_ = nullptr;
    Note* error_ = nullptr;
    QWidget* keyBox_ = nullptr;
    QLabel* key_ = nullptr;
    ActionButton* recover_ = nullptr;
    QWidget* createdBox_ = nullptr;
    Note* created_ = nullptr;
    ActionButton* collect_ = nullptr;
    ActionButton* nextSale_ = nullptr;
    QWidget* editBox_ = nullptr;
    QWidget* mobileRow_ = nullptr;
    QLineEdit* mobile_ = nullptr;
    IconButton* find_ = nullptr;
    MemberSummaryRow* memberRow_ = nullptr;
    TextButton* contact_ = nullptr;
    EmptyState* empty_ = nullptr;
    QWidget* lines_ = nullptr;
    QVBoxLayout* linesColumn_ = nullptr;
    QWidget* footer_ = nullptr;
    QVBoxLayout* footColumn_ = nullptr;
    CartAmountRow* baseRow_ = nullptr;
    QWidget* discountToggle_ = nullptr;
    QLabel* discountLabel_ = nullptr;
    QLabel* discountAmount_ = nullptr;
    QWidget* discountDetails_ = nullptr;
    QVBoxLayout* discountColumn_ = nullptr;
    CartAmountRow* plainDiscount_ = nullptr;
    CartAmountRow* delivery_ = nullptr;
    CheckoutAmount* total_ = nullptr;
    Note* answer_ = nullptr;
    ActionButton* checkout_ = nullptr;
};
