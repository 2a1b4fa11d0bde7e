#pragma once

#include "core/foundation/clock.h"
#include "domain/entities/module_key.h"
#include "presentation/shell/views/store_shell_inputs.h"

#include <memory>

class QWidget;

// The store pages of the shell: the page of a module that none of the shell's earlier rules
// claims, over the store view model and what else the page takes of the shell's inputs:
// reports (the figures) and shift (the figures with the handover), settings (the back-end
// address, sign-out and the printer view models), team, boarding, follow-ups, the catalogue, the
// experience cashier, the customers and the order records (in the orders workspace beside mall
// pick-up and the platform orders, where the store has them).
// Null for a module whose store page this build does not carry.
QWidget* buildStorePage(ModuleKey module, const StoreShellInputs& inputs, std::shared_ptr<Clock> clock);
