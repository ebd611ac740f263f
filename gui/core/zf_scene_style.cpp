// zf_scene_style.cpp - the default style, style sheets and the background
// control.
//
// [SECTION] The default style
// [SECTION] Style sheets
// [SECTION] Background
// [SECTION] Registration

#include "gui/core/zf_scene_style.h"

#include "framework/filer.h"
#include "framework/forms.h"
#include "framework/paths.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_utils.h"

#include <algorithm>

// ---------------------------------------------------------------- [SECTION] The default style

TzfObject* DefaultStyles = nullptr;

// Set once the default style was there but could not be read: every style
// lookup asks for the default style, and a damaged one is not read (and
// reported) again each time. A missing one costs only a look for it.
static bool DefaultStylesDamaged = false;

static TzfDefaultStyleSource& DefaultStyleSource()
{
    static TzfDefaultStyleSource source;
    return source;
}

void SetZfDefaultStyleSource(TzfDefaultStyleSource ASource)
{
    DefaultStyleSource() = std::move(ASource);
    DefaultStylesDamaged = false;
}

// A default style that is there but cannot be read leaves every control
// without its look: the developer is told, once, in the debug output and
// through the exception display when the program's loop runs. The first
// lookup may come from anywhere (a form being made, a test without any
// loop): a box shown right there could hold the program with nobody to
// close it.
static void ReportDefaultStyleFailure(const WideString& AReason)
{
    if (!Application) return;
    try {
        Application->ShowExceptionInLoop(EReadError(u"The default style cannot be read (" + AReason
                                                    + u"); controls are drawn without it."));
    } catch (...) {
        // The display failed: the lookup that got here still goes on.
    }
}

TzfObject* LoadDefaultStyles()
{
    if (DefaultStyles || DefaultStylesDamaged) return DefaultStyles;
    TMemoryStream data;
    WideString reason;
    try {
        const TzfDefaultStyleSource& source = DefaultStyleSource();
        if (!(source ? source(data) : zfReadDefaultStyleResource(data))) return nullptr;
        data.SetPosition(0);
        DefaultStyles = CreateObjectFromBinStream(nullptr, data, &reason);
        if (!DefaultStyles && reason.empty()) reason = u"it names no class of the library";
    } catch (const Exception& e) {
        reason = e.Message();
    } catch (...) {
        reason = u"it cannot be read";
    }
    if (!DefaultStyles) {
        DefaultStylesDamaged = true;
        ReportDefaultStyleFailure(reason);
    }
    return DefaultStyles;
}

void FreeDefaultStyles()
{
    TzfObject* root = DefaultStyles;
    DefaultStyles = nullptr;
    DefaultStylesDamaged = false;
    delete root;
}

// ---------------------------------------------------------------- [SECTION] Style sheets

// Parts a designer hid show again in a sheet that is read in.
static void ShowDesignHidden(TzfObject* ARoot)
{
    if (TzfVisualObject* visual = ARoot ? ARoot->GetVisual() : nullptr) visual->UpdateDesignHide(false);
}

TzfResources::TzfResources(TComponent* AOwner)
    : TComponent(AOwner), FResource(std::make_unique<TzfWideStringList>())
{
    FResource->OnChange = TNotifyEvent([this](TObject* S) { DoResourceChanged(S); });
}

TzfResources::~TzfResources()
{
    // The tree first: its objects are live and found by name until then.
    FStyleRoot.reset();
    FResource->OnChange = TNotifyEvent();
}

void TzfResources::SetStyleRoot(TzfObject* ARoot)
{
    FStyleRoot.reset(ARoot);
    ShowDesignHidden(ARoot);
}

void TzfResources::SetResource(TzfWideStrings* AValue)
{
    if (AValue) FResource->Assign(AValue);
}

void TzfResources::SetFileName(const WideString& AValue)
{
    if (AValue == FFileName) return;
    FFileName = AValue;
    if (!HasState(csLoading)) LoadFile();
}

void TzfResources::LoadFile()
{
    if (FFileName.empty()) return;
    const WideString besideProgram = ExePath() + FFileName;
    if (FileExists(besideProgram)) FResource->LoadFromFile(besideProgram);
    else if (FileExists(FFileName)) FResource->LoadFromFile(FFileName);
}

void TzfResources::Loaded()
{
    TComponent::Loaded();
    LoadFile();
}

void TzfResources::DefineProperties(TFiler& AFiler)
{
    TComponent::DefineProperties(AFiler);
    AFiler.DefineBinaryProperty(
        u"ResourcesBin", [this](TStream& S) { ReadResources(S); }, [this](TStream& S) { WriteResources(S); },
        FStyleRoot != nullptr);
}

