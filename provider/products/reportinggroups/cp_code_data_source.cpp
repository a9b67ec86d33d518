// tivrak_reportinggroups_cp_code: one CP code by number.
#include "apiclient/reportinggroups/reportinggroups.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/typed/typed.h"
#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

namespace framework = tfplugin::framework;
namespace rg = apiclient::reportinggroups;

// FromAPI has to run first: the line after it writes through access_group without a check, so it
// relies on that object having been filled by the copy.
void PopulateCPCode(const rg::CPCodeDetails& d, CPCodeModel* m) {
  typed::FromAPI(d, *m);
  // GroupID is a pointer to an integer in the answer but a string in the model, so it is converted
  // by hand.
  m->access_group->group_id = common::convert::Int64PtrToStringValue(d.AccessGroup.GroupID);
}

framework::DataSourceFactory CPCodeDataSource() {
  return typed::NewDataSource<CPCodeModel>({
      .type_name = "tivrak_reportinggroups_cp_code",
      .name = "CP Code",
      .schema =
          [] {
            return typed::SchemaOf<CPCodeModel>("Retrieve detailed information about a specific CP code.",
                                                {{"cp_code_id", typed::Use::kRequired}});
          },
      .nothing_matches = typed::NothingMatches::Error(),
      .read = [](typed::Op& op, CPCodeModel& m) -> Status {
        auto got = op.Client(rg::Client)->GetCPCode(op.ctx, {m.cp_code_id.ValueInt64()});
        // The early return keeps the dereference of got below to successful answers, and m is left
        // unpopulated on failure.
        if (!got.ok()) return op.AddAPIError("Failed to retrieve CP code detail", got.error());
        PopulateCPCode(*got, &m);
        return Ok();
      },
  });
}

}  // namespace tivrak::provider::products::reportinggroups
