// form_fuzz_targets.cpp - the fuzz targets of the form readers, of the
// path text reader and of style sheets. Each entry point must fail cleanly
// (a result or an exception of the framework), never crash, overrun, recurse
// or allocate without bound. The forms' stored pictures reach the tests'
// codec, so the nested formats are read as well as their frames.
//
// [SECTION] Style sheets

#include "tests/gui/core/fuzz/form_fuzz_targets.h"

#include "framework/form_text.h"
#include "gui/controls/zf_library.h"
#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_scene_style.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_classes.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>

static std::unique_ptr<TMemoryStream> Input(const std::uint8_t* AData, std::size_t ASize)
{
    auto s = std::make_unique<TMemoryStream>();
    if (ASize) s->WriteBuffer(AData, static_cast<std::int64_t>(ASize));
    s->SetPosition(0);
    return s;
}

void EnsureFuzzClasses() { EnsureTestClasses(&RegisterZfLibraryClasses); }

// Runs AStep, which may refuse its input by a framework exception; the
// readers that swallow other failures raise a nesting too deep.
template <class F>
static void Refusable(F AStep)
{
    try {
        AStep();
    } catch (const Exception&) {
    }
}

void FuzzBinaryForm(const std::uint8_t* AData, std::size_t ASize)
{
    EnsureFuzzClasses();
    const TUseTestClasses codec;
    Refusable([&] { delete CreateObjectFromBinStream(nullptr, *Input(AData, ASize)); });
    {
        TTestShape owner(nullptr);
        Refusable([&] { CreateObjectFromBinStream(&owner, *Input(AData, ASize)); });
    }
    try {
        TMemoryStream text;
        ObjectBinaryToText(*Input(AData, ASize), text);
        // Whatever converts to text must convert back.
        text.SetPosition(0);
        TMemoryStream binary;
        ObjectTextToBinary(text, binary);
    } catch (const EReadError&) {
    }
}

void FuzzTextForm(const std::uint8_t* AData, std::size_t ASize)
{
    EnsureFuzzClasses();
    const TUseTestClasses codec;
    Refusable([&] { delete CreateObjectFromStream(nullptr, *Input(AData, ASize)); });
    {
        TTestShape owner(nullptr);
        Refusable([&] { CreateObjectFromStream(&owner, *Input(AData, ASize)); });
        Refusable([&] { LoadObjectFromStream(&owner, *Input(AData, ASize)); });
    }
    try {
        TMemoryStream binary;
        ObjectTextToBinary(*Input(AData, ASize), binary);
    } catch (const EReadError&) {
    }
}

// The builders append curve entries only as whole triples.
static bool CurvesComeInTriples(const TzfPathData& APath)
{
    const auto& points = APath.Points();
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].Kind != TzfPathPointKind::zfPathPointCurveTo) continue;
        if (i + 2 >= points.size() || points[i + 1].Kind != TzfPathPointKind::zfPathPointCurveTo
            || points[i + 2].Kind != TzfPathPointKind::zfPathPointCurveTo)
            return false;
        i += 2;
    }
    return true;
}

static bool AllFinite(const TzfPathData& APath)
{
    for (const TzfPathPoint& p : APath.Points())
        if (!std::isfinite(p.Point.x) || !std::isfinite(p.Point.y)) return false;
    return true;
}

static bool SameKinds(const TzfPathData& A, const TzfPathData& B)
{
    if (A.Count() != B.Count()) return false;
    for (int i = 0; i < A.Count(); ++i)
        if (A.Points()[i].Kind != B.Points()[i].Kind) return false;
    return true;
}

// Bit for bit, so entries that are not a number compare too.
static bool SameBits(const TzfPathData& A, const TzfPathData& B)
{
    return A.Count() == B.Count()
        && (A.IsEmpty() || std::memcmp(A.Points().data(), B.Points().data(), A.Points().size() * sizeof(TzfPathPoint)) == 0);
}

void FuzzPathText(const std::uint8_t* AData, std::size_t ASize)
{
    TzfPathData path;
    path.SetPathString(std::string(reinterpret_cast<const char*>(AData), ASize));
    if (!CurvesComeInTriples(path)) throw std::logic_error("a curve entry without its two partners");
    TzfPolygon polygon;
    path.FlattenToPolygon(polygon, 0.25f);

    // The stored records give back exactly the entries.
    TMemoryStream stored;
    path.WritePath(stored);
    stored.SetPosition(0);
    TzfPathData fromStored;
    fromStored.ReadPath(stored);
    if (!SameBits(fromStored, path)) throw std::logic_error("the stored records differ from the path");

    // The written text reads back to the same entries, to three decimals:
    // once through the text, the entries stay as they are. A coordinate
    // that is not a number or infinite has no text the reader takes.
    if (!AllFinite(path)) return;
    TzfPathData once;
    once.SetPathString(path.GetPathString());
    if (!SameKinds(once, path)) throw std::logic_error("the written text reads back to other entries");
    TzfPathData twice;
    twice.SetPathString(once.GetPathString());
    if (twice.Points() != once.Points()) throw std::logic_error("the written text does not read back to its path");
}

