#pragma once
// Internal to the script library: the error record of a value the script threw.

#include <duktape.h>

#include "script/script_engine.h"

namespace postpics::duktape {

// Line and number from the thrown value's lineNumber and number, source from its name, the
// description from its message (or from the value itself when it has none). Column and text are
// left for the caller: the engine knows no columns, and only the caller knows the code.
ScriptError errorRecordAt(duk_context* context, duk_idx_t index);

}  // namespace postpics::duktape
