#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class MemberProfileViewModel;
class QVBoxLayout;

// The member's profile in the counter sale's sheet: the member record and, when the operator
// may read trade orders, the consumption profile of the member's recent completed pick-up orders
// at this store. The panel owns its view model: it starts the one load when first shown and
// disposes the view model when it goes away (the sheet closed).
class MemberProfilePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFactsBesideFrom = 280;
    static constexpr int kTilesPairedFrom = 300;

    explicit MemberProfilePanel(MemberProfileViewModel* viewModel, QWidget* parent = nullptr);
    ~MemberProfilePanel() override;

    MemberProfileViewModel* viewModel() const;
    static bool factsBeside(int width) { return width >= kFactsBesideFrom; }
    static bool tilesPaired(int width) { return width >= kTilesPairedFrom; }
    // "2026-11-21 14:05" from the China-time fields of `time`.
    static QString dateText(const QDateTime& time);

    // Every text shown, in order (tests).
    QStringList texts() const;
    bool showsProgress() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void relayoutSizes();

    QPointer<MemberProfileViewModel> viewModel_;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
    bool loaded_ = false;
    int lastWidth_ = -1;
};
