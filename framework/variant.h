// variant.h - a small variant for data binding: nothing, a boolean, an
// integer, a float or a text, with a text form of each.
#pragma once

#include "framework/text.h"

#include <cstdint>
#include <variant>

class Variant {
public:
    Variant() = default;
    Variant(bool AValue) : FValue(AValue) {}
    Variant(int AValue) : FValue(static_cast<std::int64_t>(AValue)) {}
    Variant(std::int64_t AValue) : FValue(AValue) {}
    Variant(double AValue) : FValue(AValue) {}
    Variant(WideString AValue) : FValue(std::move(AValue)) {}
    Variant(const char16_t* AValue) : FValue(WideString(AValue)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(FValue); }
    // "" for nothing, "True"/"False", decimal numbers, the text itself.
    WideString ToString() const;

    friend bool operator==(const Variant& A, const Variant& B) { return A.FValue == B.FValue; }

private:
    std::variant<std::monostate, bool, std::int64_t, double, WideString> FValue;
};

inline WideString VarToStr(const Variant& AValue) { return AValue.ToString(); }
