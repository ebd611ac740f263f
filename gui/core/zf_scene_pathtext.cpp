// zf_scene_pathtext.cpp - the text form of TzfPathData: SVG path syntax,
// written with four commands and read forgivingly.
//
// Reading never reports an error. Each command letter is carried out on
// its own: an argument set that does not convert (or an arc that cannot be
// built) appends nothing and the next letter goes on; text that fits no
// rule ends reading quietly, keeping what was read.
//
// [SECTION] Writing
// [SECTION] The reader
// [SECTION] Commands
// [SECTION] The published property

#include "gui/core/zf_scene_path.h"

#include <cmath>
#include <limits>

// ---------------------------------------------------------------- [SECTION] Writing

static void AppendNumber(std::string& AText, float AValue)
{
    // zfFloatToStr writes ASCII only: digits, sign, point.
    for (WideChar c : zfFloatToStr(AValue)) AText.push_back(static_cast<char>(c));
}

static void AppendPoint(std::string& AText, const TzfPoint& P)
{
    AppendNumber(AText, P.x);
    AText.push_back(',');
    AppendNumber(AText, P.y);
    AText.push_back(' ');
}

std::string TzfPathData::GetPathString() const
{
    std::string result;
    for (size_t i = 0; i < FPoints.size();) {
        const TzfPathPoint& p = FPoints[i];
        switch (p.Kind) {
        case TzfPathPointKind::zfPathPointMoveTo:
            result += "M ";
            AppendPoint(result, p.Point);
            ++i;
            break;
        case TzfPathPointKind::zfPathPointLineTo:
            result += "L ";
            AppendPoint(result, p.Point);
            ++i;
            break;
        case TzfPathPointKind::zfPathPointCurveTo:
            if (i + 2 >= FPoints.size()) return result; // a curve without its partners is not written
            result += "C ";
            for (size_t k = 0; k < 3; ++k) AppendPoint(result, FPoints[i + k].Point);
            i += 3;
            break;
        case TzfPathPointKind::zfPathPointClose:
            result += "Z ";
            ++i;
            break;
        default:
            ++i;
            break;
        }
    }
    return result;
}

// ---------------------------------------------------------------- [SECTION] The reader

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

bool IsCommandLetter(char C)
{
    static constexpr std::string_view kLetters = "zmlchvsqtaZMLCHVSQTA";
    return kLetters.find(C) != std::string_view::npos;
}

// A number run converts when it is a plain decimal that fits a 32-bit
// float; an empty run, a lone minus, two points or a value beyond the
// float range fail.
bool ConvertNumber(const std::string& ARun, float& AValue)
{
    if (ARun.empty()) return false;
    double v;
    if (!TryStrToFloat(AsciiToWide(ARun), v)) return false;
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
    AValue = static_cast<float>(v);
    return true;
}

// One pass over the text with a position that only moves forward.
class TPathTextReader {
public:
    explicit TPathTextReader(std::string AText) : FText(std::move(AText)) {}

    size_t Position() const { return FPos; }
    bool AtEnd() const { return FPos >= FText.size(); }

    // The run of command letters at the position, after spaces.
    std::string ReadCommands()
    {
        if (AtEnd()) return {};
        SkipSpaces();
        const size_t start = FPos;
        while (!AtEnd() && IsCommandLetter(FText[FPos])) ++FPos;
        return FText.substr(start, FPos - start);
    }

    // A run of digits and points after spaces, a minus only first; "" past
    // the end.
    std::string ReadNumber()
    {
        if (AtEnd()) return {};
        SkipSpaces();
        const size_t start = FPos;
        if (!AtEnd() && FText[FPos] == '-') ++FPos;
        while (!AtEnd() && (IsDigit(FText[FPos]) || FText[FPos] == '.')) ++FPos;
        return FText.substr(start, FPos - start);
    }

    bool ReadNumberValue(float& AValue) { return ConvertNumber(ReadNumber(), AValue); }

    // Two numbers between separators (spaces and commas). Past the end of
    // the text the point is (0, 0) and does not fail.
    bool ReadPoint(TzfPoint& APoint)
    {
        if (AtEnd()) {
            APoint = {};
            return true;
        }
        SkipSeparators();
        const std::string x = ReadNumber();
        SkipSeparators();
        const std::string y = ReadNumber();
        SkipSeparators();
        return ConvertNumber(x, APoint.x) && ConvertNumber(y, APoint.y);
    }

    // A minus or a digit after a command's arguments starts another set.
    bool AtRepeat() const { return !AtEnd() && (FText[FPos] == '-' || IsDigit(FText[FPos])); }

private:
    void SkipSpaces()
    {
        while (!AtEnd() && FText[FPos] == ' ') ++FPos;
    }
    void SkipSeparators()
    {
        while (!AtEnd() && (FText[FPos] == ' ' || FText[FPos] == ',')) ++FPos;
    }

