// zf_design_recording.cpp - the recording designer; see zf_design_recording.h.

#include "gui/design/zf_design_recording.h"

#include "framework/class_registry.h"
#include "framework/text.h"

#include <algorithm>

namespace {

// Null gives "(none)" and an unnamed object its class name, so a log line has text in the object's
// place either way.
std::string NameOf(TComponent* AObject)
{
    if (!AObject) return "(none)";
    return WideToUtf8(AObject->Name().empty() ? AObject->ClassName() : AObject->Name());
}

} // namespace

// FPrevious takes the old hook in the initializer list, before the body overwrites zfDesigner; the
// destructor relies on that order.
TzfRecordingDesigner::TzfRecordingDesigner(TComponent* ARoot) : FPrevious(zfDesigner), FRoot(ARoot)
{
    zfDesigner = this;
}

TzfRecordingDesigner::~TzfRecordingDesigner()
{
    // A hook installed after this one stays in force, so nested recorders must be destroyed in
    // reverse order of creation.
    if (zfDesigner == this) zfDesigner = FPrevious;
}

void TzfRecordingDesigner::Record(const std::string& ALine) { FLog.push_back(ALine); }

WideString TzfRecordingDesigner::UniqueName(TComponent* ADesigner, WideStringView ABaseName)
{
    WideString base(ABaseName);
    // The size test keeps a lone "T" from becoming an empty base: it gives "T1".
    if (base.size() > 1 && base[0] == u'T') base.erase(0, 1);
    for (int n = 1;; ++n) {
        const WideString name = base + IntToStr(n);
        // Upper-case keys make the check ignore case, as SameText does. Keys are not removed, even
        // by ClearLog, so a number is not handed out twice.
        const WideString key = UpperCase(name);
        if (FGivenNames.count(key)) continue;
        if (ADesigner && (SameText(ADesigner->Name(), name) || ADesigner->FindComponent(name))) continue;
        FGivenNames.insert(key);
        Record("UniqueName " + WideToUtf8(ABaseName) + " " + WideToUtf8(name));
        return name;
    }
}

bool TzfRecordingDesigner::IsSelected(TComponent*, TzfObject* AObject)
{
    return AObject && std::find(FSelection.begin(), FSelection.end(), AObject) != FSelection.end();
}

void TzfRecordingDesigner::SelectObject(TComponent*, TzfObject* AObject, TzfObject* const* AObjects, int ACount)
{
    FSelection.clear();
    if (AObject) FSelection.push_back(AObject);
    // Nulls and repeats of AObject are skipped, but the log shows the raw ACount: A with {A, B}
    // selects two objects and logs "+2".
    for (int i = 0; AObjects && i < ACount; ++i)
        if (AObjects[i] && AObjects[i] != AObject) FSelection.push_back(AObjects[i]);
    std::string line = "SelectObject " + NameOf(AObject);
    if (ACount > 0) line += " +" + std::to_string(ACount);
    Record(line);
}

void TzfRecordingDesigner::Modified(TComponent* ADesigner)
{
    // ClearLog leaves this count running.
    ++FModifiedCount;
    Record("Modified " + NameOf(ADesigner));
}

void TzfRecordingDesigner::EditStyle(TzfResources*, WideStringView AStyleName)
{
    Record("EditStyle " + WideToUtf8(AStyleName));
}

void TzfRecordingDesigner::AddObject(TzfObject* AObject) { Record("AddObject " + NameOf(AObject)); }

void TzfRecordingDesigner::DeleteObject(TzfObject* AObject) { Record("DeleteObject " + NameOf(AObject)); }

TMethod TzfRecordingDesigner::AddMethod(WideStringView AName)
{
    // Logged before the lookup, so a request that finds no method still shows in the log.
    Record("AddMethod " + WideToUtf8(AName));
    if (!FRoot || !FRoot->ClassInfo()) return {};
    const TMethodInfo* method = FRoot->ClassInfo()->FindMethod(AName);
    if (!method) return {};
    return TMethod{FRoot, method};
}

WideString TzfRecordingDesigner::GetMethodName(const TMethod& AMethod)
{
    // Reverses AddMethod: its empty handler has no Code and gives an empty name.
    return AMethod.Code ? AMethod.Code->Name : WideString();
}
