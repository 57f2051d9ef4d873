#pragma once
// The object model's classes, declared for the headers that name each other.
#include "platform/runtime/object.h"

namespace tally::app {

using rt::Ref;

class Application;
class Workbooks;
class Workbook;
class Window;
class Sheets;
class Worksheet;
class OLEObject;
class Range;
class Font;
class Interior;
class Borders;
class Border;
class FormatConditions;
class FormatCondition;

}  // namespace tally::app
