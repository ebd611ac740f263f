// zf_scene_style.h - style sheets and the default style: where a styled
// control (TzfControl, zf_scene_visual.h) finds its look.
//
// A style sheet (TzfResources) is a component beside a scene holding one
// tree of style objects; the top-level ones carry style names in their
// ResourceName ("buttonstyle"). A scene whose Style is the sheet searches
// it first and is told when the sheet's content changes. The default style
// is the same kind of tree, read from the program's resource
// "DEFAULTZFSTYLE" the first time a lookup needs it.
//
// [SECTION] The default style
// [SECTION] Style sheets
// [SECTION] Background
// [SECTION] Registration
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/streams.h"
#include "gui/core/zf_classes.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_visual.h"

#include <functional>
#include <memory>
#include <vector>

// ---------------------------------------------------------------- [SECTION] The default style

// The root of the default style; nullptr until a lookup loads it, and when
// loading failed: a missing default style is looked for again at the next
// lookup; one that is there but cannot be read is reported once (the
// debug output, and the exception display of the application's loop, see
// TApplication::ShowExceptionInLoop) and not read again (until
// FreeDefaultStyles or another source).
extern TzfObject* DefaultStyles;

// Where the default style's binary form stream comes from: the source fills
// the stream and answers true, or answers false when there is none. The
// platform's source reads the program's own RCDATA resource
// "defaultzfstyle" (natively there is none); tests put their own in place,
// and an empty source restores the platform's.
using TzfDefaultStyleSource = std::function<bool(TMemoryStream&)>;
void SetZfDefaultStyleSource(TzfDefaultStyleSource ASource);
// Loads DefaultStyles when it is not loaded (nor found damaged); a missing
// or unreadable resource leaves it nullptr. The loaded root, or nullptr.
TzfObject* LoadDefaultStyles();
// Frees the default style (the library's shut-down, tests); the next lookup
// loads it again.
void FreeDefaultStyles();

// The platform's source (zf_scene_style_win.cpp, zf_scene_style_posix.cpp).
bool zfReadDefaultStyleResource(TMemoryStream& AStream);

// ---------------------------------------------------------------- [SECTION] Style sheets

class TzfResources : public TComponent {
public:
    explicit TzfResources(TComponent* AOwner);
    // Frees the tree. The attached scenes hold the sheet through free
    // notification and let it go themselves.
    ~TzfResources() override;

    // Published, not stored: the sheet as text form lines. Every change
    // rebuilds StyleRoot from them (DoResourceChanged).
    TzfWideStringList* Resource() const { return FResource.get(); }
    // Copies the lines (one change).
    void SetResource(TzfWideStrings* AValue);
    // Published: a text file loaded into Resource, looked for beside the
    // program first, then as given. Loaded at once unless the sheet is
    // loading (then in Loaded); a missing file is ignored.
    const WideString& FileName() const { return FFileName; }
    void SetFileName(const WideString& AValue);

    // The sheet's tree, owned; nullptr when the sheet is empty.
    TzfObject* StyleRoot() const { return FStyleRoot.get(); }
    const std::vector<IzfScene*>& SceneUpdaters() const { return FSceneUpdaters; }

    // "ResourcesBin": StyleRoot as a binary form stream, written only when
    // it exists. Reading replaces the tree (a stream that cannot be read
    // leaves none and tells no scene) without filling Resource.
    void DefineProperties(TFiler& AFiler) override;
    void ReadResources(TStream& AStream);
    void WriteResources(TStream& AStream);
    void Loaded() override;

    // Writes StyleRoot as text into Resource, which rebuilds the tree.
    void FillStrings();
    // StyleRoot in binary form; an empty sheet leaves an empty file.
    void SaveToBinFile(const WideString& AFileName);

    // Called by a scene whose Style becomes (or stops being) this sheet. A
    // scene joins once; leaving a list it is not in does nothing.
    void AddSceneUpdater(IzfScene* AScene);
    void RemoveSceneUpdater(IzfScene* AScene);
    // Every attached scene re-applies its styles, in the order they came.
    void UpdateScenes();

    // Takes ARoot (owned from now on) as the sheet's tree in place of the
    // old one; design-hidden parts show again. Designers give an empty
    // sheet its first root this way.
    void SetStyleRoot(TzfObject* ARoot);

private:
    void DoResourceChanged(TObject* ASender);
    void LoadFile();

    std::unique_ptr<TzfWideStringList> FResource;
    std::unique_ptr<TzfObject> FStyleRoot;
    std::vector<IzfScene*> FSceneUpdaters;
    WideString FFileName;
};

// ---------------------------------------------------------------- [SECTION] Background

// The root control of forms and style sheets. With a Fill of its own it
// paints that and hides its style; with none its look is its style alone
// ("backgroundstyle" by class).
class TzfBackground : public TzfControl {
public:
    // Fill of style none, colour #FFE0E0E0.
    explicit TzfBackground(TComponent* AOwner);
    ~TzfBackground() override;

    TzfBrush* Fill() const { return FFill.get(); }
    // Copies the brush into the owned one.
    void SetFill(TzfBrush* AValue);

    void Paint() override;
    // The walk passes by the style object while it is hidden.
    bool WalkPaintsChild(TzfVisualObject& AChild) override;

protected:
    // Repaints.
    virtual void FillChanged(TObject* ASender);

private:
    // Whether the paint walk leaves the style object out.
    bool HidesStyle();

    std::unique_ptr<TzfBrush> FFill;
};

// ---------------------------------------------------------------- [SECTION] Registration

// TzfResources and TzfBackground; after the visual objects.
void RegisterZfSceneStyle(TClassRegistry& ARegistry);
