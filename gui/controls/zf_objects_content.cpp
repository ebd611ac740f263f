// zf_objects_content.cpp - the shapes that carry content: text, image and
// path, and the paint box.
//
// [SECTION] Text
// [SECTION] Image
// [SECTION] Path
// [SECTION] Paint box

#include "gui/controls/zf_objects_internal.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_object.h"

#include <cmath>

namespace {

// The last tile index along a side: AExtent / AStep rounded (halves to
// even). -1, nothing to tile, for a step without size (a bitmap not yet
// decoded) or an extent that is not a number; held at 1024 so that a
// one-pixel picture in a huge object cannot loop for ever.
std::int64_t TileCount(float AExtent, float AStep)
{
    // Written as negated comparisons because a comparison with NaN is false: a NaN step or extent
    // ends here too, along with zero and negative steps.
    if (!(AStep > 0) || !(AExtent >= 0)) return -1;
    const float n = AExtent / AStep;
    // The result is the last index, so callers loop up to and including it. An extent of 250 with
    // a step of 100 gives 2.5, rounded to 2, and tiles 0 to 2 reach 300; 260 gives 3, whose tile
    // starts outside and is clipped away. The limit is tested before rounding, so a huge quotient
    // is never converted to an integer.
    return n >= 1024 ? 1024 : zfRound(n);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Text

TzfText::TzfText(TComponent* AOwner) : TzfShape(AOwner), FFont(std::make_unique<TzfFont>())
{
    // Hooked to the font itself, so a change made directly through the font object also reaches
    // the layout, without a call of SetFont.
    FFont->OnChanged = TNotifyEvent([this](TObject* ASender) { FontChanged(ASender); });
    zfResetBrush(*Fill(), TzfBrushStyle::zfBrushSolid, 0xFF000000u);
    // Only the style is meant to change here; the stroke's own colour is handed back because
    // zfResetBrush sets both.
    zfResetBrush(*Stroke(), TzfBrushStyle::zfBrushNone, Stroke()->Color());
}

// The font's handler holds this, so the font goes first, while the rest of the object is still
// whole.
TzfText::~TzfText() { FFont.reset(); }

void TzfText::SetText(const WideString& AValue)
{
    if (FText == AValue) return;
    // Stored before AdjustSize, which measures FText.
    FText = AValue;
    UpdateEffects();
    if (FAutoSize) AdjustSize();
    Repaint();
}

void TzfText::SetFont(TzfFont* AValue)
{
    // The font object stays the same and only takes over the values, so FFont never changes its
    // address while the object lives.
    FFont->Assign(AValue);
    if (FAutoSize) AdjustSize();
}

void TzfText::FontChanged(TObject*)
{
    UpdateEffects();
    if (FAutoSize) AdjustSize();
    Repaint();
}

void TzfText::SetHorzTextAlign(TzfTextAlign AValue)
{
    if (FHorzTextAlign == AValue) return;
    FHorzTextAlign = AValue;
    PictureChanged();
}

void TzfText::SetVertTextAlign(TzfTextAlign AValue)
{
    if (FVertTextAlign == AValue) return;
    FVertTextAlign = AValue;
    PictureChanged();
}

void TzfText::SetWordWrap(bool AValue)
{
    if (FWordWrap == AValue) return;
    FWordWrap = AValue;
    Repaint();
}

void TzfText::SetAutoSize(bool AValue)
{
    if (FAutoSize == AValue) return;
    FAutoSize = AValue;
    // Called for both values; when the flag has just been turned off, AdjustSize measures nothing
    // and the object keeps its present size.
    AdjustSize();
}

void TzfText::SetStretch(bool AValue)
{
    if (FStretch == AValue) return;
    UpdateEffects();
    FStretch = AValue;
    // The two modes pull in opposite directions: stretching fits the text to the object, auto-size
    // fits the object to the text.
    if (FStretch) SetAutoSize(false);
    Repaint();
}

Variant TzfText::GetData() { return Variant(FText); }

void TzfText::SetData(const Variant& AValue) { SetText(AValue.ToString()); }

void TzfText::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    // FillText and MeasureText take no font argument, so the canvas must carry this font before
    // either is called.
    canvas->Font()->Assign(FFont.get());
    const float opacity = GetAbsoluteOpacity();
    if (!FStretch) {
        const TzfRect local = GetLocalRect();
        canvas->FillText(local, local, FText, FWordWrap, opacity, FHorzTextAlign, FVertTextAlign);
        return;
    }
    // The measured box of the text, unwrapped, is scaled onto the object
    // in both directions; the glyphs distort with it.
    TzfRect r = zfRect(0, 0, 1000, 1000);
    canvas->MeasureText(r, r, FText, false, FHorzTextAlign, FVertTextAlign);
    // Alignment can place the measured box anywhere in the 1000 by 1000 layout. It is moved to the
    // origin because the matrix scales about that point and would otherwise shift the text as
    // well.
    zfOffsetRect(r, -r.left, -r.top);
    TzfMatrix m = IdentityMatrix;
    // An empty box leaves the identity matrix, which avoids dividing by a zero width or height.
    if (!zfIsRectEmpty(r)) {
        const TzfRect local = GetLocalRect();
        // Text measured at 50 by 20 in an object of 200 by 40 gives factors of 4 and 2.
        m.m11 = zfRectWidth(local) / zfRectWidth(r);
        m.m22 = zfRectHeight(local) / zfRectHeight(r);
    }
    canvas->MultyMatrix(m);
    // Room for the glyphs' overhangs.
    zfInflateRect(r, FFont->Size() / 3, FFont->Size() / 3);
    // The rectangle stays in unscaled text units, as the matrix does the enlarging. Wrapping is
    // off as it was for the measurement; otherwise the lines could break differently from the box
    // that set the scale.
    canvas->FillText(r, r, FText, false, opacity, FHorzTextAlign, FVertTextAlign);
}

void TzfText::Realign()
{
    TzfShape::Realign();
    if (FAutoSize) AdjustSize();
}

// Setting the size realigns the object, whose Realign comes back here: the
// align-disabled flag keeps that from going round.
void TzfText::AdjustSize()
{
    // A call made while alignment is disabled is dropped, not queued.
    if (AlignDisabled()) return;
    DisableAlign();
    TzfCanvas* canvas = GetCanvas();
    // Without a canvas or with an empty text there is nothing to measure, and the size stays as it
    // is.
    const bool measures = FAutoSize && canvas && !FText.empty();
    if (measures) {
        canvas->Font()->Assign(FFont.get());
        // Wrapped text keeps the object's width and lets only the height follow; unwrapped text
        // gets a wide layout so that both can be read off.
        TzfRect r = FWordWrap ? zfRect(0, 0, Width(), 1000) : zfRect(0, 0, 1000, 1000);
        // Near alignment on both axes, whatever the properties say, keeps the text at the layout's
        // origin, so that right and bottom can serve as width and height.
        canvas->MeasureText(r, r, FText, FWordWrap, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignNear);
        // Half the font size is added as slack: a right edge of 80 at size 12 gives a width of 86.
        if (!FWordWrap) SetWidth(r.right + FFont->Size() / 2);
        // A vertically centred text keeps the height it was given and is centred within it.
        if (FVertTextAlign != TzfTextAlign::zfTextAlignCenter) SetHeight(r.bottom);
    }
    EnableAlign();
    // The parent lays out again only after a real measurement, and only once this object's own
    // alignment is enabled again.
    if (measures)
        if (TzfVisualObject* parent = Parent() ? Parent()->GetVisual() : nullptr) parent->Realign();
}

// ---------------------------------------------------------------- [SECTION] Image

const TEnumInfo& TzfImageWrapInfo()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TEnumInfo info = TEnumInfo::Of<TzfImageWrap>(u"TzfImageWrap", {
        FW_ENUM_ENTRY(TzfImageWrap, zfImageOriginal),
        FW_ENUM_ENTRY(TzfImageWrap, zfImageFit),
        FW_ENUM_ENTRY(TzfImageWrap, zfImageStretch),
        FW_ENUM_ENTRY(TzfImageWrap, zfImageTile),
    });
    return info;
}

