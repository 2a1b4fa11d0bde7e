#pragma once

#include "domain/entities/customer.h"
#include "domain/entities/pet.h"
#include "domain/entities/store_snapshot.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AdaptiveTiles;
class PageHeading;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SearchField;
class StoreViewModel;

namespace page_parts {
class ScrollingColumn;
}

namespace CustomersText {
inline const QString kTitle = QStringLiteral("会员与宠物档案");
inline const QString kWideSubtitle = QStringLiteral("选择左侧宠主，右侧查看关联宠物与风险提示");
inline const QString kNarrowSubtitle = QStringLiteral("客户与宠物档案关联 · 会员资料由主站统一管理");
inline const QString kSearchHint = QStringLiteral("搜索宠主姓名、手机号或宠物名");
inline const QString kOwnersPrefix = QStringLiteral("宠主 · ");
inline const QString kOwnersSuffix = QStringLiteral(" 位");
inline const QString kNoMatchTitle = QStringLiteral("没有找到匹配的宠主");
inline const QString kNoMatchText = QStringLiteral("调整搜索内容后再试一次。");
inline const QString kNoMatchScene = QStringLiteral("membership");
inline const QString kNoSelectionTitle = QStringLiteral("选择一位宠主，查看宠物档案");
inline const QString kNoSelectionText = QStringLiteral("同一宠主下可管理多只宠物，体重、过敏信息分别记录。");
inline const QString kRecordsScene = QStringLiteral("records");
inline const QString kPetsSuffix = QStringLiteral("的宠物");
inline const QString kPetsSubtitle = QStringLiteral("基础档案与风险提示");
inline const QString kNoPetsTitle = QStringLiteral("该宠主尚无关联宠物");
inline const QString kNoPetsText = QStringLiteral("档案以主站关联记录为准。");
inline const QString kWeightPrefix = QStringLiteral("最近记录体重：");
inline const QString kClinicalNote = QStringLiteral("病历、免疫与驱虫台账需关联临床原始记录。");
} // namespace CustomersText

// The store's pet owners with their pets, read only, from the store snapshot. The cashier
// searches an owner by name, mobile number or a pet's name (case-sensitive, the text as typed),
// selects one and sees the member facts and the pet records with their caution notes.
//
// With at least 1000 of width for the page at normal text size, the owners stand in a 380 wide
// pane on the left and the selected owner's details on the right; otherwise everything stands in
// one scrolling column, and "详情" on an owner opens the customer profile sheet. A query that
// hides the selected owner empties the details; clearing it brings the selection back. Ctrl+F
// puts the focus in the search field.
class CustomersPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 1000;
    static constexpr int kOwnerPaneWidth = 380;
    static constexpr int kOwnerTileMinWidth = 280;
    static constexpr int kPetTileMinWidth = 300;
    static constexpr int kPetAvatarSize = 52;

    explicit CustomersPage(StoreViewModel* viewModel, QWidget* parent = nullptr);
    ~CustomersPage() override;

    // Whether the customer's name or mobile, or the name of one of the customer's own pets,
    // contains `query` (case-sensitive, untrimmed; an empty query passes everyone).
    static bool passes(const Customer& customer, const QList<Pet>& pets, const QString& query);
    // Whether `availableWidth` for the page at the text scale takes the wide layout.
    static bool wideLayoutFor(int availableWidth, qreal textScale);

    bool isWide() const { return wide_; }
    const QString& query() const { return query_; }
    const std::optional<QString>& selectedId() const { return selectedId_; }
    // The listed customers, in snapshot order, and the selected one among them.
    QList<Customer> listedCustomers() const;
    std::optional<Customer> selectedCustomer() const;

    SearchField* searchField() const { return search_; }
    // The wide layout's owner count, owner list and detail pane.
    QLabel* ownerCount() const { return ownerCount_; }
    QScrollArea* ownerList() const { return listScroll_; }
    QScrollArea* detailPane() const { return detailScroll_; }
    // The narrow layout's column.
    page_parts::ScrollingColumn* narrowColumn() const { return narrowBox_; }
    // The owner card of a listed customer, or null.
    QWidget* ownerCard(const QString& customerId) const;
    // The details shown (of the current layout).
    QWidget* details() const { return details_; }

    // Selects the customer and, from "详情" without the wide detail pane, opens the profile sheet.
    void select(const QString& customerId);
    void openDetails(const QString& customerId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class OwnerCard;

    void buildWide();
    void buildNarrow();
    void applyLayout();
    void searchEdited(const QString& text);
    void rebuildOwners();
    void rebuildDetails();
    void markSelection();
    void sync();
    QWidget* buildDetails(const std::optional<Customer>& customer) const;

    QPointer<StoreViewModel> viewModel_;
    StoreSnapshotPtr shown_;
    QString query_;
    std::optional<QString> selectedId_;
    QList<int> listed_;
    bool wide_ = false;
    bool laidOut_ = false;

    SearchField* search_ = nullptr;

    QWidget* wideBox_ = nullptr;
    QVBoxLayout* wideSearchSlot_ = nullptr;
    QLabel* ownerCount_ = nullptr;
    QScrollArea* listScroll_ = nullptr;
    QWidget* listBody_ = nullptr;
    QWidget* wideEmpty_ = nullptr;
    QScrollArea* detailScroll_ = nullptr;

    page_parts::ScrollingColumn* narrowBox_ = nullptr;
    QVBoxLayout* narrowSearchSlot_ = nullptr;
    QWidget* narrowEmpty_ = nullptr;
    AdaptiveTiles* narrowTiles_ = nullptr;
    QVBoxLayout* narrowDetailsSlot_ = nullptr;

    QList<OwnerCard*> cards_;
    QWidget* details_ = nullptr;
};
