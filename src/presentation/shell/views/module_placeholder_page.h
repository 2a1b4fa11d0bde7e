#pragma once

#include "presentation/shared/module_key.h"

#include <QString>
#include <QWidget>

// The page of a module whose own page this build does not carry yet: the module's title and a
// plain line saying that the page comes in a later version. It is not the unavailable state: that
// one tells the reason the store snapshot records.
class ModulePlaceholderPage : public QWidget {
    Q_OBJECT
public:
    static const QString kText;

    explicit ModulePlaceholderPage(ModuleKey module, QWidget* parent = nullptr);
    ModuleKey module() const { return module_; }

private:
    ModuleKey module_;
};