TzfImage::TzfImage(TComponent* AOwner)
    : TzfVisualObject(AOwner),
      FBitmap(std::make_unique<TzfBitmap>(1, 1)),
      FBitmapMargins(std::make_unique<TzfBounds>(zfRect(0, 0, 0, 0)))
{
    // From here on the bitmap calls back into this object, so it must not outlive it; the
    // destructor frees it explicitly.
    FBitmap->OnChanged = TNotifyEvent([this](TObject* ASender) { DoBitmapChanged(ASender); });
    FBitmap->OnLoaded = TNotifyEvent([this](TObject* ASender) { DoBitmapLoaded(ASender); });
    FBitmap->OnHandleFree = TNotifyEvent([this](TObject* ASender) { DoBitmapDestroy(ASender); });
}

TzfImage::~TzfImage()
{
    FBitmapMargins.reset();
    // reset() empties the pointer before deleting the bitmap, so a handler called during the
    // deletion finds FBitmap null.
    FBitmap.reset();
}

void TzfImage::SetBitmap(TzfBitmap* AValue)
{
    FBitmap->Assign(AValue);
    Repaint();
}

void TzfImage::SetWrapMode(TzfImageWrap AValue)
{
    if (FWrapMode == AValue) return;
    FWrapMode = AValue;
    Repaint();
}

