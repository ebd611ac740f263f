// fuzz_form_seeds <corpus folder> [default style text] - writes the seeds
// of the form fuzzers that carry the formats nested inside forms: a path
// resource's stored "Path" records, a bitmap's stored picture ("PNG",
// through the tests' codec) and the "Rect" and "Point" texts of the paint
// values. Each object goes out through the tests' own writers, as
// <folder>/binary/<name>.bin and <folder>/text/<name>.txt. The style sheet
// fuzzers get a small sheet (<folder>/sheet_binary/, sheet_text/), a sheet
// holding a form whose sheet holds it again (nested/), and, when its text
// is named, the library's default style in both forms.
// scripts/fuzz-forms.sh runs it into its work corpus; the copies under
// tests/gui/core/fuzz/corpus/ were written by it and are replayed by both
// test trees.

#include "framework/form_text.h"
#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_scene_style.h"
#include "tests/gui/core/fuzz/form_fuzz_targets.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_classes.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

bool WriteFile(const std::string& APath, const std::vector<std::uint8_t>& ABytes)
{
    std::FILE* file = std::fopen(APath.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(ABytes.data(), 1, ABytes.size(), file) == ABytes.size();
    return std::fclose(file) == 0 && written;
}

// A little picture with a transparent pixel, so it is stored as "png".
void Paint(TzfBitmap& ABitmap, std::int32_t AWidth, std::int32_t AHeight)
{
    ABitmap.SetSize(AWidth, AHeight);
    for (std::int32_t i = 0; i < AWidth * AHeight; ++i)
        ABitmap.Bits()[i] = i == 0 ? 0u : 0xFF000000u | static_cast<TzfColor>(i * 0x102030);
}

std::unique_ptr<TzfObject> PathResource()
{
    auto object = std::make_unique<TzfPathObject>(nullptr);
    object->SetName(u"Star");
    object->Path()->SetPathString("M 0 0 C 1 2 3 4 5 6 L 0.5 -1 Z M 10 10 h 5 v 5 z");
    object->Path()->AddArc({20, 20}, {4, 3}, 10, 200);
    return object;
}

std::unique_ptr<TzfObject> BitmapResource()
{
    auto object = std::make_unique<TzfBitmapObject>(nullptr);
    object->SetName(u"Picture");
    Paint(*object->Bitmap(), 3, 2);
    return object;
}

// A visual object with every bounds and point away from its default, and
// brush resources holding a radial gradient's points and a bitmap brush.
std::unique_ptr<TzfObject> VisualPoints()
{
    auto panel = std::make_unique<TzfVisualObject>(nullptr);
    panel->SetName(u"Panel");
    panel->Margins()->SetRect(zfRect(1, 2, 3, 4));
    panel->Padding()->SetRect(zfRect(0.5f, -1, 0, 2.25f));
    panel->Position()->SetPoint(zfPoint(270, 267));
    panel->Scale()->SetPoint(zfPoint(2, 0.5f));
    panel->RotateCenter()->SetPoint(zfPoint(0, 1));

    auto* radial = new TzfBrushObject(panel.get());
    radial->SetName(u"Glow");
    radial->SetParent(panel.get());
    TzfBrush* brush = radial->Brush();
    brush->SetStyle(TzfBrushStyle::zfBrushGradient);
    TzfGradient* gradient = brush->Gradient();
    gradient->SetStyle(TzfGradientStyle::zfRadialGradient);
    gradient->SetColor(u"#FF102030");
    gradient->SetColor1(u"#80FFFFFF");
    gradient->RadialTransform()->Position()->SetPoint(zfPoint(0.25f, 0.75f));
    gradient->RadialTransform()->Scale()->SetPoint(zfPoint(2, 1));
    gradient->RadialTransform()->RotateCenter()->SetPoint(zfPoint(0, 0));

    auto* linear = new TzfBrushObject(panel.get());
    linear->SetName(u"Fade");
    linear->SetParent(panel.get());
    linear->Brush()->SetStyle(TzfBrushStyle::zfBrushGradient);
    linear->Brush()->Gradient()->StartPosition()->SetPoint(zfPoint(0, 0.5f));
    linear->Brush()->Gradient()->StopPosition()->SetPoint(zfPoint(1, 0.5f));

    auto* tiles = new TzfBrushObject(panel.get());
    tiles->SetName(u"Tiles");
    tiles->SetParent(panel.get());
    tiles->Brush()->SetStyle(TzfBrushStyle::zfBrushBitmap);
    Paint(*tiles->Brush()->Bitmap()->Bitmap(), 2, 2);
    return panel;
}

// A sheet's root with a fill, a named colour and a shape style with a part.
std::unique_ptr<TzfObject> SmallSheet()
{
    auto root = std::make_unique<TzfBackground>(nullptr);
    root->Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    root->Fill()->SetColor(u"#FF2B2B2B");
    auto* accent = new TzfBrushObject(root.get());
    accent->SetName(u"Accent");
    accent->SetParent(root.get());
    auto* style = new TTestShape(root.get());
    style->SetResourceName(u"shapestyle");
    style->SetWidth(24);
    style->SetParent(root.get());
    auto* part = new TTestShape(root.get());
    part->SetResourceName(u"text");
    part->SetCaption(u"part");
    part->SetParent(style);
    return root;
}

bool WriteText(const std::string& APath, const std::string& AText)
{
    return WriteFile(APath, std::vector<std::uint8_t>(AText.begin(), AText.end()));
}

bool ReadFileBytes(const std::string& APath, std::string& AText)
{
    std::FILE* file = std::fopen(APath.c_str(), "rb");
    if (!file) return false;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) AText.append(buffer, n);
    return std::fclose(file) == 0;
}

