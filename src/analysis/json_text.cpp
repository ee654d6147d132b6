#include "analysis/json_text.h"

#include <json-c/json.h>

#include <cstdint>
#include <limits>
#include <string_view>

#include "text/numbers.h"

namespace postpics {

namespace {

bool fitsInt32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

Text jsonText(const json_object* node) {
  switch (json_object_get_type(node)) {
    case json_type_string:
      // json-c reads strings through a non-const pointer, though it changes nothing.
      return asText(std::string_view(json_object_get_string(const_cast<json_object*>(node)),
                                     static_cast<std::size_t>(json_object_get_string_len(node))));
    case json_type_int: {
      const std::int64_t value = json_object_get_int64(node);
      // Beyond 64 signed bits the parser keeps the value unsigned; reading it as double covers both.
      if (fitsInt32(value)) return toText(static_cast<int>(value));
      return toText(json_object_get_double(node));
    }
    case json_type_double:
      return toText(json_object_get_double(node));
    case json_type_boolean:
      return toText(json_object_get_boolean(node) != 0);
    case json_type_object:
    case json_type_array:
      return Text();
    case json_type_null:
      break;
  }
  return "0";
}

}  // namespace postpics
