#include "game/ui/UIController.h"
