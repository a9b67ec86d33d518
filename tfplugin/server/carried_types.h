// The implied value types of a schema answer made ahead of time, read from its wire bytes one type
// at a time as calls name them. A plug-in process serves a walk of a few types; typing only those
// spares it building every type's schema (the rule-format tables among them) at its first call.
#pragma once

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
  enum class Kind { kResource, kDataSource, kAction };

  // Indexes the answer's types; the bytes must outlive this. Fails on bytes that are not a
  // schema answer.
  static Result<std::unique_ptr<CarriedTypes>> Index(std::string_view answer);

  const value::Type& Provider();
  // Null when the answer declares no provider_meta.
  const value::Type* ProviderMeta();
  // Null for a name the answer does not hold. The type lives as long as this object.
  struct Found {
    const value::Type* type = nullptr;
    bool unreadable = false;  // the answer holds the name, but its schema does not parse
  };
  Found Of(Kind kind, std::string_view name);

 private:
  struct Entry {
    std::string_view bytes;  // the tfplugin6.Schema message
    std::once_flag once;
    std::optional<value::Type> type;
  };
  CarriedTypes() = default;
  const value::Type* Typed(Entry& e);

  Entry provider_;
  std::optional<Entry> provider_meta_;
  std::map<std::string, Entry, std::less<>> types_[3];
};

}  // namespace tivrak::tfplugin::server
