// tivrak_example_widget: its rows (example.h), what is more than a copy, and the calls; the typed
// base does the rest.
#include "apiclient/example/example.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/customtypes/customtypes.h"
#include "provider/core/typed/typed.h"
#include "provider/products/example/example.h"
#include "tfplugin/framework/planmodifiers.h"

namespace tivrak::provider::products::example {

namespace {

namespace api = apiclient::example;
namespace framework = tfplugin::framework;
using framework::Int64;
using framework::String;
using typed::Op;

// typed::ToAPI handles the rows marked Copy; contract_id and tags have no such mark, so they are
// filled here. A contract written as "ctr_1-AB" is sent as "1-AB".
api::Widget ToAPI(const WidgetModel& m) {
  api::Widget w;
  typed::ToAPI(m, w);
  w.ContractID = common::str::TrimPrefix(m.contract_id.ValueString(), kContractPrefix);
  for (const auto& t : m.tags.Elements()) w.Tags.push_back(t.AsString());
  return w;
}

// The answer is written over the planned model, which is how the computed widget_id gets in.
// FromAPI needs `m` still holding the planned tags, as it looks at them when the answer has none.
Status Create(Op& op, WidgetModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(api::Widget made, op.Client(api::Client)->CreateWidget(op.ctx, ToAPI(m)));
  FromAPI(made, m);
  return Ok();
}

// A failed call returns before `m` is touched; ErrNotFound is the error that WidgetResource lists
// under `.gone`.
Status Read(Op& op, WidgetModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(api::Widget got,
                          op.Client(api::Client)->GetWidget(op.ctx, m.widget_id.ValueInt64()));
  FromAPI(got, m);
  return Ok();
}

// Sends the whole planned model, not a difference, so the last parameter goes unused.
Status Update(Op& op, WidgetModel& m, const WidgetModel&) {
  TIVRAK_ASSIGN_OR_RETURN(api::Widget updated, op.Client(api::Client)->UpdateWidget(op.ctx, ToAPI(m)));
  FromAPI(updated, m);
  return Ok();
}

Status Delete(Op& op, const WidgetModel& m) {
  return op.Client(api::Client)->DeleteWidget(op.ctx, m.widget_id.ValueInt64());
}

// Sets widget_id alone, which is all that Read needs to fetch the rest. "12" is accepted; "ctr_12"
// is refused with an error that quotes it.
Status Import(Op& op, std::string_view id, WidgetModel& m) {
  Result<int64_t> n = ParseInt(id, 10, 64);
  if (!n.ok()) return op.AddError("Invalid import ID", "Expected a widget ID, got " + Quote(id) + ".");
  m.widget_id = Int64::Known(*n);
  return Ok();
}

}  // namespace

framework::Attribute NameRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringLengthAtLeast(1)});
}

// A changed contract replaces the widget instead of updating it. The prefix ignored here must stay
// the one that ToAPI trims.
framework::Attribute ContractIDRules(framework::Attribute a) {
  return std::move(a)
      .CustomType(customtypes::NewIgnorePrefixType(std::string(kContractPrefix)))
      .PlanModifiers({framework::RequiresReplace()});
}

void FromAPI(const api::Widget& w, WidgetModel& m) {
  typed::FromAPI(w, m);
  m.contract_id = String::Known(w.ContractID);  // the custom type keeps a configured prefix
  // No tags stays as configured (null or empty), so the state matches the plan.
  if (w.Tags.empty() && m.tags.Length() == 0) return;
  // Also reached when the answer has no tags but the model had some: the model then gets an empty
  // set, so the loss shows up as a difference from the configuration.
  std::vector<tfplugin::value::Value> tags;
  for (const std::string& t : w.Tags) tags.push_back(tfplugin::value::Value::String(t));
  m.tags = framework::Set::Known(tfplugin::value::Type::String(), std::move(tags));
}

framework::ResourceFactory WidgetResource() {
  return typed::NewResource<WidgetModel>(
      {.type_name = "tivrak_example_widget",
       .name = "Widget",
       .identity = {"widget_id"},
       .gone = {api::ErrNotFound},
       .schema = typed::RowsSchema<WidgetModel>("Manages a widget."),
       .create = Create,
       .read = Read,
       .update = Update,
       .delete_ = Delete,
       .import = Import});
}

}  // namespace tivrak::provider::products::example
