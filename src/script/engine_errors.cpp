#include "script/engine_errors.h"

#include "script/engine_values.h"
#include "text/numbers.h"

namespace postpics::duktape {
namespace {

// Where pushErrorFields leaves its results, counted from the top of the stack.
enum ReturnedField : duk_idx_t { kLine = -4, kNumber = -3, kName = -2, kDescription = -1 };
constexpr duk_ret_t kReturnedFields = 4;

// [thrown] -> [line, number, name, description]. Runs protected: reading a property of a thrown
// object, or turning it into a string, may run script code that throws again.
duk_ret_t pushErrorFields(duk_context* context, void* /*unused*/) {
  constexpr duk_idx_t kThrown = 0;
  const bool isObject = duk_is_object(context, kThrown);
  for (const char* property : {"lineNumber", "number", "name", "message"}) {
    if (isObject) {
      duk_get_prop_string(context, kThrown, property);
    } else {
      duk_push_undefined(context);
    }
  }
  // A thrown value without a message (throw 5, throw "text") describes itself.
  if (!duk_is_string(context, kDescription)) {
    duk_pop(context);
    duk_dup(context, kThrown);
    duk_to_string(context, -1);
  }
  return kReturnedFields;
}

Text numberTextAt(duk_context* context, duk_idx_t index) {
  return duk_is_number(context, index) ? toText(duk_get_number(context, index)) : Text("0");
}

Text stringTextAt(duk_context* context, duk_idx_t index) {
  return duk_is_string(context, index) ? textAt(context, index) : Text();
}

}  // namespace

ScriptError errorRecordAt(duk_context* context, duk_idx_t index) {
  const StackRestorer restore(context);
  duk_dup(context, index);
  ScriptError record;
  // Should reading throw again, nothing is known about the error.
  if (duk_safe_call(context, pushErrorFields, nullptr, 1, kReturnedFields) != 0) return record;
  record.line = numberTextAt(context, kLine);
  record.number = numberTextAt(context, kNumber);
  record.source = stringTextAt(context, kName);
  record.description = stringTextAt(context, kDescription);
  return record;
}

}  // namespace postpics::duktape
