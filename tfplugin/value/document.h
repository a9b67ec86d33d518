// What a JSON document an argument holds is made of, as the API client's records declare it: the
// members of each object and the kind of each value. A type says which record an argument's
// document is (Stated::Record), so that what reads the type (a walk that adds each member a
// configuration leaves out) finds the members a user may write there, and a valid value of each.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tivrak::json {
struct Codec;
}

namespace tivrak::tfplugin::value {

struct DocumentMember;

struct Document {
  enum class Is {
    kAny,  // a value of any kind, or one the declaration does not describe (a family of records)
    kText,
    kWhole,
    kNumber,
    kBool,
    kRecord,  // an object of the members `members` gives
    kList,    // a list of `element`s
    kMap,     // an object of `element`s under keys of the user's
  };
  Is is = Is::kAny;
  std::vector<std::string> allowed{};   // kText: the values it takes, where its declaration lists them
  std::optional<int64_t> min{}, max{};  // kWhole: its bounds, where declared
  // kRecord: its members in their order; kList, kMap: the element. Made when asked for, since a
  // record may hold itself.
  std::function<std::vector<DocumentMember>()> members{};
  std::function<Document()> element{};
  // kAny of a family of records, one picked by what an object holds (a member that names its
  // kind): the record of the object whose JSON text is given, none where it names none.
  std::function<std::optional<Document>(std::string_view object)> pick{};

  // The member of `key` (exactly, else in any letter case, as the records' decoders match keys),
  // where this is a record that declares it.
  std::optional<DocumentMember> Member(std::string_view key) const;
};

struct DocumentMember {
  std::string key;
  Document kind;
  bool required = false;  // the record is refused without it
};

// The document of the API client's records as `codec` (json::CodecFor<T>()) declares them:
// records by their fields, optional values and pointers as what they hold, lists and maps by
// their elements; a value with a JSON form of its own is kAny.
Document DocumentOf(const json::Codec& codec);

}  // namespace tivrak::tfplugin::value
