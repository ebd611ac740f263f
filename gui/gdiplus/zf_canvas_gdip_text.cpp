// zf_canvas_gdip_text.cpp - TzfCanvasGdiPlus's text: the font family that
// follows the canvas font, fonts loaded from streams, drawing, measuring and
// outlining text laid out in a rectangle.
//
// [SECTION] Fonts
// [SECTION] Layout
// [SECTION] Drawing and measuring
// [SECTION] Outlines
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "gui/gdiplus/zf_canvas_gdip_internal.h"

#include "gui/core/zf_scene_path.h"

#include "framework/win.h"

#include <cmath>
#include <new>

// ---------------------------------------------------------------- [SECTION] Fonts

namespace {

std::int32_t ToGPFontStyle(TzfFontStyle AStyle)
{
    switch (AStyle) {
    case TzfFontStyle::zfFontBold: return kFontStyleBold;
    case TzfFontStyle::zfFontItalic: return kFontStyleItalic;
    case TzfFontStyle::zfFontBoldItalic: return kFontStyleBold | kFontStyleItalic;
    case TzfFontStyle::zfFontUnderline: return kFontStyleUnderline;
    case TzfFontStyle::zfFontStrikeout: return kFontStyleStrikeout;
    default: return kFontStyleRegular;
    }
}

constexpr TzfFontStyle kStylesInOrder[] = {
    TzfFontStyle::zfFontRegular,   TzfFontStyle::zfFontBold,      TzfFontStyle::zfFontItalic,
    TzfFontStyle::zfFontBoldItalic, TzfFontStyle::zfFontUnderline, TzfFontStyle::zfFontStrikeout,
};

TGpStringAlignment ToGPAlignment(TzfTextAlign AAlign)
{
    switch (AAlign) {
    case TzfTextAlign::zfTextAlignNear: return TGpStringAlignment::StringAlignmentNear;
    case TzfTextAlign::zfTextAlignFar: return TGpStringAlignment::StringAlignmentFar;
    default: return TGpStringAlignment::StringAlignmentCenter;
    }
}

// A scale with a fractional part cannot keep glyphs on the pixel grid, so
// ClearType's grid fitting is given up for plain anti-aliasing there.
bool FractionalScale(const TzfMatrix& M)
{
    return M.m11 - std::trunc(M.m11) != 0 || M.m22 - std::trunc(M.m22) != 0;
}

TGpTextRenderingHint FontHint(const TzfFont& AFont)
{
    return AFont.ClearType() ? TGpTextRenderingHint::TextRenderingHintClearTypeGridFit
                             : TGpTextRenderingHint::TextRenderingHintAntiAlias;
}

} // namespace

// A loaded font of that name first, then an installed one, then GDI+'s
// generic sans-serif family: a family nobody has never makes text vanish.
std::unique_ptr<TGPFontFamily> TzfCanvasGdiPlus::ChooseFontFamily(const WideString& AName)
{
    auto family = std::make_unique<TGPFontFamily>(AName, FFontCollection.get());
    if (!family->IsAvailable() && FFontCollection) family = std::make_unique<TGPFontFamily>(AName);
    if (!family->IsAvailable()) family = TGPFontFamily::GenericSansSerif()->Clone();
    Check(family->LastStatus());
    return family;
}

void TzfCanvasGdiPlus::SetFontRenderingHint(TGPGraphics& AGraphics)
{
    Check(AGraphics.SetTextRenderingHint(FontHint(*Font())));
}

TGPFontFamily& TzfCanvasGdiPlus::FamilyNamed(const WideString& AName)
{
    for (TKeptFamily& kept : FFamilies)
        if (!kept.Stale && kept.Name == AName) return *kept.Family;
    if (FFamilies.size() >= kKeptTextTools) {
        // The fonts made of the families go with them; the current family
        // is chosen again by the caller.
        FFontFamily = nullptr;
        FFonts.clear();
        FFamilies.clear();
    }
    FFamilies.push_back({ AName, ChooseFontFamily(AName) });
    return *FFamilies.back().Family;
}

// Until the font first changes the family is Arial, or the generic
// sans-serif family where Arial is missing. It is looked up when a text
// first needs it, not when the canvas is made: the canvases of effect
// pictures and caches draw no text, and a family look-up costs GDI+ a
// search of the installed fonts.
TGPFontFamily& TzfCanvasGdiPlus::TextFamily()
{
    if (!FFontFamily) {
        TGPFontFamily& family = FamilyNamed(u"Arial");
        FFontFamily = &family;
    }
    return *FFontFamily;
}

