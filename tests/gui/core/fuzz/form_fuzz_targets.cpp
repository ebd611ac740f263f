// form_fuzz_targets.cpp - the fuzz targets of the form readers. Each entry
// point must fail cleanly (a result or an exception of the framework), never
// crash, overrun or allocate without bound.

#include "tests/gui/core/fuzz/form_fuzz_targets.h"

#include "framework/form_text.h"
#include "tests/gui/core/test_classes.h"

static std::unique_ptr<TMemoryStream> Input(const std::uint8_t* AData, std::size_t ASize)
{
    auto s = std::make_unique<TMemoryStream>();
    if (ASize) s->WriteBuffer(AData, static_cast<std::int64_t>(ASize));
    s->SetPosition(0);
    return s;
}

void FuzzBinaryForm(const std::uint8_t* AData, std::size_t ASize)
{
    EnsureTestClasses();
    delete CreateObjectFromBinStream(nullptr, *Input(AData, ASize));
    {
        TTestShape owner(nullptr);
        CreateObjectFromBinStream(&owner, *Input(AData, ASize));
    }
    try {
        TMemoryStream text;
        ObjectBinaryToText(*Input(AData, ASize), text);
        // Whatever converts to text must convert back.
        text.SetPosition(0);
        TMemoryStream binary;
        ObjectTextToBinary(text, binary);
    } catch (const EReadError&) {
    }
}

void FuzzTextForm(const std::uint8_t* AData, std::size_t ASize)
{
    EnsureTestClasses();
    delete CreateObjectFromStream(nullptr, *Input(AData, ASize));
    {
        TTestShape owner(nullptr);
        CreateObjectFromStream(&owner, *Input(AData, ASize));
        LoadObjectFromStream(&owner, *Input(AData, ASize));
    }
    try {
        TMemoryStream binary;
        ObjectTextToBinary(*Input(AData, ASize), binary);
    } catch (const EReadError&) {
    }
}
