#pragma once
// Readable type names live with the code the server and the tools share (the save file's records
// name their types with them); engine and game code keep including them by this name.
#include "shared/core/TypeName.h"
