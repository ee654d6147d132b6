#pragma once
// One parsed album answer and the read-only walks the listing makes through it. A lookup on a
// missing document, a missing member or a node of the wrong kind finds nothing (nullptr), so a
// chain of lookups never needs a check in between.

#include <cstddef>
#include <memory>

#include "text/text_types.h"

struct json_object;

namespace postpics {

struct JsonRelease {
  void operator()(json_object* node) const;
};

// Owns the whole tree; the nodes found in it are borrowed and live as long as the document.
using JsonDocument = std::unique_ptr<json_object, JsonRelease>;

// Empty when the text does not parse, nests deeper than the parser allows, or is too long for it.
JsonDocument parseJson(const Text& text);

// The member of an object; nullptr when node is no object or has no such member.
json_object* jsonMember(const json_object* node, const char* key);

// Elements of an array; 0 when node is no array.
std::size_t jsonArrayLength(const json_object* node);
// The element at a 0-based index; nullptr when node is no array or the index lies outside it.
json_object* jsonElement(const json_object* node, std::size_t index);

}  // namespace postpics
