#include "core/version.h"
// The constants live in the header; this unit keeps the module's pair of files.
