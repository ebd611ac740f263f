// recording_canvas.h - a canvas for tests that records every call with its
// arguments as one text line, and a small codec of the tests' own.
//
// TRecordingCanvas draws nothing but DrawBitmap and DrawThumbnail, which it
// samples by nearest neighbour into a bitmap it was made on, so bitmap
// transforms can be checked by their pixels. Paint code under test draws on
// it and the test reads Log:
//
//     "FillPath (0,0,10,10) 1 M 0,0 L 10,0 L 10,10 Z"
//
// Numbers are written as the value texts write them ("0.5", "10"),
// rectangles as "(l,t,r,b)", points as "(x,y)". TUseTestClasses installs
// it, and the codec, as the default classes.
//
// TTestFilter reads and writes a plain uncompressed picture: "ZRAW", the
// format name (length byte and ASCII), width and height (signed 32-bit,
// little-endian), then Width x Height 32-bit pixels as stored.
#pragma once

#include "gui/core/zf_scene.h"

#include <string>
#include <vector>

class TRecordingCanvas : public TzfCanvas {
public:
    // The size constructor keeps a back buffer, as a scene host's canvas.
    TRecordingCanvas(std::int32_t AWidth, std::int32_t AHeight);
    explicit TRecordingCanvas(TzfBitmap& ABitmap);
    TRecordingCanvas(TCanvas* ACanvas, std::int32_t AWidth, std::int32_t AHeight);

    static TzfColor* GetBitmapScanline(TzfBitmap& ABitmap, std::int32_t ARow) { return BitmapRow(ABitmap, ARow); }

    // Every call, oldest first.
    std::vector<std::string> Log;
    // FillPath and DrawPath throw Exception after logging.
    bool FailPaths = false;
    // The box MeasureText reports: this many pixels per character, one line
    // of LineHeight.
    float CharWidth = 7;
    float LineHeight = 12;

    // The lines that start with APrefix ("FillPath").
    std::vector<std::string> Calls(const std::string& APrefix) const;

    void SetMatrix(const TzfMatrix& M) override;
    void MultyMatrix(const TzfMatrix& M) override;
    bool BeginScene() override;
    void EndScene() override;
    void FontChanged(TObject* ASender) override;
    std::uint32_t SaveCanvas() override;
    void RestoreCanvas(std::uint32_t AState) override;
    void SetClipRects(const std::vector<TzfRect>& ARects) override;
    void IntersectClipRect(const TzfRect& R) override;
    void ExcludeClipRect(const TzfRect& R) override;
    void ResetClipRect() override;
    void DrawLine(const TzfPoint& P1, const TzfPoint& P2, float AOpacity) override;
    void FillRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                  TzfCornerType ACornerType) override;
    void DrawRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                  TzfCornerType ACornerType) override;
    void FillEllipse(const TzfRect& R, float AOpacity) override;
    void DrawEllipse(const TzfRect& R, float AOpacity) override;
    bool PtInPath(const TzfPoint& P, const TzfRect& R, TzfPathData& APath) override;
    void FillPath(TzfPathData& APath, const TzfRect& R, float AOpacity) override;
    void DrawPath(TzfPathData& APath, const TzfRect& R, float AOpacity) override;
    void DrawBitmap(TzfBitmap& ABitmap, const TzfRect& ASrc, const TzfRect& ADst, float AOpacity,
                    bool AHighSpeed) override;
    void DrawThumbnail(TzfBitmap& ABitmap, float AWidth, float AHeight) override;
    void FillPolygon(const TzfPolygon& APoints, float AOpacity) override;
    void DrawPolygon(const TzfPolygon& APoints, float AOpacity) override;
    void FillText(const TzfRect& R, const TzfRect& AClip, const WideString& AText, bool AWordWrap, float AOpacity,
                  TzfTextAlign AHAlign, TzfTextAlign AVAlign) override;
    void MeasureText(TzfRect& R, const TzfRect& AClip, const WideString& AText, bool AWordWrap,
                     TzfTextAlign AHAlign, TzfTextAlign AVAlign) override;
    bool TextToPath(TzfPathData& APath, const TzfRect& R, const WideString& AText, bool AWordWrap,
                    TzfTextAlign AHAlign, TzfTextAlign AVAlign) override;

private:
    void Record(const std::string& ALine) { Log.push_back(ALine); }
    std::int32_t FNextState = 0;
};

// Value texts for log lines and expectations.
std::string Num(float AValue);
std::string Pt(const TzfPoint& P);
std::string Rc(const TzfRect& R);
// The entries as path text without the trailing blank: "M 0,0 L 10,0 Z".
std::string PathText(const TzfPathData& APath);

class TTestFilter : public TzfFilter {
public:
    // What the last SaveToStream was asked for.
    static WideString LastFormat;
    static WideString LastParams;

    WideString GetFileTypes() override { return u"*.zraw"; }
    TzfPoint GetImageSize(const WideString& AFileName) override;
    bool LoadFromFile(const WideString& AFileName, float ARotate, TzfBitmap& ABitmap) override;
    bool LoadThumbnailFromFile(const WideString& AFileName, float AFitWidth, float AFitHeight, bool AUseEmbedded,
                               TzfBitmap& ABitmap) override;
    bool SaveToFile(const WideString& AFileName, TzfBitmap& ABitmap, const WideString& AParams) override;
    // Sizes the bitmap from the header first, as a decoder does, then
    // checks that the pixels are there: false when they are not.
    bool LoadFromStream(TStream& AStream, TzfBitmap& ABitmap) override;
    bool SaveToStream(TStream& AStream, TzfBitmap& ABitmap, const WideString& AFormat,
                      const WideString& AParams) override;
};

// A picture in the test codec's format.
std::vector<std::uint8_t> ZrawPicture(const std::string& AFormat, std::int32_t AWidth, std::int32_t AHeight,
                                      const std::vector<TzfColor>& APixels);

// Sets the default canvas and filter classes to the test ones for a scope
// and puts back what was there.
class TUseTestClasses {
public:
    TUseTestClasses();
    ~TUseTestClasses();

private:
    TzfCanvasClass FCanvas;
    TzfCanvasClass FPrinter;
    TzfFilterClass FFilter;
};
