// Methods whose bodies are not built yet: each raises the "not implemented"
// error. Building a method means moving it from here into its own file.
// Every public method of the set-up class is built (ksl.cpp).
#include "common/server.h"
#include "setup/tallyform.h"
