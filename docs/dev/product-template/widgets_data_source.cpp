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
  static constexpr auto Fields() {
    using M = WidgetsModel;
    return std::tuple{typed::Attr("contract_id", &M::contract_id).Required("The contract to list."),
                      // The resource's rows, shown read-only.
                      typed::Attr("widgets", &M::widgets)
                          .Computed("The contract's widgets.")
                          .Inner(typed::ReadOnlyAttributes<WidgetModel>)};
  }
};

Status Read(typed::Op& op, WidgetsModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(auto list,
                          op.Client(api::Client)->ListWidgets(op.ctx, m.contract_id.ValueString()));
  auto& widgets = m.widgets.emplace();
  for (const api::Widget& w : list) FromAPI(w, widgets.emplace_back());
  return Ok();
}

}  // namespace

framework::DataSourceFactory WidgetsDataSource() {
  return typed::NewDataSource<WidgetsModel>(
      {.type_name = "tivrak_example_widgets",
       .name = "Widgets",
       .schema = typed::RowsSchema<WidgetsModel>("Lists the widgets of a contract."),
       // What its page says when nothing matches, and the nothing-matches check holds the read to:
       // a contract without widgets lists none.
       .nothing_matches = typed::NothingMatches::Empty("widgets"),
       .read = Read});
}

}  // namespace tivrak::provider::products::example
