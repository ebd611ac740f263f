// form_convert.cpp - conversion between the text and binary form and the
// check that every class and property of the form is registered.
//
// [SECTION] The check's own classes
// [SECTION] Conversion

#include "tools/form_convert.h"

#include "framework/filer.h"
#include "framework/forms.h"
#include "framework/form_text.h"
#include "gui/core/zf_scene.h"

#include <memory>

// ---------------------------------------------------------------- [SECTION] The check's own classes

namespace {

// The check reads the form into real objects, and some of them draw or
// decode when they are made: a scene host makes its canvas, a stored picture
// goes through the image codec. The converter writes the form's own bytes,
// never the objects, so it needs neither a drawing back-end nor a codec:
// these stand in for them while the check runs.

// Draws nothing and keeps no pixels.
class TCheckingCanvas : public TzfCanvas {
public:
    TCheckingCanvas(std::int32_t AWidth, std::int32_t AHeight)
        : TzfCanvas(AWidth, AHeight, TzfBuffering::zfUnbuffered)
    {
    }
    explicit TCheckingCanvas(TzfBitmap& ABitmap) : TzfCanvas(ABitmap) {}
    TCheckingCanvas(TCanvas* ACanvas, std::int32_t AWidth, std::int32_t AHeight)
        : TzfCanvas(ACanvas, AWidth, AHeight)
    {
    }
    static TzfColor* GetBitmapScanline(TzfBitmap&, std::int32_t) { return nullptr; }

    std::uint32_t SaveCanvas() override { return 0; }
    void RestoreCanvas(std::uint32_t) override {}
    void SetClipRects(const std::vector<TzfRect>&) override {}
    void IntersectClipRect(const TzfRect&) override {}
    void ExcludeClipRect(const TzfRect&) override {}
    void ResetClipRect() override {}
    void DrawLine(const TzfPoint&, const TzfPoint&, float) override {}
    void FillRect(const TzfRect&, float, float, TzfCorners, float, TzfCornerType) override {}
    void DrawRect(const TzfRect&, float, float, TzfCorners, float, TzfCornerType) override {}
    void FillEllipse(const TzfRect&, float) override {}
    void DrawEllipse(const TzfRect&, float) override {}
    bool PtInPath(const TzfPoint&, const TzfRect&, TzfPathData&) override { return false; }
    void FillPath(TzfPathData&, const TzfRect&, float) override {}
    void DrawPath(TzfPathData&, const TzfRect&, float) override {}
    void DrawBitmap(TzfBitmap&, const TzfRect&, const TzfRect&, float, bool) override {}
    void DrawThumbnail(TzfBitmap&, float, float) override {}
    void FillText(const TzfRect&, const TzfRect&, const WideString&, bool, float, TzfTextAlign,
                  TzfTextAlign) override
    {
    }
    void MeasureText(TzfRect&, const TzfRect&, const WideString&, bool, TzfTextAlign, TzfTextAlign) override {}
    bool TextToPath(TzfPathData&, const TzfRect&, const WideString&, bool, TzfTextAlign, TzfTextAlign) override
    {
        return false;
    }
};

// Steps over a stored picture and says nothing was loaded, which leaves the
// bitmap as it was.
class TCheckingFilter : public TzfFilter {
public:
    bool LoadFromFile(const WideString&, float, TzfBitmap&) override { return false; }
    bool LoadThumbnailFromFile(const WideString&, float, float, bool, TzfBitmap&) override { return false; }
    bool SaveToFile(const WideString&, TzfBitmap&, const WideString&) override { return false; }
    bool LoadFromStream(TStream& AStream, TzfBitmap&) override
    {
        AStream.SetPosition(AStream.Size());
        return false;
    }
    bool SaveToStream(TStream&, TzfBitmap&, const WideString&, const WideString&) override { return false; }
};

// Installs the check's classes for one check and puts back what was there.
class TCheckingClasses {
public:
    TCheckingClasses() : FCanvas(DefaultCanvasClass), FPrinter(DefaultPrinterCanvasClass), FFilter(DefaultFilterClass)
    {
        DefaultCanvasClass = zfCanvasClassOf<TCheckingCanvas>();
        DefaultPrinterCanvasClass = DefaultCanvasClass;
        DefaultFilterClass = zfFilterClassOf<TCheckingFilter>();
    }
    ~TCheckingClasses()
    {
        DefaultCanvasClass = FCanvas;
        DefaultPrinterCanvasClass = FPrinter;
        DefaultFilterClass = FFilter;
    }
    TCheckingClasses(const TCheckingClasses&) = delete;
    TCheckingClasses& operator=(const TCheckingClasses&) = delete;

private:
    TzfCanvasClass FCanvas;
    TzfCanvasClass FPrinter;
    TzfFilterClass FFilter;
};

} // namespace

// ---------------------------------------------------------------- [SECTION] Conversion

// Reads the binary form into objects of the registry's classes, with no
// error hook: an unknown class or property ends the check.
static void CheckAgainstRegistry(TMemoryStream& ABinary, const TClassRegistry& ARegistry)
{
    ABinary.SetPosition(0);
    TReader peek(ABinary, ARegistry);
    const WideString className = peek.ReadRootClassName();
    const TClassInfo* info = ARegistry.FindClass(className);
    if (!info || !info->IsComponent()) throw EClassNotFound(u"Class " + className + u" not found");
    const TCheckingClasses checking;
    // A form class reads its own resource when made; here it must not.
    std::unique_ptr<TComponent> root;
    {
        TBareForms bare;
        root.reset(info->Create(nullptr));
    }
    ABinary.SetPosition(0);
    TReader reader(ABinary, ARegistry);
    reader.ReadRootComponent(*root);
}

bool ConvertForm(TFormDirection ADirection, TStream& AInput, TStream& AOutput, WideString& AError,
                 const TClassRegistry& ARegistry)
{
    try {
        TMemoryStream binary;
        TMemoryStream text;
        std::vector<TFormTextMark> marks;
        if (ADirection == TFormDirection::fdTextToBinary) {
            ObjectTextToBinary(AInput, binary, &marks);
        } else {
            binary.CopyFrom(AInput, AInput.Remaining());
        }
        try {
            CheckAgainstRegistry(binary, ARegistry);
        } catch (const Exception& e) {
            // The reader stopped inside the record it refused: the text
            // line that record came from is where to look.
            const int line = FormTextLineAt(marks, binary.Position() - 1);
            if (line <= 0) throw;
            AError = e.Message() + u" on line " + IntToStr(line);
            return false;
        }
        binary.SetPosition(0);
        if (ADirection == TFormDirection::fdTextToBinary) {
            AOutput.CopyFrom(binary, binary.Size());
        } else {
            ObjectBinaryToText(binary, text);
            text.SetPosition(0);
            AOutput.CopyFrom(text, text.Size());
        }
        return true;
    } catch (const Exception& e) {
        AError = e.Message();
        return false;
    }
}
