#pragma once
// The spreadsheet object model, all of it.
#include "platform/app/application.h"
#include "platform/app/conditions.h"
#include "platform/app/constants.h"
#include "platform/app/format.h"
#include "platform/app/range.h"
#include "platform/app/sheets.h"
#include "platform/app/values.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