void TzfImage::DoBitmapChanged(TObject*)
{
    UpdateEffects();
    Repaint();
}

void TzfImage::DoBitmapLoaded(TObject*)
{
    if (OnBitmapLoaded) OnBitmapLoaded(this);
    // The state is read after the user's handler has run, so an object already being destroyed is
    // not repainted.
    if (!HasState(csDestroying)) Repaint();
}

void TzfImage::DoBitmapDestroy(TObject*) {}

void TzfImage::Loaded() { TzfVisualObject::Loaded(); }

void TzfImage::Realign() { TzfVisualObject::Realign(); }

Variant TzfImage::GetData() { return ObjectToVariant(FBitmap.get()); }

void TzfImage::SetData(const Variant& AValue) { zfSetBitmapData(*FBitmap, AValue); }

// Accepts either an object, whose content is assigned, or any other value, whose text is taken as
// a file name.
void zfSetBitmapData(TzfBitmap& ABitmap, const Variant& AValue)
{
    if (VarIsObject(AValue)) {
        TObject* object = nullptr;
        try {
            object = VariantToObject(AValue);
        } catch (const EConvertError&) {
            // A value that cannot be turned into an object leaves the bitmap unchanged.
            return;
        }
        // The cast yields null for a null object as well as for one that is not a TPersistent, and
        // both are ignored.
        if (auto* persistent = dynamic_cast<TPersistent*>(object)) ABitmap.Assign(persistent);
        return;
    }
    ABitmap.LoadFromFile(AValue.ToString(), 0);
}

