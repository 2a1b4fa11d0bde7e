/*
 * Finds map entries in place: the returned pointer lasts only as long as the entry.
 */
#include "vellum/method_value.h"

const MethodValue* MethodValue::find(const std::string& key) const {
    const auto* map = get<Map>();
    if (map == nullptr) {
        return nullptr;
    }
    const auto found = map->find(key);
    return found == map->end() ? nullptr : &found->second;
}
