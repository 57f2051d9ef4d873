// Methods whose bodies are not built yet: each raises the "not implemented"
// error. Building a method means moving it from here into its own file.
// Every method of the class statistics class is built now.
#include "classstats/tallycalc.h"
#include "common/server.h"

namespace tally::classstats {}  // namespace tally::classstats
