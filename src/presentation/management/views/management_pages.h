#pragma once

// The record pages of the store: the catalogue with its stock and the member follow-ups.

#include "presentation/management/views/catalog_page.h"
#include "presentation/management/views/follow_ups_page.h"
