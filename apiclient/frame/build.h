// Turns a call's parts into the HTTP request.
#pragma once

#include <string_view>

#include "apiclient/frame/frame.h"

namespace tivrak::apiclient::frame {

Result<http::Request> BuildRequest(const Context& ctx, std::string_view method, const Call& call);

}  // namespace tivrak::apiclient::frame
