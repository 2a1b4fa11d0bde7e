#pragma once

// The record pages of the store: the catalogue with its stock, the member follow-ups and the
// order records.

#include "presentation/management/views/catalog_page.h"
#include "presentation/management/views/follow_ups_page.h"
#include "presentation/management/views/orders_page.h"
