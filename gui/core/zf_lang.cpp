// zf_lang.cpp - the translation component, its table format and the choice
// of language.
//
// [SECTION] The table format
// [SECTION] The choice of language
// [SECTION] Registration

#include "gui/core/zf_lang.h"

#include "framework/filer.h"
#include "framework/paths.h"
#include "gui/core/zf_scene_translate.h"
#include "gui/core/zf_utils.h"

#include <cstring>
#include <optional>

// AddLang and ReadResources both build their tables here, so each language's list is sorted and
// case-sensitive whichever way it came in. The caller takes ownership and then releases the table
// into FLanguages.
static std::unique_ptr<TzfWideStringList> NewTable()
{
    auto table = std::make_unique<TzfWideStringList>();
    table->SetSorted(true);
    table->SetCaseSensitive(true);
    return table;
}

TzfLang::TzfLang(TComponent* AOwner)
    : TComponent(AOwner)
    , FLanguages(std::make_unique<TzfWideStringList>())
    , FSourceTexts(std::make_unique<TzfWideStringList>())
{
}

// FLanguages holds the tables as plain object pointers that were released into it, so they are
// deleted here, while the list still exists to reach them.
TzfLang::~TzfLang()
{
    for (int i = 0; i < FLanguages->Count(); ++i) delete FLanguages->GetObject(i);
}

void TzfLang::AddLang(const WideString& AName)
{
    // A name that is already present keeps its table and the translations in it.
    if (FLanguages->IndexOf(AName) >= 0) return;
    FLanguages->AddObject(AName, NewTable().release());
}

// Gives null for an unknown language. The table still belongs to this component, so callers must
// not delete it.
TzfWideStringList* TzfLang::GetLangStr(const WideString& AName) const
{
    const int i = FLanguages->IndexOf(AName);
    return i < 0 ? nullptr : static_cast<TzfWideStringList*>(FLanguages->GetObject(i));
}

void TzfLang::SetLang(const WideString& AValue)
{
    FLang = AValue;
    // While the component is being loaded only the name is kept, since the tables may not have
    // been read yet; Loaded applies it afterwards.
    if (HasState(csLoading)) return;
    if (FLang == u"en") ResetLang();
    else LoadLangFromStrings(GetLangStr(FLang));
}

// ---------------------------------------------------------------- [SECTION] The table format

// One text block, or nothing when its count is negative or runs past the
// end of the data: the count is checked before anything is sized by it.
static std::optional<WideString> ReadTextBlock(TStream& AStream)
{
    std::int32_t count = 0;
    if (AStream.Remaining() < 4) return std::nullopt;
    AStream.ReadBuffer(&count, 4);
    // The product is taken in 64 bits because a 32-bit one could overflow: a count of 2000000000
    // means 4000000000 bytes, which is then compared correctly with what remains.
    if (count < 0 || std::int64_t(count) * 2 > AStream.Remaining()) return std::nullopt;
    const std::vector<std::uint8_t> bytes = AStream.ReadBytes(std::int64_t(count) * 2);
    WideString text(static_cast<size_t>(count), u'\0');
    // Characters are stored low byte first, so the bytes 0x41 0x04 become 0x0441 on any machine.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<WideChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

// The count is in 16-bit characters, not bytes: "abc" is written as 3 followed by six bytes, and
// an empty text as a lone zero count. ReadTextBlock relies on the same layout.
static void WriteTextBlock(TStream& AStream, const WideString& AText)
{
    const auto count = static_cast<std::int32_t>(AText.size());
    AStream.WriteBuffer(&count, 4);
    std::vector<std::uint8_t> bytes(AText.size() * 2);
    for (size_t i = 0; i < AText.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(AText[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(AText[i] >> 8);
    }
    if (!bytes.empty()) AStream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Expects the source texts, a language count, then a name and a text block for each language. Data
// that ends early stops the reading without an error, and the languages completed before that
// point stay.
void TzfLang::ReadResources(TStream& AStream)
{
    const std::optional<WideString> sources = ReadTextBlock(AStream);
    if (!sources) return;
    FSourceTexts->SetTextStr(*sources);
    std::int32_t count = 0;
    if (AStream.Remaining() < 4) return;
    AStream.ReadBuffer(&count, 4);
    // A huge count ends with the data: each language needs two counts.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::optional<WideString> name = ReadTextBlock(AStream);
        if (!name) return;
        const std::optional<WideString> lines = ReadTextBlock(AStream);
        if (!lines) return;
        auto table = NewTable();
        table->SetTextStr(*lines);
        FLanguages->AddObject(*name, table.release());
    }
}

// The order of the blocks must match ReadResources, as nothing in the data labels them.
void TzfLang::WriteResources(TStream& AStream)
{
    WriteTextBlock(AStream, FSourceTexts->Text());
    const std::int32_t count = FLanguages->Count();
    AStream.WriteBuffer(&count, 4);
    for (int i = 0; i < count; ++i) {
        WriteTextBlock(AStream, FLanguages->Get(i));
        WriteTextBlock(AStream, static_cast<TzfWideStringList*>(FLanguages->GetObject(i))->Text());
    }
}

void TzfLang::LoadFromFile(const WideString& AFileName)
{
    // A missing file is not an error and leaves the tables as they were.
    if (!FileExists(AFileName)) return;
    TFileStream file(AFileName, TFileMode::fmOpenRead);
    ReadResources(file);
}

void TzfLang::SaveToFile(const WideString& AFileName)
{
    TFileStream file(AFileName, TFileMode::fmCreate);
    WriteResources(file);
}

void TzfLang::DefineProperties(TFiler& AFiler)
{
    TComponent::DefineProperties(AFiler);
    // The last argument lets the tables be written only when storing in the form is on and there
    // is at least one language.
    AFiler.DefineBinaryProperty(
        u"ResourcesBin", [this](TStream& S) { ReadResources(S); }, [this](TStream& S) { WriteResources(S); },
        FStoreInForm && FLanguages->Count() > 0);
}

// ---------------------------------------------------------------- [SECTION] The choice of language

WideString zfUserLangName() { return LowerCase(UserLanguageAbbrev().substr(0, 2)); }

// The order matters: the file is read first so that its languages can be found, then automatic
// selection replaces any stored language, and only then is the table looked up and applied.
void TzfLang::Loaded()
{
    TComponent::Loaded();
    if (!FFileName.empty()) LoadFromFile(ExeFileName() + FFileName);
    if (FAutoSelect) FLang = zfUserLangName();
    if (!FLang.empty()) LoadLangFromStrings(GetLangStr(FLang));
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfLang(TClassRegistry& ARegistry)
{
    auto c = ARegistry.AddClass<TzfLang, TComponent>(u"TzfLang", u"Objects");
    // Registered with its setter, so a value read from a form passes through SetLang and its
    // loading check.
    c.Property(u"Lang", &TzfLang::Lang, &TzfLang::SetLang);
    c.Property(u"AutoSelect", &TzfLang::AutoSelect, &TzfLang::SetAutoSelect).Default(true);
    c.Property(u"FileName", &TzfLang::FileName, &TzfLang::SetFileName);
    c.Property(u"StoreInForm", &TzfLang::StoreInForm, &TzfLang::SetStoreInForm).Default(true);
}
