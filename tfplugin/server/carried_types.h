// The implied value types of a carried schema answer (grpc_adapter.h), read from its wire bytes
// one type at a time as calls name them. A plug-in process serves a walk of a few types; typing
// only those spares it building every type's schema (the rule-format tables among them) at its
// first call.
//
// A service that carries an answer types its calls from it alone (grpc_adapter.h). The plug-in's
// answer is made and checked when it is built (main/schema_answer_test.cpp), so bytes that do not
// parse, or an entry that does not, is a broken build: the error of the call that needs it, never
// typed from the providers' schema in its place.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::server {

class CarriedTypes {
 public:
  // What a call is typed by: the provider block, provider_meta, or a type of one of the three kinds.
  enum class Kind { kProvider, kProviderMeta, kResource, kDataSource, kAction };
  // One past the last kind: the size of a table by kind.
  static constexpr size_t kKinds = static_cast<size_t>(Kind::kAction) + 1;
  // "resource", "data source", "action"; the two blocks by their names.
  static const char* Noun(Kind kind);

  // Indexes the answer's types; the bytes must outlive this. Fails on bytes that are not a
  // schema answer.
  static Result<std::unique_ptr<CarriedTypes>> Index(std::string_view answer);

  // The type of `name` (none for the two blocks), which lives as long as this object; null where
  // the answer holds none (an unknown name, no provider_meta); an error, saying so, where it holds
  // one whose schema does not parse.
  Result<const value::Type*> Of(Kind kind, std::string_view name = {});

 private:
  struct Entry {
    std::string_view bytes;  // the tfplugin6.Schema message
    std::once_flag once;
    std::optional<value::Type> type;
    std::string problem;  // why it does not parse, when it does not
  };
  CarriedTypes() = default;

  // By kind and name; the two blocks under "".
  std::array<std::map<std::string, Entry, std::less<>>, kKinds> entries_;
};

}  // namespace tivrak::tfplugin::server
