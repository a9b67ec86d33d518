// A check a client's code makes, stated as the structured rule it enforces (a pattern, a bound, an
// enumeration): whoever reads a record's rules (the walks that break them) sees that rule and can
// break it like any other, while the value is judged by `check`, in the platform's own words.
//
//   TIVRAK_VALIDATE(URL, v::Required(), frame::Stated(v::Match("^(?i:https?):"), SchemeCheck))
//
// Like the structured rules, an empty value passes without reaching `check`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/result.h"
#include "base/validate.h"

namespace tivrak::apiclient::frame {

class StatedRule final : public validation::Rule::Impl {
 public:
  StatedRule(const validation::Rule& as, std::function<Status(const validation::Value&)> check)
      : Impl(as.spec()), check_(std::move(check)) {}
  Status Check(const validation::Value& v, const validation::Rule&) const override {
    return v.IsEmpty() ? Ok() : check_(v);
  }

 private:
  std::function<Status(const validation::Value&)> check_;
};

inline validation::Rule Stated(const validation::Rule& as,
                               std::function<Status(const validation::Value&)> check) {
  return validation::Rule(std::make_shared<const StatedRule>(as, std::move(check)), "");
}

}  // namespace tivrak::apiclient::frame
