// The expansions both log-streaming clients share: their operations tables, on the frame's table
// (apiclient/frame/table.h), and the columns of the destination table (destinations.def).
//
// An operations table has one line per operation:
//
//   LARKFLOW_OP(Name, Result, Request, "sentinel text", Row, Errors, Call)
//
//   Errors  Plain: an unexpected answer is the package's API error record; Stream: the same record
//           inside the package's stream-operation error, which also tells a stream that does not
//           exist (ErrStreamNotFound)
//   Call    the whole call: For(req) (or another helper of the client that starts a frame::Call)
//           and the chain of frame::Call methods
//
// As with the frame, the includer sets LARKFLOW_OP to one expansion before each #include of its
// table, which undefines it at its end. The implementation class has the helpers the lines name and
// `Send<Result>(ctx, errors, row, req, call)`, which runs the call.
#pragma once

#include "apiclient/frame/table.h"

#define LARKFLOW_OP_SENTINEL(name_, result_, request_, text_, ...) \
  TIVRAK_OP_SENTINEL(name_, result_, request_, text_)
#define LARKFLOW_OP_METHOD(name_, result_, request_, ...) TIVRAK_OP_METHOD(name_, result_, request_)
#define LARKFLOW_OP_OVERRIDE(name_, result_, request_, text_, row_, ...) \
  TIVRAK_OP_OVERRIDE(name_, result_, request_, text_, row_)
#define LARKFLOW_OP_BODY(name_, result_, request_, text_, row_, errors_, ...)                     \
  TIVRAK_OP_SIGNATURE(Impl::name_, result_, request_) {                                          \
    return Send<result_>(ctx, ::tivrak::apiclient::larkflow::common::Errors::k##errors_, k##name_, \
                         req, __VA_ARGS__);                                                       \
  }

// ---- the destination table's columns ----

// Sent: how a field is written.
#define LARKFLOW_SENT_Always ::tivrak::json::kNone
#define LARKFLOW_SENT_IfSet ::tivrak::json::kOmitEmpty

// Check: the entry of the record's validation map for a member, in a member function of the
// record (`v` names tivrak::validation); Unchecked members have none.
#define LARKFLOW_CHECK_Unchecked(member_)
#define LARKFLOW_CHECK_Required(member_) TIVRAK_VALIDATE(member_, v::Required()),
#define LARKFLOW_CHECK_HeaderName(member_)                                       \
  TIVRAK_VALIDATE(member_, v::When(!CustomHeaderValue.empty(), {v::Required()}), \
                  ::tivrak::apiclient::larkflow::common::HeaderName()),
#define LARKFLOW_CHECK_HeaderValue(member_) \
  TIVRAK_VALIDATE(member_, v::When(!CustomHeaderName.empty(), {v::Required()})),
#define LARKFLOW_CHECK_IfBasic(member_) \
  TIVRAK_VALIDATE(member_, v::When(AuthenticationType.value == "BASIC", {v::Required()})),
#define LARKFLOW_CHECK_BasicOrNone(member_) TIVRAK_VALIDATE(member_, v::Required(), v::In({"BASIC", "NONE"})),
#define LARKFLOW_CHECK_BasicOnly(member_) TIVRAK_VALIDATE(member_, v::Required(), v::In({"BASIC"})),
#define LARKFLOW_CHECK_JsonContent(member_) \
  TIVRAK_VALIDATE(member_, v::Required(), v::In({"application/json", "application/json; charset=utf-8"})),
#define LARKFLOW_CHECK_Own(member_) TIVRAK_VALIDATE(member_),
