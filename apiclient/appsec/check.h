// The two texts of a failed request check, and shorthands for the record sources, which include
// this header last (F and O are short macro names).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "base/validate.h"

namespace tivrak::apiclient::appsec::internal {

namespace v = tivrak::validation;

// The rules' own line: "ConfigID: cannot be blank; Version: cannot be blank."
inline Status ListForm(v::Errors e) { return e.Filter(); }
// The block of ParseValidationErrors, one line per field.
inline Status BlockForm(v::Errors e) { return v::ParseValidationErrors(std::move(e)); }

// A member that must be set.
#define APPSEC_REQUIRED(member) TIVRAK_VALIDATE(member, ::tivrak::validation::Required())

using Entry = v::Errors::Map::value_type;

// A value that must be set, reported under `key`.
template <typename T>
Entry Required(std::string key, const T& value) {
  return {std::move(key), v::Validate(value, v::Required())};
}

// The identifiers of a configuration version, required as "ConfigID" and `version_key`, then `more`.
inline v::Errors IDsOf(std::string version_key, int64_t config_id, int64_t version,
                       std::initializer_list<Entry> more) {
  v::Errors e{Required("ConfigID", config_id), Required(std::move(version_key), version)};
  for (const Entry& m : more) e.Set(m.first, m.second);
  return e;
}
inline v::Errors VersionIDs(int64_t config_id, int64_t version, std::initializer_list<Entry> more = {}) {
  return IDsOf("Version", config_id, version, more);
}
// ... for the records that name the version "ConfigVersion".
inline v::Errors ConfigVersionIDs(int64_t config_id, int64_t version, std::initializer_list<Entry> more = {}) {
  return IDsOf("ConfigVersion", config_id, version, more);
}

// ... and of a security policy in it, "PolicyID".
inline v::Errors PolicyIDs(int64_t config_id, int64_t version, const std::string& policy_id,
                           std::initializer_list<Entry> more = {}) {
  v::Errors e = VersionIDs(config_id, version, more);
  e.Set("PolicyID", v::Validate(policy_id, v::Required()));
  return e;
}

}  // namespace tivrak::apiclient::appsec::internal

// The field list of a record declared with TIVRAK_JSON_RECORD, its members named as F(key, Member)
// (always written) or O(key, Member) (left out when empty).
#define APPSEC_DESCRIBE(Type, ...)                                 \
  const ::tivrak::json::RecordType& Type::JsonType() {             \
    using Self [[maybe_unused]] = Type;                            \
    static const ::tivrak::json::RecordType* const kType =         \
        ::tivrak::json::Describe<Type>(#Type) __VA_ARGS__.Build(); \
    return *kType;                                                 \
  }
#define F(key, member) .Field(key, &Self::member)
#define O(key, member) .Field(key, &Self::member, ::tivrak::json::kOmitEmpty)
