// Pieces the typed data sources share: the caller's permitted actions on a group, role or CIDR
// block, and lists of texts as the API answers them.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "apiclient/iam/types.h"
#include "base/json.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/iam/shared.h"
#include "tfplugin/framework/model.h"

namespace tivrak::provider::products::iam {

struct ActionsModel {
  tfplugin::framework::Bool delete_, edit;
  TIVRAK_ROWS(ActionsModel,
              typed::Attr("delete", &ActionsModel::delete_)
                  .Computed("Whether you can remove it.")
                  .Copy(&apiclient::iam::EditActions::Delete),
              TIVRAK_ATTR(edit).Computed("Whether you can change it.").Copy(&apiclient::iam::EditActions::Edit))
};

// A list of groups and their sub-groups (`children` of each record, `sub_groups` of each model)
// filled `depth` levels deep, each group's members copied by its rows. A group with sub-groups
// below the last filled level is refused with `too_deep` (its ID, then the limit) rather than cut
// short; the last level's `sub_groups` stay as they are, and so does `out` for an empty list where
// `empty_null`.
template <typename M, typename R>
Status FillTree(typed::Op& op, const json::List<R>& list, json::List<R> R::*children, int depth,
                std::string_view too_deep, bool empty_null, tfplugin::framework::Nested<std::vector<M>>& out) {
  if (list.empty() && empty_null) return Ok();
  std::vector<M> models(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const R& r = list[i];
    typed::FromAPI(r, models[i]);
    if (depth > 1) {
      TIVRAK_RETURN_IF_ERROR(FillTree(op, r.*children, children, depth - 1, too_deep, empty_null, models[i].sub_groups));
    } else if (!(r.*children).empty()) {
      return op.AddError("unsupported subgroup depth", fmt::format(fmt::runtime(too_deep), r.GroupID, kSubgroupLimit));
    }
  }
  out = std::move(models);
  return Ok();
}

// Null when the answer left the list out, else its texts in order.
template <typename T>
tfplugin::framework::List TextList(const json::List<T>& l) {
  namespace value = tfplugin::value;
  if (l.IsNull()) return tfplugin::framework::List::Null(value::Type::String());
  std::vector<value::Value> out;
  for (const T& s : l) {
    if constexpr (std::is_same_v<T, std::string>) {
      out.push_back(value::Value::String(s));
    } else {
      out.push_back(value::Value::String(s.str()));
    }
  }
  return tfplugin::framework::List::Known(value::Type::String(), std::move(out));
}

// The same with an empty list for one the answer left out.
template <typename T>
tfplugin::framework::List TextListOrEmpty(const json::List<T>& l) {
  if (l.IsNull()) return tfplugin::framework::List::Known(tfplugin::value::Type::String(), {});
  return TextList(l);
}

}  // namespace tivrak::provider::products::iam
