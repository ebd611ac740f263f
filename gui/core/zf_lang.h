// zf_lang.h - the translation component: source texts and one table per
// language ("source=translation" lines, sorted and case-sensitive), kept in
// the form as "ResourcesBin" or in a table file of the same format. Choosing
// a language hands its table to the library's translation
// (zf_scene_translate.h), and every scene shows its texts anew.
//
// The table format, little-endian, without a header: a text block of the
// source texts (a signed 32-bit count of UTF-16 units, then the units; lines
// separated by CR LF), a signed 32-bit language count, then per language a
// text block with its name and one with its table.
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/streams.h"
#include "gui/core/zf_classes.h"

#include <memory>

class TzfLang : public TComponent {
public:
    // AutoSelect and StoreInForm on, no languages.
    explicit TzfLang(TComponent* AOwner);
    // Frees every table, then the lists.
    ~TzfLang() override;

    // Published: the chosen language's name. Stored as given, also when it
    // is the current one; unless loading, "en" drops the translation and any
    // other name hands its table over (a name without a table changes
    // nothing).
    const WideString& Lang() const { return FLang; }
    void SetLang(const WideString& AValue);
    // Published: take the user's language once loaded.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool AValue) { FAutoSelect = AValue; }
    // Published: a table file read once loaded, named by the program's file
    // name followed by this text, in the current folder.
    const WideString& FileName() const { return FFileName; }
    void SetFileName(const WideString& AValue) { FFileName = AValue; }
    // Published: whether the form holds the tables ("ResourcesBin").
    bool StoreInForm() const { return FStoreInForm; }
    void SetStoreInForm(bool AValue) { FStoreInForm = AValue; }

    // The language names, each with its table as the entry's object (owned
    // by the component).
    TzfWideStringList* Languages() const { return FLanguages.get(); }
    TzfWideStringList* SourceTexts() const { return FSourceTexts.get(); }

    // Appends a language with an empty table unless one of that name exists.
    void AddLang(const WideString& AName);
    // The table of the first language of that name (case ignored); nullptr
    // when there is none.
    TzfWideStringList* GetLangStr(const WideString& AName) const;

    // Reading replaces the source texts and appends the languages read (a
    // language read twice is there twice; the first is found by name). The
    // counts and lengths are checked against the data: the reader keeps
    // what it read whole and stops at the first block that is negative or
    // runs past the end.
    void ReadResources(TStream& AStream);
    void WriteResources(TStream& AStream);
    // A missing file changes nothing.
    void LoadFromFile(const WideString& AFileName);
    void SaveToFile(const WideString& AFileName);

    void DefineProperties(TFiler& AFiler) override;
    // Reads the table file, takes the user's language when AutoSelect is
    // on, then hands the chosen language's table over.
    void Loaded() override;

private:
    std::unique_ptr<TzfWideStringList> FLanguages;
    std::unique_ptr<TzfWideStringList> FSourceTexts;
    WideString FLang;
    WideString FFileName;
    bool FAutoSelect = true;
    bool FStoreInForm = true;
};

// The user's language as a table name: the first two letters, in lower
// case, of the abbreviated name of the user's default locale ("de" for
// "DEU").
WideString zfUserLangName();

void RegisterZfLang(TClassRegistry& ARegistry);
