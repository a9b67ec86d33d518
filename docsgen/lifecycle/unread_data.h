// What a plan of a configuration need not read: the data blocks nothing in it refers to.
#pragma once

#include "docsgen/lifecycle/arguments.h"

namespace tivrak::docsgen::lifecycle {

// `cfg` without the data blocks nothing refers to, in either of Terraform's JSON forms.
Json WithoutUnreadData(Json cfg);

}  // namespace tivrak::docsgen::lifecycle
