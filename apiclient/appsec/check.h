// The two texts of a failed request check, and shorthands for the record sources, which include
// this header last (F and O are short macro names).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/validate.h"

namespace tivrak::apiclient::appsec::internal {

namespace v = tivrak::validation;

// The rules' own line: "ConfigID: cannot be blank; Version: cannot be blank."
inline Status ListText(v::Errors e) { return e.Filter(); }
// The block of ParseValidationErrors, one line per field.
inline Status BlockText(v::Errors e) { return v::ParseValidationErrors(std::move(e)); }

// A member that must be set.
#define APPSEC_REQUIRED(member) TIVRAK_VALIDATE(member, ::tivrak::validation::Required())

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
