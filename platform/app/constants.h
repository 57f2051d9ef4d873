#pragma once
// The object model's named constants, with the numbers the application's
// type library gives them, so that macro code ported one to one keeps its
// literal arguments meaning the same thing.
#include <cstdint>

namespace tally::app {

// Directions of End, and the shift of Delete and Insert.
inline constexpr int32_t xlUp = -4162;
inline constexpr int32_t xlDown = -4121;
inline constexpr int32_t xlToLeft = -4159;
inline constexpr int32_t xlToRight = -4161;
inline constexpr int32_t xlShiftUp = -4162;
inline constexpr int32_t xlShiftDown = -4121;
inline constexpr int32_t xlShiftToLeft = -4159;
inline constexpr int32_t xlShiftToRight = -4161;
inline constexpr int32_t xlFormatFromLeftOrAbove = 0;
inline constexpr int32_t xlFormatFromRightOrBelow = 1;

// AutoFill.
inline constexpr int32_t xlFillDefault = 0;
inline constexpr int32_t xlFillCopy = 1;
inline constexpr int32_t xlFillSeries = 2;

// Sort.
inline constexpr int32_t xlAscending = 1;
inline constexpr int32_t xlDescending = 2;
inline constexpr int32_t xlGuess = 0;
inline constexpr int32_t xlYes = 1;
inline constexpr int32_t xlNo = 2;
inline constexpr int32_t xlPinYin = 1;
inline constexpr int32_t xlStroke = 2;
inline constexpr int32_t xlTopToBottom = 1;
inline constexpr int32_t xlLeftToRight = 2;
inline constexpr int32_t xlSortNormal = 0;
inline constexpr int32_t xlSortTextAsNumbers = 1;

// SpecialCells.
inline constexpr int32_t xlCellTypeBlanks = 4;
inline constexpr int32_t xlCellTypeConstants = 2;
inline constexpr int32_t xlCellTypeFormulas = -4123;

// Borders: indexes, line styles and weights.
inline constexpr int32_t xlDiagonalDown = 5;
inline constexpr int32_t xlDiagonalUp = 6;
inline constexpr int32_t xlEdgeLeft = 7;
inline constexpr int32_t xlEdgeTop = 8;
inline constexpr int32_t xlEdgeBottom = 9;
inline constexpr int32_t xlEdgeRight = 10;
inline constexpr int32_t xlInsideVertical = 11;
inline constexpr int32_t xlInsideHorizontal = 12;
inline constexpr int32_t xlContinuous = 1;
inline constexpr int32_t xlDash = -4115;
inline constexpr int32_t xlDashDot = 4;
inline constexpr int32_t xlDashDotDot = 5;
inline constexpr int32_t xlDot = -4118;
inline constexpr int32_t xlDouble = -4119;
inline constexpr int32_t xlSlantDashDot = 13;
inline constexpr int32_t xlLineStyleNone = -4142;
inline constexpr int32_t xlHairline = 1;
inline constexpr int32_t xlThin = 2;
inline constexpr int32_t xlMedium = -4138;
inline constexpr int32_t xlThick = 4;

// Colours and fills.
inline constexpr int32_t xlNone = -4142;
inline constexpr int32_t xlAutomatic = -4105;
inline constexpr int32_t xlColorIndexNone = -4142;
inline constexpr int32_t xlColorIndexAutomatic = -4105;
inline constexpr int32_t xlSolid = 1;
inline constexpr int32_t xlThemeColorDark1 = 1;
inline constexpr int32_t xlThemeColorLight1 = 2;
inline constexpr int32_t xlThemeColorDark2 = 3;
inline constexpr int32_t xlThemeColorLight2 = 4;
inline constexpr int32_t xlThemeColorAccent1 = 5;
inline constexpr int32_t xlThemeColorAccent2 = 6;
inline constexpr int32_t xlThemeColorAccent3 = 7;
inline constexpr int32_t xlThemeColorAccent4 = 8;
inline constexpr int32_t xlThemeColorAccent5 = 9;
inline constexpr int32_t xlThemeColorAccent6 = 10;

// Alignment.
inline constexpr int32_t xlGeneral = 1;
inline constexpr int32_t xlLeft = -4131;
inline constexpr int32_t xlCenter = -4108;
inline constexpr int32_t xlRight = -4152;
inline constexpr int32_t xlTop = -4160;
inline constexpr int32_t xlBottom = -4107;

// Conditional formats.
inline constexpr int32_t xlCellValue = 1;
inline constexpr int32_t xlExpression = 2;

// File formats of SaveAs.
inline constexpr int32_t xlWorkbookNormal = -4143;
inline constexpr int32_t xlExcel8 = 56;
inline constexpr int32_t xlOpenXMLWorkbook = 51;
inline constexpr int32_t xlOpenXMLWorkbookMacroEnabled = 52;
inline constexpr int32_t xlWorkbookDefault = 51;

}  // namespace tally::app
