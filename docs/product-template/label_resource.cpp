// tivrak_example_label: a schema-map resource on schemamap::NewResource. The rows are the schema and
// the plain copies; each step is one function of the per-call Op; the base reads back after a
// write, removes a label that is gone at refresh and keeps the prior state of a failed update.
#include "apiclient/example/example.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/example/example.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::example {

namespace {

namespace api = apiclient::example;
namespace sdk = tfplugin::sdk;

const schemamap::Attrs& Rows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("widget_id", sdk::Int().Required().ForceNew().Description("The widget labelled."))
          .Copy(&api::Label::WidgetID),
      schemamap::Attr("text", sdk::String().Required().Description("The label's text."))
          .Copy(&api::Label::Text),
      schemamap::Attr("colors", sdk::ListOf(sdk::Int()).Optional().Description("Colour numbers, in order."))
          .Copy(&api::Label::Colors),
  }};
  return rows;
}

std::shared_ptr<api::Example> Client(const schemamap::Op& op) { return op.Client(api::Client); }

Status Create(schemamap::Op& op) {
  TIVRAK_ASSIGN_OR_RETURN(api::Label made,
                          op.Calling("createLabel", Client(op)->CreateLabel(op.ctx, op.Fill<api::Label>())));
  op.d.SetId(made.LabelID);  // from here on a failure keeps the label in state
  return Ok();
}

Status Read(schemamap::Op& op) {
  TIVRAK_ASSIGN_OR_RETURN(api::Label got, op.Calling("getLabel", Client(op)->GetLabel(op.ctx, op.d.Id())));
  return op.Write(got);
}

Status Update(schemamap::Op& op) {
  api::Label req = op.Fill<api::Label>();
  req.LabelID = op.d.Id();
  TIVRAK_RETURN_IF_ERROR(op.Calling("updateLabel", Client(op)->UpdateLabel(op.ctx, std::move(req))));
  return Ok();
}

Status Delete(schemamap::Op& op) {
  return op.Calling("deleteLabel", Client(op)->DeleteLabel(op.ctx, op.d.Id()));
}

}  // namespace

sdk::Resource LabelResource() {
  sdk::Resource r = schemamap::NewResource({.log_key = "EXAMPLE",
                                            .name = "Label",
                                            .gone = {api::ErrNotFound},
                                            .attrs = &Rows(),
                                            .create = Create,
                                            .read = Read,
                                            .update = Update,
                                            .delete_ = Delete});
  r.importer = sdk::PassthroughImporter();
  return r;
}

}  // namespace tivrak::provider::products::example
