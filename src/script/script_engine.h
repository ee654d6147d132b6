#pragma once
// A small script engine: JScript (run by Duktape) behind the handful of calls the program needs.
// Every call that fails answers with the empty value of its result and fills the error record.

#include <array>
#include <chrono>
#include <variant>

#include "script/duktape_heap.h"
#include "text/text_types.h"

namespace postpics {

// What the last failed call reported. Numbers are decimal Text, "0" when unknown.
struct ScriptError {
  Text line = "0";
  Text column = "0";
  Text number = "0";
  Text source;       // the kind of error, e.g. SyntaxError
  Text description;  // its message
  Text text;         // the line of code that did not compile
};

class ScriptEngine {
 public:
  // Creates the engine with JScript as its language; when that fails the engine is empty and
  // answers every call with empty values.
  ScriptEngine();
  ~ScriptEngine();
  // Not copyable: a copy would share the engine's heap, and whichever copy went first would leave
  // the other with a destroyed one. Nothing needs to copy an engine.
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  ScriptError lastError() const;
  // With set true, any name but exactly "JScript" becomes "VBScript", in name too. Returns the
  // current language (empty for an empty engine).
  Text language(Text& name, bool set);
  Text eval(const Text& expression);
  // The statement's value when it is a number, truncated toward zero; otherwise 0.
  int executeStatement(const Text& statement);
  // Calls the procedure with exactly five arguments; omitted ones are empty Text or 0.
  Text run(const Text& procedure, const Text& first = {}, const Text& second = {}, const Text& third = {},
           const Text& fourth = {}, const Text& fifth = {});
  Text runWithNumbers(const Text& procedure, const Text& first = {}, int second = 0, int third = 0,
                      const Text& fourth = {}, const Text& fifth = {});
  // A buffer result as its bytes; any other result as the bytes of its Text.
  Bytes runBytes(const Text& procedure, const Text& first = {}, const Text& second = {}, const Text& third = {},
                 const Text& fourth = {}, const Text& fifth = {});
  // Drops every definition and all added code. Always 0.
  int reset();
  // Runs code in the global scope so that what it defines stays; its value as executeStatement.
  int addCode(const Text& code);

 private:
  using Argument = std::variant<Text, int>;
  using Arguments = std::array<Argument, 5>;  // a procedure always gets exactly five

  bool ready();
  bool evaluate(const Text& code);
  bool call(const Text& procedure, const Arguments& arguments);
  void recordError();

  duktape::Heap heap_;
  Text language_;
  ScriptError lastError_;
};

// Milliseconds since 1970-01-01 00:00 UTC as decimal digits, what JScript's new Date().getTime()
// answers. Read from the clock itself: an engine built and dropped for it cost more than the album
// request the stamp goes into.
Text currentTimeMillis();

// The same digits for a given moment: whole milliseconds, the fraction dropped, as a Date keeps it.
Text timeMillisAt(std::chrono::system_clock::time_point moment);

}  // namespace postpics
