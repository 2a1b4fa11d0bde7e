#pragma once

#include "vellum/vellum_export.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

// The value a method call carries across a channel: null, bool, 32- or 64-bit integer, double,
// UTF-8 text (bytes passed on unchanged), list, or map with text keys. Values are read
// strictly: a number is never a text, an int32 is never an int64, and a missing map key reads
// as absent, not as null.
class VELLUM_EXPORT MethodValue {
public:
    using List = std::vector<MethodValue>;
    using Map = std::map<std::string, MethodValue>;

    MethodValue() = default;
    MethodValue(bool value) : value_(value) {}
    MethodValue(std::int32_t value) : value_(value) {}
    MethodValue(std::int64_t value) : value_(value) {}
    MethodValue(double value) : value_(value) {}
    MethodValue(std::string value) : value_(std::move(value)) {}
    MethodValue(const char* value) : value_(std::string(value)) {}
    MethodValue(List value) : value_(std::move(value)) {}
    MethodValue(Map value) : value_(std::move(value)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }

    // The value when it holds exactly that type, else null.
    template <typename T>
    const T* get() const {
        return std::get_if<T>(&value_);
    }
    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(value_);
    }

    // A map's entry by key; null when this is not a map or the key is absent.
    const MethodValue* find(const std::string& key) const;

    bool operator==(const MethodValue& other) const = default;

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, List, Map> value_;
};
