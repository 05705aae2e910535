// The core as the front ends see it: evaluating a text into a results pane (calculator and
// program mode, or line by line), showing values, sessions, user procedures, the function names,
// code-page conversions and the host services a front end provides. The CLI and the window
// include this header instead of the core's internals.
#pragma once

#include "base/codepage.h"
#include "base/format_result.h"
#include "base/messages.h"
#include "base/system_services.h"
#include "functions/constants.h"
#include "functions/function_table.h"
#include "interpreter/bracket_suggestion.h"
#include "functions/unit_text.h"
#include "interpreter/evaluation.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "quillmox/version.h"
