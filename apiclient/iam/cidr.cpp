// CIDR blocks of the IP allowlist and the allowlist's switch.
#include "apiclient/iam/impl.h"

namespace tivrak::apiclient::iam::internal {

namespace {

// Root of every path below. Fixed words such as "/validate" or "/enable" follow it in the same
// place where BlockPath puts a block's number, for example `.../allowlist/7`.
std::string AllowlistPath() { return fmt::format("{}/user-admin/ip-acl/allowlist", kBase); }
std::string BlockPath(int64_t id) { return fmt::format("{}/{}", AllowlistPath(), id); }

}  // namespace

Result<ListCIDRBlocksResponse> Impl::ListCIDRBlocks(const Context& ctx, ListCIDRBlocksRequest req) {
  frame::Call c{Ok(), AllowlistPath()};
  // The flag is sent even when false. It is the only input, so Ok() stands in for a validation
  // result.
  c.Query("actions", Flag(req.Actions));
  return Run<ListCIDRBlocksResponse>(ctx, *this, rows::kListCIDRBlocks, std::move(c));
}

Result<CreateCIDRBlockResponse> Impl::CreateCIDRBlock(const Context& ctx, CreateCIDRBlockRequest req) {
  // Validate runs here, before the next line moves the request away; in the other order it would
  // check an emptied request.
  frame::Call c{req.Validate(), AllowlistPath()};
  c.Body(std::move(req));
  return Run<CreateCIDRBlockResponse>(ctx, *this, rows::kCreateCIDRBlock, std::move(c));
}

Result<GetCIDRBlockResponse> Impl::GetCIDRBlock(const Context& ctx, GetCIDRBlockRequest req) {
  // The path is built even if validation fails, which works because formatting accepts any
  // integer.
  frame::Call c{req.Validate(), BlockPath(req.CIDRBlockID)};
  c.Query("actions", Flag(req.Actions));
  return Run<GetCIDRBlockResponse>(ctx, *this, rows::kGetCIDRBlock, std::move(c));
}

Result<UpdateCIDRBlockResponse> Impl::UpdateCIDRBlock(const Context& ctx, UpdateCIDRBlockRequest req) {
  frame::Call c{req.Validate(), BlockPath(req.CIDRBlockID)};
  // Only the inner Body is sent. The ID was already copied into the path, so this move comes last.
  c.Body(std::move(req.Body));
  return Run<UpdateCIDRBlockResponse>(ctx, *this, rows::kUpdateCIDRBlock, std::move(c));
}

Status Impl::DeleteCIDRBlock(const Context& ctx, DeleteCIDRBlockRequest req) {
  return RunNoResult(ctx, *this, rows::kDeleteCIDRBlock, frame::Call{req.Validate(), BlockPath(req.CIDRBlockID)});
}

Status Impl::ValidateCIDRBlock(const Context& ctx, ValidateCIDRBlockRequest req) {
  frame::Call c{req.Validate(), AllowlistPath() + "/validate"};
  // The block to be checked travels in the query, with no body. There is no value to return: a
  // refusal comes back as an error status.
  c.Query("cidrblock", req.CIDRBlock);
  return RunNoResult(ctx, *this, rows::kValidateCIDRBlock, std::move(c));
}

Status Impl::EnableIPAllowlist(const Context& ctx) {
  return RunNoResult(ctx, *this, rows::kEnableIPAllowlist, frame::Call{Ok(), AllowlistPath() + "/enable"});
}

// Differs from EnableIPAllowlist in its row and the last word of the path; neither sends any
// input.
Status Impl::DisableIPAllowlist(const Context& ctx) {
  return RunNoResult(ctx, *this, rows::kDisableIPAllowlist, frame::Call{Ok(), AllowlistPath() + "/disable"});
}

Result<GetIPAllowlistStatusResponse> Impl::GetIPAllowlistStatus(const Context& ctx) {
  return Run<GetIPAllowlistStatusResponse>(ctx, *this, rows::kGetIPAllowlistStatus,
                                           frame::Call{Ok(), AllowlistPath() + "/status"});
}

}  // namespace tivrak::apiclient::iam::internal
