// JSON documents compared by meaning: with array order kept, optionally without members the
// platform adds, or with arrays as unordered collections at every depth.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::provider::common::jsonutil {

// Both texts are JSON of the same meaning: key order and white space aside, numbers compared
// by their exact value (1.0 equals 1, two IDs past 2^53 differ), array order kept. Empty or
// malformed text is never equal.
bool JSONBytesEqual(std::string_view a, std::string_view b);

// Whether two JSON texts mean the same (JSONBytesEqual) once the top-level members `ignored`
// are left out of both; text that is no object is compared whole.
bool JSONDocumentsEqual(std::string_view a, std::string_view b, const std::vector<std::string>& ignored);

// `text` decoded as an array of objects with the members `ignored` left out of each element
// (members deeper inside stay). Text of another shape is the decoder's error.
Result<json::Any> ObjectsWithout(std::string_view text, const std::vector<std::string>& ignored);

// What a read keeps of a document the platform answers, where the state held one before
// (`prior`: what the configuration wrote, after a write): at every depth only the members `prior`
// holds, their values as answered, so that the members the platform fills in by itself plan no
// change while a member the configuration stops writing still does. An element of a list is
// kept as the element of the prior list it answers (itself once so kept, its own position first),
// else as the one at its position; an element past the prior list's end, a value of another kind
// and a scalar stay as answered.
json::Any KeptOfAnswer(const json::Any& answer, const json::Any& prior);

// Both texts decode (the first value of each; numbers compared as their decimal text, so 1 and
// 1.0 differ) and are equal with array elements paired regardless of order, repeats counted.
// False when either text is not JSON.
bool EqualIgnoringArrayOrder(std::string_view a, std::string_view b);

// The first JSON value of `text`, compact, members in document order; what follows it is not
// read. A syntax error is the error.
Result<std::string> FirstValue(std::string_view text);

// How member names are matched to a record's keys: as the decoder matches them (exactly, else in
// any letter case), or exactly, as a record written back would spell them.
enum class KeyCase { kAny, kExact };

// The first member of `text`'s first value, at any depth, that the records of `codec` do not
// know: "json: unknown field \"<name>\"". Values with a JSON form of their own (not records) are
// not looked into.
Status CheckKnownMembers(std::string_view text, const json::Codec& codec, KeyCase keys = KeyCase::kAny);

// Decodes the first JSON value of `text` into `out`, refusing members its records do not know.
template <typename T>
Status UnmarshalFirstStrict(std::string_view text, T& out) {
  TIVRAK_ASSIGN_OR_RETURN(std::string first, FirstValue(text));
  TIVRAK_RETURN_IF_ERROR(CheckKnownMembers(first, json::CodecFor<T>()));
  return json::Unmarshal(first, out);
}

}  // namespace tivrak::provider::common::jsonutil
