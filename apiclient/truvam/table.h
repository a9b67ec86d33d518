// The operations table of the bot-management client, on the frame's table (apiclient/frame/table.h).
// The client has no sentinel per operation: its failure texts name the operation, so its lines
// carry no sentinel text.
//
//   TRUVAM_OP(Name, Result, Request, Row, Call)   one operation; without Call its body is written
//                                                 by hand
//   TRUVAM_LIST(Name, Result, Request, Row, Call, List, Filter, Key)
//                                                 a list read narrowed on the client: Result's
//                                                 member List keeps the entries whose Key equals the
//                                                 request's Filter, when that is set
//
// kinds.def's rows expand into such lines (TRUVAM_KIND_OPS, TRUVAM_ACTIONS_OPS); ops.def holds the
// rest. As with the frame, the includer sets TRUVAM_OP and TRUVAM_LIST to one expansion
// (TRUVAM_*_METHOD in the interface, TRUVAM_*_OVERRIDE in the implementation class, TRUVAM_*_BODY in
// the sources), and each table undefines the names of its own rows at its end.
#pragma once

#include "apiclient/frame/table.h"

#define TRUVAM_OP_METHOD(name_, result_, request_, ...) TIVRAK_OP_METHOD(name_, result_, request_)
#define TRUVAM_LIST_METHOD(name_, result_, request_, ...) TIVRAK_OP_METHOD(name_, result_, request_)

// The row, its texts named after the operation.
#define TRUVAM_OP_OVERRIDE(name_, result_, request_, row_, ...)                                    \
  static constexpr ::tivrak::apiclient::frame::Op k##name_ = ::tivrak::apiclient::frame::Op::Of(   \
      #name_, kUnnamed,                                                                            \
      ::tivrak::apiclient::frame::row_.Named("failed to create " #name_ " request", #name_ " request failed")); \
  TIVRAK_OP_SIGNATURE(name_, result_, request_) override;
#define TRUVAM_LIST_OVERRIDE(name_, result_, request_, row_, ...) TRUVAM_OP_OVERRIDE(name_, result_, request_, row_)

#define TRUVAM_OP_BODY(name_, result_, request_, row_, ...) \
  TIVRAK_OP_BODY(Impl, name_, result_, request_, "", row_ __VA_OPT__(, ) __VA_ARGS__)
#define TRUVAM_LIST_BODY(name_, result_, request_, row_, call_, list_, filter_, key_)                             \
  TIVRAK_OP_SIGNATURE(Impl::name_, result_, request_) {                                                        \
    return RunList(ctx, k##name_, ::tivrak::apiclient::frame::Call::For(kBase, req).call_, &result_::list_, \
                   req.filter_, key_);                                                                       \
  }

// Paths after the client's base, and their parts, for the two scopes of an object.
#define TRUVAM_PATH_Config "/configs/{}/versions/{}"
#define TRUVAM_PATH_Policy "/configs/{}/versions/{}/security-policies/{}"
#define TRUVAM_ARGS_Config req.ConfigID, req.Version
#define TRUVAM_ARGS_Policy req.ConfigID, req.Version, req.SecurityPolicyID

#define TRUVAM_KIND_OPS(kind_, scope_, id_, key_, list_, path_, object_, body_)                                  \
  TRUVAM_OP(Get##kind_, object_, Get##kind_##Request, Get(200, kStyle),                                         \
            Path(TRUVAM_PATH_##scope_ path_ "/{}", TRUVAM_ARGS_##scope_, req.id_))                               \
  TRUVAM_LIST(Get##kind_##List, Get##kind_##ListResponse, Get##kind_##ListRequest, Get(200, kStyle),            \
              Path(TRUVAM_PATH_##scope_ path_, TRUVAM_ARGS_##scope_), list_, id_, key_)                          \
  TRUVAM_OP(Create##kind_, object_, Create##kind_##Request, Post(201, kStyle),                                  \
            Path(TRUVAM_PATH_##scope_ path_, TRUVAM_ARGS_##scope_).Body(body_))                                  \
  TRUVAM_OP(Update##kind_, object_, Update##kind_##Request, Put(200, kStyle),                                   \
            Path(TRUVAM_PATH_##scope_ path_ "/{}", TRUVAM_ARGS_##scope_, req.id_).Body(body_))                   \
  TRUVAM_OP(Remove##kind_, void, Remove##kind_##Request, Delete(204, kStyle),                                   \
            Path(TRUVAM_PATH_##scope_ path_ "/{}", TRUVAM_ARGS_##scope_, req.id_))
#define TRUVAM_ACTIONS_OPS(kind_, scope_, id_, key_, path_)                                                      \
  TRUVAM_OP(Get##kind_, Object, Get##kind_##Request, Get(200, kStyle),                                          \
            Path(TRUVAM_PATH_##scope_ path_ "/{}", TRUVAM_ARGS_##scope_, req.id_))                               \
  TRUVAM_LIST(Get##kind_##List, Get##kind_##ListResponse, Get##kind_##ListRequest, Get(200, kStyle),            \
              Path(TRUVAM_PATH_##scope_ path_, TRUVAM_ARGS_##scope_), Actions, id_, key_)                        \
  TRUVAM_OP(Update##kind_, Object, Update##kind_##Request, Put(200, kStyle),                                    \
            Path(TRUVAM_PATH_##scope_ path_ "/{}", TRUVAM_ARGS_##scope_, req.id_).Body(req.JsonPayload))