void TzfImage::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    if (zfShowsDesignFrame(*this)) zfDrawDesignFrame(*this, *canvas);
    // A linked bitmap, when there is one, is drawn in place of the object's own. It is looked up
    // at each paint and not kept.
    TzfBitmap* linked = FBitmap->GetBitmap();
    TzfBitmap& b = linked ? *linked : *FBitmap;
    const float opacity = GetAbsoluteOpacity();
    // Margins take precedence: once one is set, FWrapMode has no effect.
    if (!FBitmapMargins->MarginEmpty()) {
        PaintNineParts(*canvas, b, opacity);
        return;
    }
    const float bw = static_cast<float>(b.Width()), bh = static_cast<float>(b.Height());
    const TzfRect source = zfRect(0, 0, bw, bh);
    const TzfRect local = GetLocalRect();
    switch (FWrapMode) {
    case TzfImageWrap::zfImageOriginal: {
        TzfCanvasStateSaver saver(*canvas);
        canvas->IntersectClipRect(local);
        // The source rectangle is also the destination, so the picture stands at its pixel size in
        // the top left corner and the clip cuts off the rest. FDisableInterpolation counts only
        // for the fit and stretch modes; this one and tiling pass true.
        canvas->DrawBitmap(b, source, source, opacity, true);
        break;
    }
    case TzfImageWrap::zfImageFit: {
        TzfRect d = source;
        zfFitRect(d, local);
        canvas->DrawBitmap(b, source, d, opacity, FDisableInterpolation);
        break;
    }
    case TzfImageWrap::zfImageStretch: canvas->DrawBitmap(b, source, local, opacity, FDisableInterpolation); break;
    case TzfImageWrap::zfImageTile: {
        const std::int64_t n = TileCount(Width(), bw), m = TileCount(Height(), bh);
        if (n < 0 || m < 0) break;
        TzfCanvasStateSaver saver(*canvas);
        // The last column and row usually run past the object, as whole tiles are drawn: three
        // tiles of 100 in a width of 250 leave 50 to cut off.
        canvas->IntersectClipRect(local);
        for (std::int64_t i = 0; i <= n; ++i)
            for (std::int64_t j = 0; j <= m; ++j) {
                TzfRect d = source;
                zfOffsetRect(d, static_cast<float>(i) * bw, static_cast<float>(j) * bh);
                canvas->DrawBitmap(b, source, d, opacity, true);
            }
        break;
    }
    }
}

// Corners at their pixel size, edges stretched along one axis, the centre
// in both.
void TzfImage::PaintNineParts(TzfCanvas& ACanvas, TzfBitmap& B, float AOpacity)
{
    const float l = FBitmapMargins->Left(), t = FBitmapMargins->Top(), r = FBitmapMargins->Right(),
                bm = FBitmapMargins->Bottom();
    const float w = Width(), h = Height();
    const float bw = static_cast<float>(B.Width()), bh = static_cast<float>(B.Height());
    // Columns and rows of the destination and the source: outer edge,
    // margin, margin, outer edge.
    const float dx[4] = {0, l, w - r, w}, dy[4] = {0, t, h - bm, h};
    const float sx[4] = {0, l, bw - r, bw}, sy[4] = {0, t, bh - bm, bh};
    // Each cell lies between neighbouring entries of the arrays. A bitmap 30 wide with margins of
    // 10, in an object 100 wide, has source columns 0, 10, 20, 30 and destination columns 0, 10,
    // 90, 100: the outer ones keep 10, the middle one grows from 10 to 80.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            ACanvas.DrawBitmap(B, zfRect(sx[col], sy[row], sx[col + 1], sy[row + 1]),
                               zfRect(dx[col], dy[row], dx[col + 1], dy[row + 1]), AOpacity, true);
}

// ---------------------------------------------------------------- [SECTION] Path

const TEnumInfo& TzfPathWrapInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfPathWrap>(u"TzfPathWrap", {
        FW_ENUM_ENTRY(TzfPathWrap, zfPathOriginal),
        FW_ENUM_ENTRY(TzfPathWrap, zfPathFit),
        FW_ENUM_ENTRY(TzfPathWrap, zfPathStretch),
        FW_ENUM_ENTRY(TzfPathWrap, zfPathTile),
    });
    return info;
}

TzfPath::TzfPath(TComponent* AOwner) : TzfShape(AOwner), FData(std::make_unique<TzfPathData>())
{
    // Bounds are read afresh at each paint, so a changed path needs no more than a repaint.
    FData->OnChanged = TNotifyEvent([this](TObject*) { Repaint(); });
}

TzfPath::~TzfPath() { FData.reset(); }

void TzfPath::SetData(TzfPathData* AValue) { FData->Assign(AValue); }

