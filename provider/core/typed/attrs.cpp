/*
 * Turns a row's flags into a finished framework attribute or block, once the templates in the
 * header have built its typed shell. Finish and FinishBlock set the plain flags first, then run
 * the row's own function, then add the plan modifiers or validator that the flags call for.
 * Override and MakeReadOnly work later, on lists already built, and rewrite what those two left.
 * The two text parsers serve the copies between records and models, and the functions at the end
 * supply checks that rows can share.
 */
#include "provider/core/typed/attrs.h"

#include <fmt/format.h>

#include "base/abort.h"
#include "base/text.h"
#include "provider/core/customtypes/customtypes.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::typed::detail {

namespace framework = tfplugin::framework;

namespace {

[[noreturn]] void RefuseStoredForm(const std::string& attribute, const std::string& why) {
  Abort(fmt::format("invalid schema: attribute {} states its stored form twice ({}): state it once, with StoredAsWritten",
                    attribute, why));
}

// Assigns all three flags, so a later call fully replaces an earlier use: kOptionalComputed sets
// optional and computed and clears required.
void SetUse(framework::Attribute& a, Use use) {
  a.required = use == Use::kRequired;
  a.optional = use == Use::kOptional || use == Use::kOptionalComputed;
  a.computed = use == Use::kComputed || use == Use::kOptionalComputed;
}

}  // namespace

// A failed parse and the text "0" both give 0, so a caller cannot tell them apart.
int64_t IntOfText(const std::string& s) {
  Result<int64_t> n = ParseInt(s, 10, 64);
  return n.ok() ? *n : 0;
}

Time TimeOfText(const std::string& s) {
  Result<Time> t = ParseRFC3339(s);
  return t.ok() ? *t : Time();
}

framework::Attribute Finish(framework::Attribute a, const Flags& f) {
  SetUse(a, f.use);
  a.description = f.description;
  a.sensitive = f.sensitive;
  // Runs after the flags are set and may return a different attribute, which must then carry over
  // whatever it wants to keep. It runs before the stored-form checks so that they see a custom
  // type set here.
  if (f.more) a = f.more(std::move(a));
  if (!f.as_written.empty()) {
    // A custom type that keeps a prior text is a stored form of its own, and one of the two would
    // decide what the other leaves.
    if (f.stored_twice) RefuseStoredForm(a.name, "StoredAsWritten is given twice");
    if (a.custom_type && a.custom_type->HasSemanticEquality()) {
      RefuseStoredForm(a.name, "its custom type " + a.custom_type->ToString() + " keeps a prior text too");
    }
    if (f.kept == Kept::kAlsoAfterReads) {
      if (f.set_of_texts) RefuseStoredForm(a.name, "a Set row is kept in plans only");
      a.custom_type = customtypes::NewIgnorePrefixType(std::string(f.as_written));
    }
    // With the prefix "grp_", a state of "grp_12" and a planned "12" compare equal, so the plan
    // keeps "grp_12".
    auto same = planmodifiers::EqualUpToPrefixFunc(std::string(f.as_written));
    a.plan_modifiers.insert(a.plan_modifiers.begin(), f.set_of_texts ? planmodifiers::SetUseStateIf(std::move(same))
                                                                     : planmodifiers::StringUseStateIf(std::move(same)));
  }
  // Inserted last at the front, so the final order is this modifier, the prefix one, then the
  // row's own.
  if (f.keep_state) a.plan_modifiers.insert(a.plan_modifiers.begin(), framework::UseStateForUnknown());
  return a;
}

// Matches top-level names only and passes over a name that no attribute has. Validators and plan
// modifiers from Finish stay.
void Override(std::vector<framework::Attribute>& attrs,
              std::initializer_list<std::pair<std::string_view, Use>> uses) {
  for (const auto& [name, use] : uses) {
    for (framework::Attribute& a : attrs) {
      if (a.name == name) SetUse(a, use);
    }
  }
}

// Of the flags, only the description and kRequired affect a block.
framework::Block FinishBlock(framework::Block b, const Flags& f, framework::Block (*more)(framework::Block)) {
  b.description = f.description;
  if (more) b = more(std::move(b));
  if (f.use == Use::kRequired) b.validators.insert(b.validators.begin(), RequiredBlock());
  return b;
}

// Clearing the validators also drops RequiredBlock, so a block required in the resource may be
// absent here.
void MakeReadOnly(std::vector<framework::Block>& blocks) {
  for (framework::Block& b : blocks) {
    b.validators.clear();
    b.plan_modifiers.clear();
    MakeReadOnly(b.attributes);
    MakeReadOnly(b.blocks);
  }
}

// Description, sensitivity and custom type survive; only use, checks, plan rules and defaults
// change.
void MakeReadOnly(std::vector<framework::Attribute>& attrs) {
  for (framework::Attribute& a : attrs) {
    SetUse(a, Use::kComputed);
    a.validators.clear();
    a.plan_modifiers.clear();
    a.default_value = nullptr;
    MakeReadOnly(a.attributes);
  }
}

}  // namespace tivrak::provider::typed::detail

namespace tivrak::provider::typed {

namespace {

// Terraform has no required blocks: an absent list or set block arrives empty, a single one null.
class RequiredBlockValidator final : public tfplugin::framework::Validator {
 public:
  std::string Description() const override { return "the block must be configured"; }
  void Validate(const Context&, const tfplugin::framework::ValidatorRequest& req,
                tfplugin::framework::Diagnostics* diags) const override {
    const tfplugin::value::Value& v = req.config_value;
    // An unknown value may still turn out to be set, so it is not reported.
    if (!v.IsKnown()) return;
    const bool collection = v.type().kind() == tfplugin::value::TypeKind::kList ||
                            v.type().kind() == tfplugin::value::TypeKind::kSet;
    if (!v.IsNull() && !(collection && v.Elements().empty())) return;
    diags->AddError("Missing Attribute Configuration",
                    "Must set a configuration value for the " + req.path.ToString() +
                        " attribute as the provider has marked it as required.",
                    req.path);
  }
};

}  // namespace

tfplugin::framework::ValidatorPtr RequiredBlock() {
  // One instance serves every required block, which works because the validator holds no state.
  static const tfplugin::framework::ValidatorPtr v =
      tfplugin::framework::Demanding(std::make_shared<RequiredBlockValidator>());
  return v;
}

tfplugin::framework::Attribute NotEmpty(tfplugin::framework::Attribute a) {
  return std::move(a).Validators({tfplugin::framework::StringLengthAtLeast(1)});
}

// Appends, so checks already on the attribute stay in force.
tfplugin::framework::Attribute AnID(tfplugin::framework::Attribute a) {
  a.validators.push_back(tfplugin::framework::Int64AtLeast(1));
  return a;
}

}  // namespace tivrak::provider::typed
