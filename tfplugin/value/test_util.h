// Helpers for the tests of values and schemas (this folder's and the server's).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tfplugin/value/plan_judge.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value::testutil {

inline Attribute OptionalAttr(std::string name, Type t) {
  Attribute a;
  a.name = std::move(name);
  a.type = std::move(t);
  a.optional = true;
  return a;
}

// An object of each kind of attribute that may be null or empty: l (list of objects of
// `inner`), m (map), n (number), o (an `inner`) and s (set).
inline Type NullOrEmptyKinds(const Type& inner) {
  return Type::Object({{"l", Type::List(inner)},
                       {"m", Type::Map(Type::String())},
                       {"n", Type::Number()},
                       {"o", inner},
                       {"s", Type::Set(Type::Number())}});
}

// "83 a2 69" -> the three bytes; spaces are ignored.
inline std::string Hex(std::string_view text) {
  std::string out;
  int hi = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else {
      continue;
    }
    if (hi < 0) {
      hi = v;
    } else {
      out += static_cast<char>(hi * 16 + v);
      hi = -1;
    }
  }
  return out;
}

inline std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Terraform's check of a planned value in brief, for the tests of the judge over plan steps
// (plan_judge.h): a top-level attribute or block planned other than configured is a problem,
// unless it keeps the prior value where both are set.
inline plan_judge::PlanCheck TopLevelCheck() {
  return [](const Block& schema, const Value& prior, const Value& config, const Value& planned) {
    std::vector<std::string> names;
    for (const Attribute& a : schema.attributes) names.push_back(a.name);
    for (const NestedBlock& b : schema.block_types) names.push_back(b.type_name);
    std::vector<plan_judge::Problem> out;
    for (const std::string& n : names) {
      const Value c = config.GetAttr(n), p = planned.GetAttr(n);
      const Value r = prior.IsNull() ? Value() : prior.GetAttr(n);
      if (c.IsNull() || p == c || (!r.IsNull() && p == r)) continue;
      out.push_back({AttributePath().Attr(n), "." + n,
                     "planned " + p.DebugString() + " where the configuration has " + c.DebugString()});
    }
    return out;
  };
}

}  // namespace tivrak::tfplugin::value::testutil