void TzfCanvasGdiPlus::FontChanged(TObject*)
{
    FFontFamily = &FamilyNamed(Font()->Family());
    if (FGraphics) SetFontRenderingHint(*FGraphics);
}

void TzfCanvasGdiPlus::LoadFontFromStream(TStream& AStream)
{
    if (!FFontCollection) FFontCollection = std::make_unique<TGPPrivateFontCollection>();
    // ReadBytes checks the count against what the stream holds before it
    // allocates; GDI+ takes its own copy of the bytes.
    const std::int64_t remaining = AStream.Size() - AStream.Position();
    if (remaining <= 0 || remaining > INT32_MAX) return;
    const std::vector<std::uint8_t> bytes = AStream.ReadBytes(remaining);
    Check(FFontCollection->AddMemoryFont(bytes.data(), static_cast<std::int32_t>(bytes.size())));
    // A name may find the new font now; the current family stays until
    // the font next changes.
    for (TKeptFamily& kept : FFamilies) kept.Stale = true;
}

// Whether the family has a face for the style. Underline and strikeout are
// lines GDI+ draws over any face, so only the face part is asked: Windows
// answers the same for them as for the plain face, Wine's GDI+ looks for a
// face that is itself underlined and finds none.
bool TzfCanvasGdiPlus::HasFaceFor(std::int32_t AStyle)
{
    return TextFamily().IsStyleAvailable(AStyle & (kFontStyleBold | kFontStyleItalic));
}

// The font at an em of Font.Size pixels (0.75 of it in points at 96 dots
// per inch), in Font's style, or the first style the family has when it
// lacks that one.
const TGPFont& TzfCanvasGdiPlus::CurrentFont()
{
    const float size = Font()->Size();
    const TzfFontStyle wanted = Font()->Style();
    TGPFontFamily& family = TextFamily();
    for (const TKeptFont& kept : FFonts)
        if (kept.Family == &family && kept.Size == size && kept.Style == wanted) return *kept.Font;
    if (FFonts.size() >= kKeptTextTools) FFonts.clear();
    std::int32_t style = ToGPFontStyle(wanted);
    if (!HasFaceFor(style)) {
        for (TzfFontStyle candidate : kStylesInOrder)
            if (HasFaceFor(ToGPFontStyle(candidate))) {
                style = ToGPFontStyle(candidate);
                break;
            }
    }
    auto font = std::make_unique<TGPFont>(family, size * 0.75f, style, TGpUnit::UnitPoint);
    Check(font->LastStatus());
    FFonts.push_back({ &family, size, wanted, std::move(font) });
    return *FFonts.back().Font;
}

// ---------------------------------------------------------------- [SECTION] Layout

namespace {

// Taller than any text a scene lays out, and still exact in a float's
// whole units.
constexpr float kUnboundedLayoutHeight = 1.0e6f;

} // namespace

TGPStringFormat& TzfCanvasGdiPlus::FormatFor(std::int32_t AFlags, TzfTextAlign AHAlign, TzfTextAlign AVAlign)
{
    for (const TKeptFormat& kept : FFormats)
        if (kept.Flags == AFlags && kept.HAlign == AHAlign && kept.VAlign == AVAlign) return *kept.Format;
    if (FFormats.size() >= kKeptTextTools) FFormats.clear();
    auto format = std::make_unique<TGPStringFormat>(AFlags, 0);
    Check(format->LastStatus());
    format->SetAlignment(ToGPAlignment(AHAlign));
    format->SetLineAlignment(ToGPAlignment(AVAlign));
    FFormats.push_back({ AFlags, AHAlign, AVAlign, std::move(format) });
    return *FFormats.back().Format;
}

// ---------------------------------------------------------------- [SECTION] Drawing and measuring

