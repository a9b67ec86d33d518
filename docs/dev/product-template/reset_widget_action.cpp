// tivrak_example_widget_reset: an action on typed::NewAction. Its configuration is decoded into
// the model, nothing is stored; a failure reads "Unable to invoke Reset Widget".
#include "apiclient/example/example.h"
#include "provider/core/typed/typed.h"
#include "provider/products/example/example.h"

namespace tivrak::provider::products::example {

namespace {

namespace api = apiclient::example;
namespace framework = tfplugin::framework;

struct ResetModel {
  framework::Int64 widget_id;
  static constexpr auto Fields() {
    return std::tuple{typed::Attr("widget_id", &ResetModel::widget_id).Required("The widget to reset.")};
  }
};

Status Invoke(typed::Op& op, const ResetModel& m) {
  op.Progress("Resetting widget " + std::to_string(m.widget_id.ValueInt64()));
  return op.Client(api::Client)->ResetWidget(op.ctx, m.widget_id.ValueInt64());
}

}  // namespace

framework::ActionFactory ResetWidgetAction() {
  return typed::NewAction<ResetModel>(
      {.type_name = "tivrak_example_widget_reset",
       .name = "Reset Widget",
       .schema = typed::RowsSchema<ResetModel>("Resets a widget."),
       .invoke = Invoke});
}

}  // namespace tivrak::provider::products::example
