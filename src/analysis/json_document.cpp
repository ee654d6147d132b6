#include "analysis/json_document.h"

#include <json-c/json.h>

namespace postpics {

void JsonRelease::operator()(json_object* node) const { json_object_put(node); }

JsonDocument parseJson(const Text& text) {
  // The tokener's default depth limit turns absurdly nested input into a parse error instead of
  // deep recursion, and a text beyond its 2 GB limit gives no document either.
  return JsonDocument(json_tokener_parse(text.c_str()));
}

json_object* jsonMember(const json_object* node, const char* key) {
  json_object* member = nullptr;
  if (!json_object_object_get_ex(node, key, &member)) return nullptr;
  return member;
}

std::size_t jsonArrayLength(const json_object* node) {
  if (!json_object_is_type(node, json_type_array)) return 0;
  return json_object_array_length(node);
}

json_object* jsonElement(const json_object* node, std::size_t index) {
  if (index >= jsonArrayLength(node)) return nullptr;
  return json_object_array_get_idx(node, index);
}

}  // namespace postpics
