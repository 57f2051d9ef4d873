#include "platform/com/unknown.h"

namespace tally::com {

// Out of line so that the type information of the interfaces lives once, in
// the platform library, for every deliverable that implements them.
IUnknown::~IUnknown() = default;
IClassFactory::~IClassFactory() = default;

}  // namespace tally::com