// GDI+ lays a line out between margins of a sixth of the em on both sides
// of the layout, and drops the characters that would reach into the far
// one; measuring gives the box the glyphs take after the near margin. A
// line measured to end inside R would so lose its last characters when
// drawn in R (a fitted path in a radio button's caption would lose its
// closing parenthesis). An unwrapped line's layout is widened on the sides its
// alignment leaves free by two such margins: the glyphs stay where they
// were measured, the caller's clip still bounds them, and a line whose
// measured box ends inside R is drawn whole.
TzfRect TzfCanvasGdiPlus::UnwrappedLayout(const TzfRect& R, bool AWordWrap, TzfTextAlign AHAlign)
{
    if (AWordWrap) return R;
    const float room = Font()->Size() / 3;
    TzfRect layout = R;
    if (AHAlign != TzfTextAlign::zfTextAlignFar) layout.right += room;
    if (AHAlign != TzfTextAlign::zfTextAlignNear) layout.left -= room;
    return layout;
}

void TzfCanvasGdiPlus::FillText(const TzfRect& R, const TzfRect& AClip, const WideString& AText, bool AWordWrap,
                                float AOpacity, TzfTextAlign AHAlign, TzfTextAlign AVAlign)
{
    if (!FGraphics || Fill()->Style() == TzfBrushStyle::zfBrushNone || AText.empty()) return;
    TzfRect layout = UnwrappedLayout(R, AWordWrap, AHAlign);
    TzfTextAlign lineAlign = AVAlign;
    if (AWordWrap && AVAlign != TzfTextAlign::zfTextAlignNear) {
        // Wine's GDI+ draws nothing of wrapped lines centred or pushed to
        // the bottom of a layout they overflow (a line wider and taller
        // than its box). Lines taller together than R are laid out from
        // the top of a layout without a height limit, as they are
        // measured, and moved where the alignment puts them (over R's top,
        // bottom or both): the clip shows the part inside R, as GDI+ on
        // Windows draws it.
        TzfRect lines = R;
        MeasureText(lines, R, AText, true, AHAlign, TzfTextAlign::zfTextAlignNear);
        const float room = (R.bottom - R.top) - (lines.bottom - R.top);
        if (room < 0) {
            layout.top = R.top + (AVAlign == TzfTextAlign::zfTextAlignCenter ? room / 2 : room);
            layout.bottom = layout.top + kUnboundedLayoutHeight;
            lineAlign = TzfTextAlign::zfTextAlignNear;
        }
    }
    const TGPStringFormat& format =
        FormatFor(kStringFormatFlagsNoClip | (AWordWrap ? 0 : kStringFormatFlagsNoWrap), AHAlign, lineAlign);
    const TGPFont& font = CurrentFont();
    // Fully opaque text would be drawn with ClearType's coloured fringes,
    // which look wrong once the buffer is composed over other pixels.
    const TGPBrush& brush = PrepareFillBrush(ToGPRectF(R), AOpacity == 1 ? 0.99f : AOpacity);
    const bool fractional = FractionalScale(Matrix());
    if (fractional) Check(FGraphics->SetTextRenderingHint(TGpTextRenderingHint::TextRenderingHintAntiAlias));
    // The glyphs stay inside the caller's clip rectangle: a wrapped text
    // taller than its box draws no line outside it. The surface's clip is
    // put back as it was afterwards.
    const TGpGraphicsState state = FGraphics->Save();
    Check(FGraphics->SetClip(ToGPRectF(AClip), TGpCombineMode::CombineModeIntersect));
    Check(FGraphics->DrawString(AText, font, ToGPRectF(layout), format, brush));
    if (state) Check(FGraphics->Restore(state));
    if (fractional) SetFontRenderingHint(*FGraphics);
}

