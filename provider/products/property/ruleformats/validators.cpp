#include "provider/products/property/ruleformats/validators.h"

#include <memory>
#include <string>

#include "base/text.h"
#include "provider/products/property/ruleformats/pattern.h"
#include "provider/products/property/ruleformats/tables.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::property::ruleformats {

namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

sdk::ValidateDiagFunc ValidateRegex(std::string_view pattern) {
  std::shared_ptr<const Pattern> p = Pattern::Shared(pattern);
  return [p](const sdk::Val& v, const value::AttributePath& path) {
    sdk::Diagnostics out;
    const std::string text = v.ToString();
    if (text.empty() || p->Search(text)) return out;
    const auto& steps = path.steps();
    if (!steps.empty() && steps.back().kind == value::PathStep::Kind::kAttribute) {
      out.AddError("value " + steps.back().name + ": " + Quote(text) + " does not match the pattern " +
                       Quote(p->text()),
                   "", path);
    } else {
      out.AddError("value " + Quote(text) + " does not match the pattern " + Quote(p->text()), "", path);
    }
    return out;
  };
}

sdk::ValidateDiagFunc ValidateRegexOrVariable(std::string_view pattern) {
  return ValidateRegex(std::string(pattern) + "|{{.+}}");
}

sdk::ValidateDiagFunc ValidateAny(std::vector<sdk::ValidateDiagFunc> members) {
  return [members = std::move(members)](const sdk::Val& v, const value::AttributePath& path) {
    sdk::Diagnostics gathered;
    for (const auto& m : members) {
      sdk::Diagnostics d = m(v, path);
      if (!d.HasError()) return sdk::Diagnostics{};
      gathered.Append(d);
    }
    return gathered;
  };
}

sdk::ValidateDiagFunc MakeValidator(const Check& c) {
  switch (c.kind) {
    case Check::Kind::kOneOf:
      return sdk::ToDiagFunc(sdk::StringInSlice(c.strings, false));
    case Check::Kind::kIntRange:
      return sdk::ToDiagFunc(sdk::IntBetween(c.ints[0], c.ints[1]));
    case Check::Kind::kIntOneOf:
      return sdk::ToDiagFunc(sdk::IntInSlice(c.ints));
    case Check::Kind::kLength:
      return sdk::ToDiagFunc(sdk::StringLenBetween(c.ints[0], c.ints[1]));
    case Check::Kind::kEmpty:
      return sdk::ToDiagFunc(sdk::StringIsEmpty());
    case Check::Kind::kPattern:
      return ValidateRegex(c.strings[0]);
    case Check::Kind::kPatternOrVariable:
      return ValidateRegexOrVariable(c.strings[0]);
    case Check::Kind::kAnyOf: {
      std::vector<sdk::ValidateDiagFunc> members;
      for (const Check& m : c.members) members.push_back(MakeValidator(m));
      return ValidateAny(std::move(members));
    }
  }
  return nullptr;
}

}  // namespace tivrak::provider::products::property::ruleformats