// ---------------------------------------------------------------- [SECTION] Style sheets

// What a sheet holds must write out again, in both forms: a value the
// readers took that the writers refuse would make a form that cannot be
// saved.
static void SheetWritesBack(TzfResources& ASheet)
{
    if (!ASheet.StyleRoot()) return;
    TMemoryStream binary;
    TMemoryStream text;
    try {
        ASheet.WriteResources(binary);
        binary.SetPosition(0);
        ObjectBinaryToText(binary, text);
    } catch (const Exception& e) {
        throw std::logic_error("a sheet read cannot be written again: " + WideToUtf8(e.Message()));
    }
}

void FuzzSheetBinary(const std::uint8_t* AData, std::size_t ASize)
{
    EnsureFuzzClasses();
    const TUseTestClasses codec;
    TzfResources sheet(nullptr);
    Refusable([&] { sheet.ReadResources(*Input(AData, ASize)); });
    SheetWritesBack(sheet);
    // Its text form, read back as the sheet's lines.
    Refusable([&] { sheet.FillStrings(); });
    SheetWritesBack(sheet);
}

void FuzzSheetText(const std::uint8_t* AData, std::size_t ASize)
{
    EnsureFuzzClasses();
    const TUseTestClasses codec;
    TzfResources sheet(nullptr);
    // As the sheet's file is read: the list takes the bytes, byte-order
    // mark and all, and the change rebuilds the tree.
    Refusable([&] { sheet.Resource()->LoadFromStream(*Input(AData, ASize)); });
    SheetWritesBack(sheet);
}

static void WriteShort(TStream& AOut, const std::string& AText)
{
    const auto n = static_cast<std::uint8_t>(AText.size());
    AOut.WriteBuffer(&n, 1);
    AOut.WriteBuffer(AText.data(), n);
}

static void WriteTag(TStream& AOut, TValueType AType)
{
    const auto b = static_cast<std::uint8_t>(AType);
    AOut.WriteBuffer(&b, 1);
}

// The form around a sheet's property: root, the sheet with the one
// property that AValue writes, the ends of the lists.
static std::vector<std::uint8_t> FormAround(const std::string& AProperty, const std::function<void(TStream&)>& AValue)
{
    TMemoryStream out;
    out.WriteBuffer(kFormSignature, 4);
    WriteShort(out, "TzfBackground");
    WriteShort(out, "Root");
    WriteTag(out, TValueType::vaNull); // the root's properties
    WriteShort(out, "TzfResources");
    WriteShort(out, "Sheet");
    WriteShort(out, AProperty);
    AValue(out);
    WriteTag(out, TValueType::vaNull); // the sheet's properties
    WriteTag(out, TValueType::vaNull); // the sheet's children
    WriteTag(out, TValueType::vaNull); // the root's children
    const auto* bytes = static_cast<const std::uint8_t*>(out.Memory());
    return std::vector<std::uint8_t>(bytes, bytes + out.Size());
}

std::vector<std::uint8_t> FormWithSheet(const std::vector<std::uint8_t>& ASheet)
{
    return FormAround("ResourcesBin", [&](TStream& AOut) {
        WriteTag(AOut, TValueType::vaBinary);
        const auto n = static_cast<std::uint32_t>(ASheet.size());
        const std::uint8_t length[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                        static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
        AOut.WriteBuffer(length, 4);
        if (n) AOut.WriteBuffer(ASheet.data(), n);
    });
}

// A form whose sheet holds ALines as its lines ("Resource.strings").
static std::vector<std::uint8_t> FormWithSheetLines(const std::string& AText)
{
    return FormAround("Resource.strings", [&](TStream& AOut) {
        TWriter writer(AOut);
        writer.WriteListBegin();
        for (const std::string& line : FormTextLines(AText)) writer.WriteString(Utf8ToWide(line));
        writer.WriteListEnd();
    });
}

// Every reader a form goes through: the library's, the framework's strict
// one, and the text form of it through both.
static void ReadFormEveryWay(const std::vector<std::uint8_t>& AForm)
{
    Refusable([&] { delete CreateObjectFromBinStream(nullptr, *Input(AForm.data(), AForm.size())); });
    Refusable([&] {
        TzfBackground root(nullptr);
        const auto input = Input(AForm.data(), AForm.size());
        TReader reader(*input);
        reader.ReadRootComponent(root);
    });
    Refusable([&] {
        TMemoryStream text;
        ObjectBinaryToText(*Input(AForm.data(), AForm.size()), text);
        text.SetPosition(0);
        delete CreateObjectFromStream(nullptr, text);
        text.SetPosition(0);
        TzfResources sheet(nullptr);
        sheet.Resource()->LoadFromStream(text);
    });
}

void FuzzNestedResources(const std::uint8_t* AData, std::size_t ASize)
{
    EnsureFuzzClasses();
    const TUseTestClasses codec;
    const std::vector<std::uint8_t> bytes(AData, AData + ASize);
    ReadFormEveryWay(FormWithSheet(bytes));
    ReadFormEveryWay(FormWithSheetLines(std::string(bytes.begin(), bytes.end())));
}
