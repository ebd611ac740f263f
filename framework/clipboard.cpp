// clipboard.cpp - the clipboard switch and the clipboard in memory.

#include "framework/clipboard.h"

#include "framework/graphics.h"
#include "framework/services_internal.h"

// Callers reach a clipboard through one static pointer, where null stands for the platform's
// clipboard. The in-memory clipboard swaps itself into that pointer on construction and puts the
// previous one back on destruction, so nested instances must be destroyed in reverse order. Both
// of its setters first pass a gate that counts the call and can throw before any content changes.
static IClipboard*& InstalledClipboard()
{
    static IClipboard* clipboard = nullptr;
    return clipboard;
}

IClipboard& Clipboard()
{
    IClipboard* c = InstalledClipboard();
    return c ? *c : PlatformClipboard();
}

IClipboard* SetClipboard(IClipboard* AClipboard)
{
    IClipboard* previous = InstalledClipboard();
    InstalledClipboard() = AClipboard;
    return previous;
}

TMemoryClipboard::TMemoryClipboard() : FPrevious(SetClipboard(this)) {}

TMemoryClipboard::~TMemoryClipboard()
{
    SetClipboard(FPrevious);
    delete FBitmap;
}

void TMemoryClipboard::Failing()
{
    // Counted before the throw, so a failed attempt counts too.
    ++SetCount;
    if (FailNextSet) {
        FailNextSet = false;
        throw EClipboardException(u"Cannot open clipboard");
    }
}

void TMemoryClipboard::SetText(const WideString& AText)
{
    Failing();
    delete FBitmap;
    FBitmap = nullptr;
    FText = AText;
    FHasText = true;
}

bool TMemoryClipboard::HasBitmap() { return FBitmap != nullptr; }

bool TMemoryClipboard::GetBitmap(TBitmap& ABitmap)
{
    if (!FBitmap) return false;
    ABitmap.Assign(FBitmap);
    return true;
}

void TMemoryClipboard::SetBitmap(const TBitmap& ABitmap)
{
    Failing();
    auto* copy = new TBitmap;
    copy->Assign(const_cast<TBitmap*>(&ABitmap)); // Assign reads its source only
    copy->SetPixelFormat(TPixelFormat::pf32bit);
    delete FBitmap;
    FBitmap = copy;
    FHasText = false;
    FText.clear();
}
