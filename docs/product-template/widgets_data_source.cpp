// tivrak_example_widgets: the widgets of a contract.
#include "apiclient/example/example.h"
#include "provider/core/typed/typed.h"
#include "provider/products/example/example.h"

namespace tivrak::provider::products::example {

namespace {

namespace api = apiclient::example;
namespace framework = tfplugin::framework;

struct WidgetsModel {
  framework::String contract_id;
  framework::Nested<std::vector<WidgetModel>> widgets;
  TIVRAK_MODEL(WidgetsModel, contract_id, widgets)
};

// Written out by hand beside WidgetsModel: the two top attributes carry the names of its fields
// and the nested four those of WidgetModel, so a field added to either struct needs its attribute
// here. The rows are Computed, so a configuration cannot set them.
framework::Schema Schema() {
  return {.description = "Lists the widgets of a contract.",
          .attributes = {
              framework::StringAttribute("contract_id").Required(),
              framework::ListNestedAttribute(
                  "widgets", {framework::Int64Attribute("widget_id").Computed(),
                              framework::StringAttribute("name").Computed(),
                              framework::StringAttribute("contract_id").Computed(),
                              framework::SetAttribute("tags", tfplugin::value::Type::String()).Computed()})
                  .Computed(),
          }};
}

Status Read(typed::Op& op, WidgetsModel& m) {
  // A failed call returns here, before m.widgets is touched.
  TIVRAK_ASSIGN_OR_RETURN(auto list,
                          op.Client(api::Client)->ListWidgets(op.ctx, m.contract_id.ValueString()));
  // Emplaced before the loop, so a contract with no widgets gives an empty list rather than an
  // unset one.
  auto& widgets = m.widgets.emplace();
  for (const api::Widget& w : list) FromAPI(w, widgets.emplace_back());
  return Ok();
}

}  // namespace

framework::DataSourceFactory WidgetsDataSource() {
  return typed::NewDataSource<WidgetsModel>(
      {.type_name = "tivrak_example_widgets", .name = "Widgets", .schema = Schema, .read = Read});
}

}  // namespace tivrak::provider::products::example