    std::string FText;
    size_t FPos = 0;
};

} // namespace

// ---------------------------------------------------------------- [SECTION] Commands

// Carries out one command letter. A failing argument set ends the command;
// what earlier sets appended stays.
static void RunCommand(TzfPathData& APath, TPathTextReader& AReader, char ALetter)
{
    // Reads and appends one set per pass while the text holds further sets.
    auto repeated = [&AReader](auto&& AOneSet) {
        do {
            if (!AOneSet()) return;
        } while (AReader.AtRepeat());
    };
    auto onePoint = [&](void (TzfPathData::*AAppend)(const TzfPoint&)) {
        repeated([&] {
            TzfPoint p;
            if (!AReader.ReadPoint(p)) return false;
            (APath.*AAppend)(p);
            return true;
        });
    };
    auto twoPoints = [&](void (TzfPathData::*AAppend)(const TzfPoint&, const TzfPoint&)) {
        repeated([&] {
            TzfPoint p1, p2;
            if (!AReader.ReadPoint(p1) || !AReader.ReadPoint(p2)) return false;
            (APath.*AAppend)(p1, p2);
            return true;
        });
    };
    auto threePoints = [&](void (TzfPathData::*AAppend)(const TzfPoint&, const TzfPoint&, const TzfPoint&)) {
        repeated([&] {
            TzfPoint p1, p2, p3;
            if (!AReader.ReadPoint(p1) || !AReader.ReadPoint(p2) || !AReader.ReadPoint(p3)) return false;
            (APath.*AAppend)(p1, p2, p3);
            return true;
        });
    };
    auto oneNumber = [&](void (TzfPathData::*AAppend)(float)) {
        float v;
        if (AReader.ReadNumberValue(v)) (APath.*AAppend)(v);
    };
    auto arc = [&](bool ARelative) {
        const TzfPoint p1 = APath.LastPoint();
        TzfPoint radius, flags, end;
        float angle;
        if (!AReader.ReadPoint(radius) || !AReader.ReadNumberValue(angle) || !AReader.ReadPoint(flags)
            || !AReader.ReadPoint(end))
            return;
        if (ARelative) end = {p1.x + end.x, p1.y + end.y};
        // An arc without a centre form (zero radius) is dropped.
        (void)APath.AddArcSvg(p1, radius, angle, flags.x == 1, flags.y == 1, end);
    };

    switch (ALetter) {
    case 'Z':
    case 'z': APath.ClosePath(); break;
    case 'M': onePoint(&TzfPathData::MoveTo); break;
    case 'm': onePoint(&TzfPathData::MoveToRel); break;
    case 'L': onePoint(&TzfPathData::LineTo); break;
    case 'l': onePoint(&TzfPathData::LineToRel); break;
    case 'C': threePoints(&TzfPathData::CurveTo); break;
    case 'c': threePoints(&TzfPathData::CurveToRel); break;
    case 'S': twoPoints(&TzfPathData::SmoothCurveTo); break;
    case 's': twoPoints(&TzfPathData::SmoothCurveToRel); break;
    case 'H': oneNumber(&TzfPathData::HLineTo); break;
    case 'h': oneNumber(&TzfPathData::HLineToRel); break;
    case 'V': oneNumber(&TzfPathData::VLineTo); break;
    case 'v': oneNumber(&TzfPathData::VLineToRel); break;
    case 'Q':
    case 'q': {
        // Quadratic curves are not drawn; their numbers are stepped over.
        TzfPoint p;
        if (AReader.ReadPoint(p)) (void)AReader.ReadPoint(p);
        break;
    }
    case 'T':
    case 't': {
        TzfPoint p;
        (void)AReader.ReadPoint(p);
        break;
    }
    case 'A': arc(false); break;
    case 'a': arc(true); break;
    default: break;
    }
}

void TzfPathData::SetPathString(const std::string& Value)
{
    // Tabs and line breaks vanish without a trace: "1\n2" reads as 12.
    std::string text;
    text.reserve(Value.size());
    for (char c : Value)
        if (c != '\t' && c != '\n' && c != '\r') text.push_back(c);

    FPoints.clear();
    TPathTextReader reader(std::move(text));
    // Each pass reads a run of command letters and carries them out; a pass
    // that moves nowhere ends reading.
    for (;;) {
        const size_t start = reader.Position();
        for (char letter : reader.ReadCommands()) RunCommand(*this, reader, letter);
        if (reader.Position() == start) break;
    }
    Changed();
}

// ---------------------------------------------------------------- [SECTION] The published property

WideString TzfPathData::Data() const { return AsciiToWide(GetPathString()); }

void TzfPathData::SetData(const WideString& AValue) { SetPathString(WideToAnsi(AValue)); }
