// resource_stream.h - read-only streams over a module's resources (Windows).
#pragma once

#include "framework/streams.h"

#include <cstdint>

// A resource name or type: a text, or a number (as MAKEINTRESOURCE makes).
struct TResId {
    TResId(const char16_t* AName) : Name(AName) {}
    TResId(WideString AName) : Name(std::move(AName)) {}
    TResId(std::uint16_t AId) : Id(AId) {}

    WideString Name;
    std::uint16_t Id = 0; // used when Name is empty
};

constexpr std::uint16_t kRtRcData = 10; // RT_RCDATA

// AInstance is a module handle (HMODULE); nullptr means the running program.
// Resource names are case-insensitive, as the platform treats them.
class TResourceStream : public TCustomMemoryStream {
public:
    // Throws EResNotFound when the module has no such resource.
    TResourceStream(void* AInstance, const TResId& AName, const TResId& AType);

    // True when the module holds the resource; never throws.
    static bool Exists(void* AInstance, const TResId& AName, const TResId& AType);
};
