/*
 * Converts between a ModuleKey and its text through one table indexed by the enumeration value, so
 * kNames must keep the enumeration's order; moduleKeyNamed searches the same table, comparing
 * case-sensitively.
 */
#include "domain/entities/module_key.h"

#include <cstddef>

namespace {

// Indexed by the enumeration value.
constexpr std::array<QStringView, 14> kNames{
    u"reception", u"cashier", u"appointments", u"customers", u"pharmacy", u"boarding", u"catalog",
    u"warehouse", u"orders",  u"followups",    u"team",      u"shift",    u"reports",  u"settings",
};

} // namespace

QString name(ModuleKey key) { return kNames.at(static_cast<std::size_t>(key)).toString(); }

std::optional<ModuleKey> moduleKeyNamed(QStringView name) {
    for (ModuleKey key : kModuleKeys) {
        if (kNames.at(static_cast<std::size_t>(key)) == name) {
            return key;
        }
    }
    return std::nullopt;
}