bool WriteSheetSeeds(const std::string& AFolder, const char* ADefaultStyle)
{
    const auto sheet = SmallSheet();
    const std::vector<std::uint8_t> binary = ToBinary(*sheet);
    if (!WriteFile(AFolder + "/sheet_binary/small_sheet.bin", binary)
        || !WriteText(AFolder + "/sheet_text/small_sheet.txt", ToText(*sheet))
        || !WriteFile(AFolder + "/nested/small_sheet.bin", binary)
        || !WriteFile(AFolder + "/nested/sheet_in_sheet.bin", FormWithSheet(FormWithSheet(binary))))
        return false;
    if (!ADefaultStyle) return true;
    std::string text;
    if (!ReadFileBytes(ADefaultStyle, text)) return false;
    TMemoryStream in;
    in.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    in.SetPosition(0);
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    const auto* bytes = static_cast<const std::uint8_t*>(out.Memory());
    return WriteText(AFolder + "/sheet_text/default_style.txt", text)
        && WriteFile(AFolder + "/sheet_binary/default_style.bin", std::vector<std::uint8_t>(bytes, bytes + out.Size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: fuzz_form_seeds <corpus folder> [default style text]\n");
        return 2;
    }
    EnsureFuzzClasses();
    const TUseTestClasses codec; // the pictures are stored through it
    const std::string folder = argv[1];
    const struct {
        const char* name;
        std::function<std::unique_ptr<TzfObject>()> make;
    } seeds[] = {
        {"path_resource", PathResource},
        {"bitmap_resource", BitmapResource},
        {"visual_points", VisualPoints},
    };
    for (const auto& seed : seeds) {
        const auto object = seed.make();
        const std::string text = ToText(*object);
        if (!WriteFile(folder + "/binary/" + seed.name + ".bin", ToBinary(*object))
            || !WriteFile(folder + "/text/" + seed.name + ".txt", std::vector<std::uint8_t>(text.begin(), text.end()))) {
            std::fprintf(stderr, "fuzz_form_seeds: cannot write the %s seeds under %s\n", seed.name, argv[1]);
            return 1;
        }
    }
    if (!WriteSheetSeeds(folder, argc == 3 ? argv[2] : nullptr)) {
        std::fprintf(stderr, "fuzz_form_seeds: cannot write the style sheet seeds under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