void TzfCanvasGdiPlus::MeasureText(TzfRect& R, const TzfRect&, const WideString& AText, bool AWordWrap,
                                   TzfTextAlign AHAlign, TzfTextAlign AVAlign)
{
    if (!AWordWrap) R.right = R.left;
    if (AText.empty()) return;

    // Without a surface of its own the canvas measures on a scratch one, so
    // a canvas that never drew can still lay text out.
    std::unique_ptr<TGPBitmap> scratchBitmap;
    std::unique_ptr<TGPGraphics> scratch;
    TGPGraphics* graphics = FGraphics.get();
    if (!graphics) {
        scratchBitmap = std::make_unique<TGPBitmap>(1, 1, kPixelFormat32bppARGB);
        scratch = std::make_unique<TGPGraphics>(*scratchBitmap);
        Check(scratch->LastStatus());
        if (!scratch->Handle()) return;
        scratch->SetSmoothingMode(TGpSmoothingMode::SmoothingModeHighQuality);
        scratch->SetInterpolationMode(TGpInterpolationMode::InterpolationModeHighQuality);
        scratch->SetPixelOffsetMode(TGpPixelOffsetMode::PixelOffsetModeHalf);
        SetFontRenderingHint(*scratch);
        graphics = scratch.get();
    }
    const bool fractional = FractionalScale(Matrix());
    if (fractional) Check(graphics->SetTextRenderingHint(TGpTextRenderingHint::TextRenderingHintAntiAlias));

    // The lines are measured from the top and then moved down by the
    // vertical alignment here: Wine's GDI+ measures ranges as if every line
    // alignment were near while it draws them aligned, and moving the
    // block gives the box GDI+ gives on Windows.
    TGPStringFormat& format = FormatFor(kStringFormatFlagsNoClip | kStringFormatFlagsMeasureTrailingSpaces |
                                            (AWordWrap ? 0 : kStringFormatFlagsNoWrap),
                                        AHAlign, TzfTextAlign::zfTextAlignNear);
    const float layoutHeight = R.bottom - R.top;
    // The layout has no height limit: Wine's GDI+ drops a line that does
    // not fit the layout's height, so a single line in a box shorter than
    // the font would measure 0 wide (Tahoma at 17 and up in a text box's
    // height). The box is placed by the vertical alignment below anyway.
    TzfRect layout = R;
    layout.bottom = layout.top + kUnboundedLayoutHeight;
    const TGPFont& font = CurrentFont();
    // One range, the whole text, read from one kept region.
    const TGpCharacterRange range = MakeCharacterRange(0, static_cast<std::int32_t>(AText.size()));
    Check(format.SetMeasurableCharacterRanges(1, &range));
    if (!FMeasuredRegion) FMeasuredRegion = std::make_unique<TGPRegion>();
    const TGpStatus measured = graphics->MeasureCharacterRange(AText, font, ToGPRectF(layout), format, *FMeasuredRegion);
    Check(measured);
    if (measured == TGpStatus::Ok) {
        TGpRectF bounds{};
        const bool bounded = FMeasuredRegion->GetBounds(bounds, *graphics) == TGpStatus::Ok;
        if (bounded) R = zfRect(bounds.X, bounds.Y, bounds.X + bounds.Width, bounds.Y + bounds.Height);
        if (bounded && AVAlign != TzfTextAlign::zfTextAlignNear) {
            const float room = layoutHeight - (R.bottom - R.top);
            const float dy = AVAlign == TzfTextAlign::zfTextAlignCenter ? room / 2 : room;
            R.top += dy;
            R.bottom += dy;
        }
    }
    if (fractional && !scratch) SetFontRenderingHint(*graphics);
}

// ---------------------------------------------------------------- [SECTION] Outlines

bool TzfCanvasGdiPlus::TextToPath(TzfPathData& APath, const TzfRect& R, const WideString& AText, bool AWordWrap,
                                  TzfTextAlign AHAlign, TzfTextAlign AVAlign)
{
    const std::int32_t style = ToGPFontStyle(Font()->Style());
    if (AText.empty() || !HasFaceFor(style)) return false;
    APath.Clear();
    const TGPStringFormat& format =
        FormatFor(AWordWrap ? 0 : kStringFormatFlagsNoWrap | kStringFormatFlagsMeasureTrailingSpaces, AHAlign, AVAlign);
    TGPGraphicsPath path(TGpFillMode::FillModeAlternate);
    Check(path.AddString(AText, TextFamily(), style, Font()->Size(), ToGPRectF(R), format));
    TPathData data;
    Check(path.GetPathData(data));

    constexpr std::uint8_t kTypeMask = 0x07, kTypeStart = 0, kTypeBezier = 3, kCloseSubpath = 0x80;
    const auto point = [&](std::int32_t I) { return zfPoint(data.Points[I].X, data.Points[I].Y); };
    for (std::int32_t i = 0; i < data.Count; ++i) {
        const std::uint8_t type = data.Types[i] & kTypeMask;
        std::int32_t last = i;
        if (type == kTypeStart) {
            APath.MoveTo(point(i));
        } else if (type == kTypeBezier && i + 2 < data.Count) {
            APath.CurveTo(point(i), point(i + 1), point(i + 2));
            last = i + 2;
        } else {
            APath.LineTo(point(i));
        }
        if (data.Types[last] & kCloseSubpath) APath.ClosePath();
        i = last;
    }
    return true;
}
