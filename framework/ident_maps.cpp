// ident_maps.cpp - the cursor and colour identifier maps.

#include "framework/ident_maps.h"

#include <utility>
#include <vector>

namespace {

// A system colour: the marker bit and the platform's colour index.
constexpr std::int64_t SystemColor(std::uint32_t AIndex) { return static_cast<TColor>(0x80000000u | AIndex); }

} // namespace

// Builds the map on the first call and hands out the same object on every later one, so a caller
// may keep the reference. Each TCursor widens to 64 bits with its sign: crHandPoint is stored as
// -21, not as 65515, and a lookup by value has to use the signed number too.
const TEnumInfo& CursorIdents()
{
    // The values run from 0 down to -22 but skip -5, which has no name here. A cursor constant
    // added to the header needs its pair in this list as well, or its value has no name to be
    // written under.
    static const TEnumInfo info(
        u"TCursor",
        std::vector<std::pair<WideString, std::int64_t>>{
            {u"crDefault", crDefault},     {u"crNone", crNone},           {u"crArrow", crArrow},
            {u"crCross", crCross},         {u"crIBeam", crIBeam},         {u"crSizeNESW", crSizeNESW},
            {u"crSizeNS", crSizeNS},       {u"crSizeNWSE", crSizeNWSE},   {u"crSizeWE", crSizeWE},
            {u"crUpArrow", crUpArrow},     {u"crHourGlass", crHourGlass}, {u"crDrag", crDrag},
            {u"crNoDrop", crNoDrop},       {u"crHSplit", crHSplit},       {u"crVSplit", crVSplit},
            {u"crMultiDrag", crMultiDrag}, {u"crSQLWait", crSQLWait},     {u"crNo", crNo},
            {u"crAppStart", crAppStart},   {u"crHelp", crHelp},           {u"crHandPoint", crHandPoint},
            {u"crSizeAll", crSizeAll},
        });
    return info;
}

// Plain and system colours can share one map because their values don't meet: plain ones stay
// within 0xFFFFFF, while SystemColor sets the top bit. With a 32-bit signed TColor, clBtnFace is
// 0x8000000F, a negative number, and on Windows ColorToRGB tests that sign before taking index 15
// from the low byte.
const TEnumInfo& ColorIdents()
{
    // Red is the low byte: clSkyBlue, 0xF0CAA6, is blue F0, green CA, red A6, so a value in RRGGBB
    // notation needs its outer bytes swapped first. The system indices go from 0 to 30 without 25.
    static const TEnumInfo info(
        u"TColor",
        std::vector<std::pair<WideString, std::int64_t>>{
            // Plain colours, 0x00BBGGRR.
            {u"clBlack", 0x000000},
            {u"clMaroon", 0x000080},
            {u"clGreen", 0x008000},
            {u"clOlive", 0x008080},
            {u"clNavy", 0x800000},
            {u"clPurple", 0x800080},
            {u"clTeal", 0x808000},
            {u"clGray", 0x808080},
            {u"clSilver", 0xC0C0C0},
            {u"clRed", 0x0000FF},
            {u"clLime", 0x00FF00},
            {u"clYellow", 0x00FFFF},
            {u"clBlue", 0xFF0000},
            {u"clFuchsia", 0xFF00FF},
            {u"clAqua", 0xFFFF00},
            {u"clWhite", 0xFFFFFF},
            {u"clMoneyGreen", 0xC0DCC0},
            {u"clSkyBlue", 0xF0CAA6},
            {u"clCream", 0xF0FBFF},
            {u"clMedGray", 0xA4A0A0},
            // System colours by the platform's colour index.
            {u"clScrollBar", SystemColor(0)},
            {u"clBackground", SystemColor(1)},
            {u"clActiveCaption", SystemColor(2)},
            {u"clInactiveCaption", SystemColor(3)},
            {u"clMenu", SystemColor(4)},
            {u"clWindow", SystemColor(5)},
            {u"clWindowFrame", SystemColor(6)},
            {u"clMenuText", SystemColor(7)},
            {u"clWindowText", SystemColor(8)},
            {u"clCaptionText", SystemColor(9)},
            {u"clActiveBorder", SystemColor(10)},
            {u"clInactiveBorder", SystemColor(11)},
            {u"clAppWorkSpace", SystemColor(12)},
            {u"clHighlight", SystemColor(13)},
            {u"clHighlightText", SystemColor(14)},
            {u"clBtnFace", SystemColor(15)},
            {u"clBtnShadow", SystemColor(16)},
            {u"clGrayText", SystemColor(17)},
            {u"clBtnText", SystemColor(18)},
            {u"clInactiveCaptionText", SystemColor(19)},
            {u"clBtnHighlight", SystemColor(20)},
            {u"cl3DDkShadow", SystemColor(21)},
            {u"cl3DLight", SystemColor(22)},
            {u"clInfoText", SystemColor(23)},
            {u"clInfoBk", SystemColor(24)},
            {u"clHotLight", SystemColor(26)},
            {u"clGradientActiveCaption", SystemColor(27)},
            {u"clGradientInactiveCaption", SystemColor(28)},
            {u"clMenuHighlight", SystemColor(29)},
            {u"clMenuBar", SystemColor(30)},
            // Markers above every plain colour.
            {u"clNone", clNone},
            {u"clDefault", clDefault},
        });
    return info;
}
