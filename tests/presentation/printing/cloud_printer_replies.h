/*
 * Builds the printer and template JSON that tests script into the fake back end. A printer record
 * takes the fields that tests vary as arguments and fixes the rest. Its template ids cover three
 * states against the template list: "T-C58" is in it, "T-GONE" is not, and the cancel id is null.
 */
#pragma once

// The cloud printers of a store as the fake back end reports them, and the paths that bind,
// configure and query them.

#include "presentation/printing/receipt_print_fixture.h"

namespace receipt_print_testing {

inline const QString kBind = path(BackendPath::kOnlineDeviceBind);
inline const QString kSettings = path(BackendPath::kOnlineDeviceSettings);
inline const QString kStatus = path(BackendPath::kOnlineDeviceStatus);

inline Json cloudPrinter(const char* id, const char* name, const char* status, const char* provider, int width, int copies) {
    // The SN is derived from the id, so "P-1" gives "00918P-1" and printers with different ids
    // differ in SN as well.
    return Json{{"id", id},
                {"storeId", kStoreId.toStdString()},
                {"sn", std::string("00918") + id},
                {"name", name},
                {"status", status},
                {"provider", provider},
                {"enabled", true},
                {"autoNew", true},
                {"autoCancel", false},
                {"allowBasicLayout", false},
                {"autoCashier", true},
                {"copies", copies},
                {"paperWidth", width},
                {"version", 3},
                {"cashierTemplateId", "T-C58"},
                {"newTemplateId", "T-GONE"},
                {"cancelTemplateId", nullptr}};
}

inline Json cloudTemplates() {
    return Json::array({printTemplate("T-C58", "收银小票 58", "CASHIER", 58), printTemplate("T-C80", "收银小票 80", "CASHIER", 80),
                        printTemplate("T-N80", "平台新单 80", "NEW", 80)});
}

} // namespace receipt_print_testing
