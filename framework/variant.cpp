// variant.cpp - the text form of a Variant.

#include "framework/variant.h"

// Gives the text of the held value: std::visit picks the overload for the stored alternative, so
// the integer 5 becomes "5" and an empty Variant an empty text.
WideString Variant::ToString() const
{
    struct {
        WideString operator()(std::monostate) const { return {}; }
        WideString operator()(bool A) const { return A ? u"True" : u"False"; }
        WideString operator()(std::int64_t A) const { return IntToStr(A); }
        WideString operator()(double A) const { return FloatToStr(A); }
        WideString operator()(const WideString& A) const { return A; }
    } visitor;
    return std::visit(visitor, FValue);
}
