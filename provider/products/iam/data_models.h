// Pieces the typed data sources share: the caller's permitted actions on a group, role or CIDR
// block, and lists of texts as the API answers them.
#pragma once

#include <string>

#include "apiclient/iam/types.h"
#include "base/json.h"
#include "provider/core/typed/attrs.h"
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
