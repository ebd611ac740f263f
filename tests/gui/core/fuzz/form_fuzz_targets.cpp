// form_fuzz_targets.cpp - the fuzz targets of the form readers and of the
// path text reader. Each entry point must fail cleanly (a result or an
// exception of the framework), never crash, overrun or allocate without
// bound. The forms' stored pictures reach the tests' codec, so the nested
// formats are read as well as their frames.

#include "tests/gui/core/fuzz/form_fuzz_targets.h"

#include "framework/form_text.h"
#include "gui/core/zf_scene_path.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_classes.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

static std::unique_ptr<TMemoryStream> Input(const std::uint8_t* AData, std::size_t ASize)
{
    auto s = std::make_unique<TMemoryStream>();
    if (ASize) s->WriteBuffer(AData, static_cast<std::int64_t>(ASize));
    s->SetPosition(0);
    return s;
}

void FuzzBinaryForm(const std::uint8_t* AData, std::size_t ASize)
{
    EnsureTestClasses();
    const TUseTestClasses codec;
    delete CreateObjectFromBinStream(nullptr, *Input(AData, ASize));
    {
        TTestShape owner(nullptr);
        CreateObjectFromBinStream(&owner, *Input(AData, ASize));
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
    EnsureTestClasses();
    const TUseTestClasses codec;
    delete CreateObjectFromStream(nullptr, *Input(AData, ASize));
    {
        TTestShape owner(nullptr);
        CreateObjectFromStream(&owner, *Input(AData, ASize));
        LoadObjectFromStream(&owner, *Input(AData, ASize));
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
