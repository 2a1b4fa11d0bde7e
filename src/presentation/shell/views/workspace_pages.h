#pragma once

#include "presentation/shared/module_key.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class OpeningFocus;

namespace detail {

// The pages of the store shell. Each module's page sits in its module's own focus scope (a host
// widget made on first use); the pages built are those of the kept modules and the current one.
// A kept page keeps its widgets, and so its scroll offsets and field texts, while the user is
// elsewhere; a page that is not kept is built afresh each time its module becomes current, and
// dropped when it stops being current. A built page whose identity changes (another kind of page,
// another view model, another reason) is rebuilt in place.
//
// Only the current page is shown; the others are hidden and take neither input nor focus. The
// overlay, when there is one, covers the whole page area on the page background, and the page
// under it cannot take the focus. When the current module changes, the new module's scope takes
// the focus back on the next pass of the event loop, and only while `mayFocus` holds: its last
// focused widget, else the page's first field or list (openingStop), else the module's stand-in
// (its entry in the rail, from where Tab enters the page) until such a field or list shows, else
// the scope itself. The focus shows its ring at once, as after a Tab.
class WorkspacePages : public QWidget {
    Q_OBJECT
public:
    // What makes a page the same page: its kind, the view model it is bound to, and a detail
    // (the unavailable reason).
    struct PageIdentity {
        int kind = -1;
        const void* binding = nullptr;
        QString detail;
        bool operator==(const PageIdentity&) const = default;
    };

    using IdentityOf = std::function<PageIdentity(ModuleKey)>;
    using PageBuilder = std::function<QWidget*(ModuleKey)>;
    using KeepRule = std::function<bool(ModuleKey)>;
    // What holds the focus while a module's page has no field or list to take it; null: none.
    using StandInOf = std::function<QWidget*(ModuleKey)>;

    WorkspacePages(IdentityOf identityOf, PageBuilder pageBuilder, KeepRule keepAlive, std::function<bool()> mayFocus,
                   StandInOf standInOf = {}, QWidget* parent = nullptr);
    ~WorkspacePages() override;

    // Makes `module` current: keeps it when the rule allows, builds and rebuilds what must be,
    // drops the page left that is not kept, and shows the current page.
    void update(ModuleKey module);
    // The overlay over the pages (the workspace takes it; the previous one is deleted); null: none.
    void setOverlay(QWidget* overlay);
    QWidget* overlay() const { return overlay_.data(); }

    ModuleKey module() const { return module_; }
    // The built page of a module, or null.
    QWidget* page(ModuleKey module) const;
    QWidget* currentPage() const { return page(module_); }
    // The focus scope of a module, or null before its first use.
    QWidget* scope(ModuleKey module) const;
    // The modules whose pages are built, in enumeration order.
    QList<ModuleKey> builtModules() const;
    // The modules kept once visited, in enumeration order.
    QList<ModuleKey> keptModules() const;

    // The current scope takes the focus now (its last focused widget, else the page's first
    // field or list, else the stand-in), with its ring showing.
    void focusCurrent();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The application's focus changes reach the pages only while they are whole: ~QWidget clears
    // the focus after this class is gone, so the connection ends first.
    QMetaObject::Connection focusWatch_;
    struct Slot {
        QPointer<QWidget> scope;
        QPointer<QWidget> page;
        PageIdentity identity;
        QPointer<QWidget> lastFocus;
        bool kept = false;
    };

    Slot& slot(ModuleKey module) { return slots_[std::size_t(module)]; }
    const Slot& slot(ModuleKey module) const { return slots_[std::size_t(module)]; }
    QWidget* ensureScope(ModuleKey module);
    void build(ModuleKey module, const PageIdentity& identity);
    void drop(ModuleKey module);
    // Deletes the slot's page (later), after closing its sheets.
    void discardPage(Slot& entry);
    void applyVisibility();
    // Notes the page's focus; a control that the focus reaches from outside its scroll area is
    // brought into view.
    void noteFocus(QWidget* old, QWidget* now);
    void revealEntered(QWidget* scope, QWidget* old, QWidget* now);
    static constexpr int kRevealMargin = 8;

    IdentityOf identityOf_;
    PageBuilder pageBuilder_;
    KeepRule keepAlive_;
    std::function<bool()> mayFocus_;
    StandInOf standInOf_;
    OpeningFocus* opening_;
    std::array<Slot, 14> slots_;
    ModuleKey module_ = ModuleKey::cashier;
    bool started_ = false;
    QPointer<QWidget> overlay_;
};

} // namespace detail