void TzfResources::ReadResources(TStream& AStream)
{
    FStyleRoot.reset();
    TzfObject* root = CreateObjectFromBinStream(nullptr, AStream);
    if (!root) return;
    SetStyleRoot(root);
    UpdateScenes();
}

void TzfResources::WriteResources(TStream& AStream)
{
    if (FStyleRoot) FStyleRoot->SaveToBinStream(AStream);
}

void TzfResources::DoResourceChanged(TObject*)
{
    FStyleRoot.reset();
    TMemoryStream text;
    // The lines in UTF-8 behind its byte-order mark, so that names and
    // texts outside ASCII survive the parser.
    const std::string bytes = "\xEF\xBB\xBF" + WideToUtf8(FResource->Text());
    if (FResource->Count() > 0) {
        text.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        text.SetPosition(0);
        try {
            SetStyleRoot(CreateObjectFromStream(nullptr, text));
        } catch (const ENestingTooDeep&) {
            // Refused whole, and said: the scenes let go of the old styles.
            UpdateScenes();
            throw;
        }
    }
    UpdateScenes();
}

void TzfResources::FillStrings()
{
    if (!FStyleRoot) return;
    TMemoryStream text;
    FStyleRoot->SaveToStream(text);
    text.SetPosition(0);
    FResource->LoadFromStream(text);
}

void TzfResources::SaveToBinFile(const WideString& AFileName)
{
    TFileStream file(AFileName, TFileMode::fmCreate);
    if (FStyleRoot) FStyleRoot->SaveToBinStream(file);
}

void TzfResources::AddSceneUpdater(IzfScene* AScene)
{
    if (!AScene) return;
    if (std::find(FSceneUpdaters.begin(), FSceneUpdaters.end(), AScene) != FSceneUpdaters.end()) return;
    FSceneUpdaters.push_back(AScene);
}

void TzfResources::RemoveSceneUpdater(IzfScene* AScene)
{
    FSceneUpdaters.erase(std::remove(FSceneUpdaters.begin(), FSceneUpdaters.end(), AScene), FSceneUpdaters.end());
}

void TzfResources::UpdateScenes()
{
    // A copy: a scene may leave the sheet while it re-applies its styles.
    const std::vector<IzfScene*> scenes = FSceneUpdaters;
    for (IzfScene* scene : scenes) scene->UpdateResource();
}

// ---------------------------------------------------------------- [SECTION] Background

TzfBackground::TzfBackground(TComponent* AOwner)
    : TzfControl(AOwner), FFill(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushNone, 0xFFE0E0E0u))
{
    FFill->OnChanged = TNotifyEvent([this](TObject* S) { FillChanged(S); });
}

TzfBackground::~TzfBackground() { FFill->OnChanged = TNotifyEvent(); }

void TzfBackground::SetFill(TzfBrush* AValue) { FFill->Assign(AValue); }

void TzfBackground::FillChanged(TObject*) { Repaint(); }

void TzfBackground::Paint()
{
    if (FFill->Style() == TzfBrushStyle::zfBrushNone) return;
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    canvas->Fill()->Assign(FFill.get());
    canvas->FillRect(GetLocalRect(), 0, 0, AllCorners, GetAbsoluteOpacity(), TzfCornerType::zfCornerRound);
}

bool TzfBackground::HidesStyle()
{
    if (FFill->Style() != TzfBrushStyle::zfBrushNone) return true;
    if (Parent()) return false;
    IzfScene* scene = GetScene();
    return scene && scene->GetRoot() == this && scene->GetTransparency();
}

// The style object is passed by in the walk, not made invisible for it:
// the search for an object that hides a frame's rectangle asks the walk
// the same, and so never takes a style nobody draws as a cover.
bool TzfBackground::WalkPaintsChild(TzfVisualObject& AChild)
{
    return &AChild != StyleObject() || !HidesStyle();
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfSceneStyle(TClassRegistry& ARegistry)
{
    auto sheet = ARegistry.AddClass<TzfResources, TComponent>(u"TzfResources");
    sheet.SubObject(u"Resource", &TzfResources::Resource, &TzfResources::SetResource).NotStored();
    sheet.Property(u"FileName", &TzfResources::FileName, &TzfResources::SetFileName);

    auto background = ARegistry.AddClass<TzfBackground, TzfControl>(u"TzfBackground", u"Controls");
    background.SubObject(u"Fill", &TzfBackground::Fill, &TzfBackground::SetFill);
}
