#include "script/script_engine.h"

#include <duktape.h>

#include "script/engine_errors.h"
#include "script/engine_values.h"
#include "text/numbers.h"
#include "text/rewrite.h"

namespace postpics {
namespace {

const Text kJScript = "JScript";
const Text kVBScript = "VBScript";

// No VBScript interpreter exists here: in that language every evaluation fails with this record.
ScriptError vbscriptUnavailable() {
  ScriptError error;
  error.source = kVBScript;
  error.description = "no VBScript interpreter is available, only JScript runs";
  return error;
}

ScriptError procedureNotDefined(const Text& procedure) {
  ScriptError error;
  error.source = "ReferenceError";
  error.description = "procedure '" + procedure + "' is not defined";
  return error;
}

// [name] -> [the global of that name]. Runs protected, as a global may be a getter that throws.
duk_ret_t getGlobal(duk_context* context, void* /*unused*/) {
  constexpr duk_idx_t kName = 0;
  duk_push_global_object(context);
  duk_dup(context, kName);
  duk_get_prop(context, -2);
  return 1;
}

// The line (counted from 1) of code, without its line break; empty when there is no such line.
Text lineOfCode(const Text& code, const Text& line) {
  const TextArray lines = splitText(code, "\n");
  const int number = toInt(line);
  if (number < 1 || number > static_cast<int>(lines.size())) return {};
  const Text& found = lines[static_cast<std::size_t>(number - 1)];
  return (!found.empty() && found.back() == '\r') ? found.substr(0, found.size() - 1) : found;
}

}  // namespace

ScriptEngine::ScriptEngine() : heap_(duktape::createHeap()), language_(kJScript) {}

ScriptEngine::~ScriptEngine() = default;

ScriptError ScriptEngine::lastError() const {
  return lastError_;
}

Text ScriptEngine::language(Text& name, bool set) {
  if (set) {
    if (name != kJScript) name = kVBScript;
    language_ = name;
  }
  return heap_ ? language_ : Text();
}

Text ScriptEngine::eval(const Text& expression) {
  const duktape::StackRestorer restore(heap_.get());
  return evaluate(expression) ? duktape::textAt(heap_.get(), -1) : Text();
}

int ScriptEngine::executeStatement(const Text& statement) {
  const duktape::StackRestorer restore(heap_.get());
  return evaluate(statement) ? duktape::wholeNumberAt(heap_.get(), -1) : 0;
}

Text ScriptEngine::run(const Text& procedure, const Text& first, const Text& second, const Text& third,
                       const Text& fourth, const Text& fifth) {
  const duktape::StackRestorer restore(heap_.get());
  return call(procedure, {first, second, third, fourth, fifth}) ? duktape::textAt(heap_.get(), -1) : Text();
}

Text ScriptEngine::runWithNumbers(const Text& procedure, const Text& first, int second, int third,
                                  const Text& fourth, const Text& fifth) {
  const duktape::StackRestorer restore(heap_.get());
  return call(procedure, {first, second, third, fourth, fifth}) ? duktape::textAt(heap_.get(), -1) : Text();
}

Bytes ScriptEngine::runBytes(const Text& procedure, const Text& first, const Text& second, const Text& third,
                             const Text& fourth, const Text& fifth) {
  const duktape::StackRestorer restore(heap_.get());
  return call(procedure, {first, second, third, fourth, fifth}) ? duktape::bytesAt(heap_.get(), -1) : Bytes();
}

int ScriptEngine::reset() {
  lastError_ = ScriptError();
  // A fresh heap is the surest way to drop everything the old one defined.
  if (heap_) heap_ = duktape::createHeap();
  return 0;
}

int ScriptEngine::addCode(const Text& code) {
  // Added code and statements both run in the global scope, where their definitions stay.
  return executeStatement(code);
}

// Starts every call with a clean error record; false (with the record saying why, if anything can)
// when nothing can be evaluated.
bool ScriptEngine::ready() {
  lastError_ = ScriptError();
  if (!heap_) return false;
  if (language_ != kJScript) {
    lastError_ = vbscriptUnavailable();
    return false;
  }
  return true;
}

// Runs code as a program in the global scope and leaves its value on the stack.
bool ScriptEngine::evaluate(const Text& code) {
  if (!ready()) return false;
  duk_context* context = heap_.get();
  duktape::pushText(context, code);
  duk_push_string(context, "script");  // the file name errors mention
  if (duk_pcompile(context, 0) != 0) {
    recordError();
    lastError_.text = lineOfCode(code, lastError_.line);
    return false;
  }
  if (duk_pcall(context, 0) != 0) {
    recordError();
    return false;
  }
  return true;
}

// Calls the global procedure and leaves its value on the stack.
bool ScriptEngine::call(const Text& procedure, const Arguments& arguments) {
  if (!ready()) return false;
  duk_context* context = heap_.get();
  duktape::pushText(context, procedure);
  if (duk_safe_call(context, getGlobal, nullptr, 1, 1) != 0) {
    recordError();
    return false;
  }
  if (!duk_is_callable(context, -1)) {
    lastError_ = procedureNotDefined(procedure);
    return false;
  }
  for (const Argument& argument : arguments) {
    if (const Text* text = std::get_if<Text>(&argument)) {
      duktape::pushText(context, *text);
    } else {
      duk_push_int(context, std::get<int>(argument));
    }
  }
  if (duk_pcall(context, static_cast<duk_idx_t>(arguments.size())) != 0) {
    recordError();
    return false;
  }
  return true;
}

void ScriptEngine::recordError() {
  lastError_ = duktape::errorRecordAt(heap_.get(), -1);
}

Text currentTimeMillis() {
  return timeMillisAt(std::chrono::system_clock::now());
}

Text timeMillisAt(std::chrono::system_clock::time_point moment) {
  const auto sinceEpoch = std::chrono::floor<std::chrono::milliseconds>(moment.time_since_epoch());
  return toText(static_cast<std::int64_t>(sinceEpoch.count()));
}

}  // namespace postpics
