// ident_maps.h - cursors, and the identifier maps through which form
// streams write integer properties of cursors and colours by name
// ("Cursor = crHandPoint", "Color = clBtnFace") and read them back.
//
// A property takes a map as its table:
//     c.Property(u"Cursor", &V::CursorValue, &V::SetCursorValue, CursorIdents()).Default(crDefault);
// The writer gives the name when the value has one and the plain number
// otherwise; the reader takes either.
#pragma once

#include "framework/class_registry.h"
#include "framework/graphics.h"

#include <cstdint>

// A mouse cursor: the platform's standard cursors are the negative values,
// 0 is the control's default.
using TCursor = std::int16_t;

constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// "crDefault" ... "crSizeAll" with their values; names and values unique.
const TEnumInfo& CursorIdents();
// The named plain colours ("clBlack" ... "clMedGray"), the system colours
// ("clScrollBar" ... "clMenuBar") and the markers "clNone" and "clDefault";
// names and values unique.
const TEnumInfo& ColorIdents();
