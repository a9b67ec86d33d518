// tivrak_example_widget_names: a schema-map data source on schemamap::NewDataSource, on the same
// per-call Op as the resource. A list of records is one row with rows of its own (Nested).
#include "apiclient/example/example.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/example/example.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::example {

namespace {

namespace api = apiclient::example;
namespace sdk = tfplugin::sdk;

// What the data source writes: the contract's widgets.
struct Listed {
  std::vector<api::Widget> Widgets;
};

const schemamap::Attrs& WidgetRows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("widget_id", sdk::Int().Computed()).From(&api::Widget::WidgetID),
      schemamap::Attr("name", sdk::String().Computed()).From(&api::Widget::Name),
  }};
  return rows;
}

const schemamap::Attrs& Rows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("contract_id", sdk::String().Required().Description("The contract to list.")),
      schemamap::Attr("widgets", sdk::ListOf(sdk::Block(WidgetRows().Schema())).Computed())
          .Nested(&Listed::Widgets, &WidgetRows()),
  }};
  return rows;
}

Status Read(schemamap::Op& op) {
  const std::string contract = op.d.Get("contract_id").String();
  TIVRAK_ASSIGN_OR_RETURN(std::vector<api::Widget> widgets,
                          op.Calling("listWidgets", op.Client(api::Client)->ListWidgets(op.ctx, contract)));
  op.d.SetId(contract);
  return op.Write(Listed{std::move(widgets)});
}

}  // namespace

sdk::Resource WidgetNamesDataSource() {
  return schemamap::NewDataSource({.log_key = "EXAMPLE",
                                   .log_name = "dataWidgetNamesRead",
                                   .description = "Lists the names of a contract's widgets.",
                                   .attrs = &Rows(),
                                   // A contract without widgets lists none.
                                   .nothing_matches = schemamap::NothingMatches::Empty("widgets"),
                                   .read = Read});
}

}  // namespace tivrak::provider::products::example
