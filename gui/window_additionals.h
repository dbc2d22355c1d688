#pragma once

#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/edit_dialogs.h"
#include "gui/input_gate.h"
#include "gui/response_tips.h"
#include "gui/tips.h"
#include "gui/window_front.h"
