// zf_scene_translate.cpp - the language list, the collected texts and the
// lookup in both directions.

#include "gui/core/zf_scene_translate.h"

#include "framework/paths.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_internal.h"
#include "gui/core/zf_scene_object.h"

#include <memory>

// The unit's lists live until they are dropped, or until the program ends.
static std::unique_ptr<TzfWideStringList> gCollected;
static std::unique_ptr<TzfWideStringList> gLang;
static bool gResetting = false;

static std::unique_ptr<TzfWideStringList> NewSortedList()
{
    auto list = std::make_unique<TzfWideStringList>();
    list->SetSorted(true);
    list->SetCaseSensitive(true);
    return list;
}

void CollectLangStart()
{
    ResetLang();
    if (!gCollected) gCollected = NewSortedList();
}

void CollectLangFinish() { gCollected.reset(); }

void FreeLangLists()
{
    gCollected.reset();
    gLang.reset();
}

TzfWideStringList* CollectLangStrings() { return gCollected.get(); }

const TzfWideStringList* LangStrings() { return gLang.get(); }

void LoadLangFromFile(WideStringView AFileName)
{
    if (!FileExists(AFileName)) return;
    ResetLang();
    auto list = NewSortedList();
    list->LoadFromFile(AFileName);
    gLang = std::move(list);
    UpdateLang();
}

void LoadLangFromStrings(const TzfWideStrings* AStrings)
{
    if (!AStrings) return;
    // Copied first: AStrings may be the language list that ResetLang frees.
    auto list = NewSortedList();
    list->Assign(*AStrings);
    ResetLang();
    gLang = std::move(list);
    UpdateLang();
}

void ResetLang()
{
    if (!gLang) return;
    struct TEndReset {
        ~TEndReset()
        {
            gResetting = false;
            gLang.reset();
        }
    } endReset;
    gResetting = true;
    UpdateLang();
}

void UpdateLang()
{
    // By index on the live list: a scene that goes away meanwhile is not
    // reached through a stale copy.
    const auto& scenes = SceneList();
    for (size_t i = 0; i < scenes.size(); ++i) scenes[i]->UpdateResource();
}

WideString Translate(const WideString& AText)
{
    if (AText.empty()) return {};
    if (gCollected) gCollected->Add(AText);
    if (!gLang) return AText;
    WideString result;
    if (gResetting) {
        const int i = gLang->IndexOfValue(AText);
        if (i >= 0) result = gLang->GetName(i);
    } else {
        result = gLang->GetValue(AText);
    }
    return result.empty() ? AText : result;
}
