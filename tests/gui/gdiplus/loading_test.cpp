// Loading, starting and stopping GDI+, and what the wrappers do when the
// library or one of its functions is missing.
#include "tests/gui/gdiplus/gdip_test_util.h"

#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/support/test_support.h"

#include "framework/win.h"

#include <memory>
#include <vector>

namespace {

// The path of the module GDI+ runs from, as the loader reports it.
WideString LoadedGdiplusPath()
{
    HMODULE module = GetModuleHandleW(L"gdiplus.dll");
    if (!module) return WideString();
    wchar_t buf[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, buf, MAX_PATH);
    return FromWin(buf, n);
}

// Points the loader at another file while it lives, then back at the system
// folder, with GDI+ stopped on both sides.
WideString GReplacementPath;

class TLibraryPathSwap {
public:
    explicit TLibraryPathSwap(const WideString& APath)
    {
        FreeGDIP();
        GReplacementPath = APath;
        GdipLibraryPathFunction = [] { return GReplacementPath; };
    }
    ~TLibraryPathSwap()
    {
        FreeGDIP();
        GdipLibraryPathFunction = GdipSystemLibraryPath;
    }
};

// Puts the entry point table back as it was, whatever a test changed in it.
class TEntryPointsGuard {
public:
    TEntryPointsGuard() : FSaved(GdipEntryPoints()) {}
    ~TEntryPointsGuard() { GdipEntryPoints() = FSaved; }

private:
    TGdipEntryPoints FSaved;
};

std::vector<GpBrush*> GDeletedBrushes;

TGpStatus WINAPI RecordBrushDelete(GpBrush* ABrush)
{
    GDeletedBrushes.push_back(ABrush);
    return TGpStatus::Ok;
}

} // namespace

TEST(GdipLoading, StartsOnceFromTheSystemFolder)
{
    FreeGDIP();
    EXPECT_FALSE(GDIPLoaded());
    EXPECT_EQ(InitGDIP(), TGdipStartResult::zfGdipStarted);
    EXPECT_TRUE(GDIPLoaded());
    EXPECT_TRUE(GDIPStarted());
    EXPECT_EQ(InitGDIP(), TGdipStartResult::zfGdipAlreadyStarted);
    EXPECT_TRUE(SameText(LoadedGdiplusPath(), GdipSystemLibraryPath())) << WideToUtf8(LoadedGdiplusPath());
    EXPECT_NE(GdipEntryPoints().GdipFillRectangle, nullptr);

    FreeGDIP();
    EXPECT_FALSE(GDIPLoaded());
    EXPECT_FALSE(GDIPStarted());
    EXPECT_EQ(GdipEntryPoints().GdipFillRectangle, nullptr);
    FreeGDIP();   // a second stop does nothing
    FreeGDIPLibrary();
    EXPECT_EQ(InitGDIP(), TGdipStartResult::zfGdipStarted);
}

// The program runs with administrator rights: a "gdiplus.dll" planted beside
// it must not be what loads.
TEST(GdipLoading, IgnoresACopyBesideTheProgram)
{
    const WideString planted = TestProgramFolder() + u"gdiplus.dll";
    struct TRemoveAfter {
        WideString Path;
        ~TRemoveAfter() { DeleteFileW(WinStr(Path)); }
    } remove{planted};
    HANDLE file =
        CreateFileW(WinStr(planted), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "not a library", 13, &written, nullptr);
    CloseHandle(file);

    FreeGDIP();
    EXPECT_EQ(InitGDIP(), TGdipStartResult::zfGdipStarted);
    EXPECT_TRUE(SameText(LoadedGdiplusPath(), GdipSystemLibraryPath())) << WideToUtf8(LoadedGdiplusPath());
}

