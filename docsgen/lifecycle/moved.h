// The computed values an update planned unknown that its apply gave back as they were: where a
// type's plan cannot know a value it says so, and where nothing moves it, it plans the stored one,
// so that whatever reads it is planned with a value rather than an unknown it never needed.
#pragma once

#include <string>
#include <vector>

#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::docsgen::lifecycle {

// A computed value that an update planned unknown and its apply did not move: by its display path
// ("rule[0].id"), with that value as a message shows it.
struct UnmovedValue {
  std::string path, value;
  bool operator==(const UnmovedValue&) const = default;
};
// Each computed attribute of `schema` (at the top level, and within the nested objects and blocks
// whose elements the prior state, the plan and the result pair up by place: a list's index, a
// map's key) that `planned` holds unknown and `applied` holds as `prior` did.
std::vector<UnmovedValue> UnmovedValues(const tfplugin::value::Block& schema,
                                        const tfplugin::value::Value& prior,
                                        const tfplugin::value::Value& planned,
                                        const tfplugin::value::Value& applied);

}  // namespace tivrak::docsgen::lifecycle
