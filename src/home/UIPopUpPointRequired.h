// The point-required dialog lives beside the completion dialog.
#pragma once
#include "home/UIPopUpDecorateCompleted.h"