TEST(GdipLoading, FailsCleanlyWithoutTheLibrary)
{
    struct Case {
        const char* name;
        WideString path;
        TGdipStartResult result;
    };
    TTempFolder temp;
    const WideString systemFolder = GdipSystemLibraryPath().substr(0, GdipSystemLibraryPath().size() - 11);
    const Case cases[] = {
        {"no such file", temp.File(u"gdiplus.dll"), TGdipStartResult::zfGdipLibraryMissing},
        {"no path at all", u"", TGdipStartResult::zfGdipLibraryMissing},
        {"a library that is not GDI+", systemFolder + u"version.dll", TGdipStartResult::zfGdipEntryMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLibraryPathSwap swap(c.path);
        EXPECT_EQ(InitGDIP(), c.result);
        EXPECT_FALSE(GDIPLoaded());
        EXPECT_FALSE(GDIPStarted());
        EXPECT_EQ(GdipEntryPoints().GdiplusStartup, nullptr);

        // Every wrapper still works as an object: no GDI+ object, the status
        // says why, queries read 0 or false, nothing crashes.
        TPixelBlock pixels(8, 8);
        TGPBitmap bitmap(8, 8, 32, kPixelFormat32bppPARGB, pixels.Bits());
        TGPGraphics graphics(bitmap);
        TGPSolidBrush brush(0xFF00FF00);
        TGPGraphicsPath path;
        TGPFontFamily family(u"Tahoma");
        EXPECT_EQ(bitmap.Handle(), nullptr);
        EXPECT_EQ(graphics.Handle(), nullptr);
        EXPECT_EQ(brush.LastStatus(), TGpStatus::GdiplusNotInitialized);
        EXPECT_EQ(graphics.FillRectangle(brush, MakeRect(0.f, 0.f, 8.f, 8.f)), TGpStatus::GdiplusNotInitialized);
        EXPECT_EQ(path.AddEllipse(0, 0, 8, 8), TGpStatus::GdiplusNotInitialized);
        EXPECT_FALSE(path.IsVisible(4, 4));
        EXPECT_EQ(bitmap.Width(), 0u);
        EXPECT_FALSE(family.IsAvailable());
        EXPECT_EQ(TGPFontFamily::GenericSansSerif()->Handle(), nullptr);
        std::uint32_t count = 1, size = 1;
        EXPECT_EQ(GetImageEncodersSize(count, size), TGpStatus::GdiplusNotInitialized);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(PixelsOff(pixels, 0, 0, 8, 8, 0), 0);
    }
    EXPECT_EQ(InitGDIP(), TGdipStartResult::zfGdipStarted);
}

using GdipCalls = GdipRunningTest;

TEST_F(GdipCalls, AMissingFunctionFailsCleanlyAndIsRemembered)
{
    TPixelBlock pixels(20, 20);
    TGPBitmap bitmap(20, 20, 80, kPixelFormat32bppPARGB, pixels.Bits());
    TGPSolidBrush brush(0xFF0000FF);
    {
        TGPGraphics graphics(bitmap);
        ASSERT_EQ(graphics.LastStatus(), TGpStatus::Ok);
        {
            TEntryPointsGuard guard;
            GdipEntryPoints().GdipFillRectangle = nullptr;
            EXPECT_EQ(graphics.FillRectangle(brush, MakeRect(0.f, 0.f, 20.f, 20.f)), TGpStatus::NotImplemented);
        }
        EXPECT_EQ(graphics.FillRectangle(brush, MakeRect(0.f, 0.f, 20.f, 20.f)), TGpStatus::Ok);
        EXPECT_EQ(graphics.LastStatus(), TGpStatus::NotImplemented);
    }
    EXPECT_EQ(PixelsOff(pixels, 2, 2, 18, 18, 0xFF0000FF), 0);
}

// A wrapper made before GDI+ was stopped and started again must not hand its
// old object to the new GDI+.
TEST(GdipLoading, WrappersOfAnEndedRunForgetTheirObjects)
{
    ASSERT_NE(InitGDIP(), TGdipStartResult::zfGdipLibraryMissing);
    auto brush = std::make_unique<TGPSolidBrush>(0xFF112233);
    GpBrush* old = brush->Handle();
    ASSERT_NE(old, nullptr);
    FreeGDIP();
    ASSERT_EQ(InitGDIP(), TGdipStartResult::zfGdipStarted);

    TEntryPointsGuard guard;
    GdipEntryPoints().GdipDeleteBrush = RecordBrushDelete;
    GDeletedBrushes.clear();
    brush.reset();
    EXPECT_TRUE(GDeletedBrushes.empty());

    GpBrush* current = nullptr;
    {
        TGPSolidBrush fresh(0xFF445566);
        current = fresh.Handle();
    }
    ASSERT_EQ(GDeletedBrushes.size(), 1u);
    EXPECT_EQ(GDeletedBrushes[0], current);
}