void TzfPath::SetWrapMode(TzfPathWrap AValue)
{
    if (FWrapMode == AValue) return;
    FWrapMode = AValue;
    Repaint();
}

void TzfPath::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    TzfPathData* linked = FData->GetPath();
    TzfPathData& p = linked ? *linked : *FData;
    // An empty path skips the drawing but not the design frame below.
    if (!p.IsEmpty()) {
        const TzfRect sr = GetShapeRect();
        const TzfRect b = p.GetBounds();
        const float opacity = GetAbsoluteOpacity();
        // Fills first and outlines second, so that the stroke lies on top of the fill.
        auto place = [&](const TzfRect& R) {
            canvas->FillPath(p, R, opacity);
            canvas->DrawPath(p, R, opacity);
        };
        switch (FWrapMode) {
        case TzfPathWrap::zfPathOriginal: {
            TzfCanvasStateSaver saver(*canvas);
            canvas->IntersectClipRect(GetLocalRect());
            TzfRect r = b;
            // The path keeps the offset of its own bounds: a left bound of 5 in a shape rectangle
            // starting at 2 is drawn from 7.
            zfOffsetRect(r, sr.left, sr.top);
            place(r);
            break;
        }
        case TzfPathWrap::zfPathFit: {
            TzfRect r = b;
            zfFitRect(r, sr);
            place(r);
            break;
        }
        case TzfPathWrap::zfPathStretch: place(sr); break;
        case TzfPathWrap::zfPathTile: {
            const float bw = zfRectWidth(b), bh = zfRectHeight(b);
            const std::int64_t n = TileCount(Width(), bw), m = TileCount(Height(), bh);
            if (n < 0 || m < 0) break;
            TzfCanvasStateSaver saver(*canvas);
            canvas->IntersectClipRect(GetLocalRect());
            for (std::int64_t i = 0; i <= n; ++i)
                for (std::int64_t j = 0; j <= m; ++j) {
                    TzfRect r = b;
                    zfOffsetRect(r, sr.left, sr.top);
                    // The step includes the shape rectangle's inset on both sides. With a width of
                    // 50 and an inset of 1 it is 52, so a path bounded from 0 starts at 1, 53,
                    // 105, leaving a gap of 2 between tiles.
                    zfOffsetRect(r, static_cast<float>(i) * (bw + 2 * sr.left),
                                 static_cast<float>(j) * (bh + 2 * sr.top));
                    place(r);
                }
            break;
        }
        }
    }
    if (zfShowsDesignFrame(*this)) zfDrawDesignFrame(*this, *canvas);
}

bool TzfPath::pointInObject(float X, float Y)
{
    // While the design frame shows, the base class decides the hit, not the path's outline.
    if (zfShowsDesignFrame(*this)) return TzfShape::pointInObject(X, Y);
    if (TzfCanvas* canvas = GetCanvas()) {
        TzfPathData* linked = FData->GetPath();
        // The linked path is used if it has more than one entry, else the object's own on the same
        // condition. If neither qualifies, p is null and the base class's test applies.
        TzfPathData* p = linked && linked->Count() > 1 ? linked : FData->Count() > 1 ? FData.get() : nullptr;
        // X and Y arrive in absolute coordinates and are made local first, to match the shape
        // rectangle the path is tested in.
        if (p) return canvas->PtInPath(AbsoluteToLocal(zfPoint(X, Y)), GetShapeRect(), *p);
    }
    return TzfShape::pointInObject(X, Y);
}

// ---------------------------------------------------------------- [SECTION] Paint box

TzfPaintBox::TzfPaintBox(TComponent* AOwner) : TzfVisualObject(AOwner) {}

TzfPaintBox::~TzfPaintBox() = default;

void TzfPaintBox::Paint()
{
    TzfVisualObject::Paint();
    // Runs after the inherited painting, so the handler draws over it.
    if (OnPaint) OnPaint(this, GetCanvas());
}
