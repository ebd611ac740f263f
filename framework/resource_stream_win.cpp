/*
 * Finds a resource in a loaded module and offers its bytes as a read-only memory stream, without
 * copying them. The existence test and the constructor resolve module, name and type through the
 * same helpers, so both look for the same resource.
 */
#include "framework/resource_stream.h"

#include "framework/exceptions.h"
#include "framework/win.h"

static const wchar_t* ResPtr(const TResId& AId)
{
    return AId.Name.empty() ? MAKEINTRESOURCEW(AId.Id) : WinStr(AId.Name);
}

static HMODULE ModuleOf(void* AInstance)
{
    return AInstance ? static_cast<HMODULE>(AInstance) : GetModuleHandleW(nullptr);
}

bool TResourceStream::Exists(void* AInstance, const TResId& AName, const TResId& AType)
{
    return FindResourceW(ModuleOf(AInstance), ResPtr(AName), ResPtr(AType)) != nullptr;
}

TResourceStream::TResourceStream(void* AInstance, const TResId& AName, const TResId& AType)
{
    const HMODULE module = ModuleOf(AInstance);
    HRSRC info = FindResourceW(module, ResPtr(AName), ResPtr(AType));
    if (!info) {
        // A resource known by number is shown with a "#" in the message, so 5 appears as "#5".
        const WideString name = AName.Name.empty() ? u"#" + IntToStr(AName.Id) : AName.Name;
        throw EResNotFound(u"Resource " + name + u" not found");
    }
    HGLOBAL handle = LoadResource(module, info);
    // Locking yields the address of the bytes; there is no matching unlock to call.
    const void* data = handle ? LockResource(handle) : nullptr;
    if (!data) throw EResNotFound(u"Resource cannot be loaded");
    // Resources stay mapped as long as their module is loaded, and nothing
    // frees them: the stream only points at the bytes.
    SetPointer(data, SizeofResource(module, info));
}
