// An API client's operations table. The client's `operations.def` has one line per operation:
//
//   TIVRAK_OP(Name, Result, Request, "sentinel text", Row, Call)
//
//   Name     the method; also its debug line, its sentinel Err<Name> and its row k<Name>
//   Result   the decoded answer; void for an operation that returns only a Status
//   Request  the request record; left empty for an operation that takes none
//   Row      Get/Post/Put/Patch/Delete(status, style), then .Or(other status) (up to twice),
//            .Quiet(), .DebugLine(text), .Named(build words, transport words) or .Worded(...)
//   Call     what is sent, a chain of frame::Call methods over the request `req`:
//            Path("/groups/{}", req.GroupID).Query(key, req.X).QueryIfSet(key, req.Y).Body(req);
//            without Path the path is the client's base; left out where the client writes the
//            operation's body by hand
//
// The client expands the table four times, setting TIVRAK_OP to one expansion before each
// #include (the table undefines it at its end): the sentinels at namespace scope of its public
// header, the methods inside its interface, the rows and overrides inside its implementation
// class, and the bodies in one source file. The implementation class names its base path kBase.
// This header is small on purpose: public client headers include it.
#pragma once

#include <type_traits>

#include "base/context.h"
#include "base/error.h"
#include "base/result.h"

namespace tivrak::apiclient::frame {

// What an operation returns: Status for void, else Result<T>.
template <typename T>
using Answer = std::conditional_t<std::is_void_v<T>, Status, Result<T>>;

}  // namespace tivrak::apiclient::frame

// ", Request req", or nothing for an operation without a request.
#define TIVRAK_OP_REQUEST_PARAM(...) __VA_OPT__(, __VA_ARGS__ req)
#define TIVRAK_OP_REQUEST_ARG(...) __VA_OPT__(, req)
#define TIVRAK_OP_SIGNATURE(name_, result_, request_) \
  ::tivrak::apiclient::frame::Answer<result_> name_(const ::tivrak::Context& ctx TIVRAK_OP_REQUEST_PARAM(request_))

#define TIVRAK_OP_SENTINEL(name_, result_, request_, text_, ...) \
  inline const ::tivrak::Error Err##name_ = ::tivrak::Error::New(text_);

#define TIVRAK_OP_METHOD(name_, result_, request_, ...) virtual TIVRAK_OP_SIGNATURE(name_, result_, request_) = 0;

// The row starts with its method maker, which this qualifies.
#define TIVRAK_OP_OVERRIDE(name_, result_, request_, text_, row_, ...)                         \
  static constexpr ::tivrak::apiclient::frame::Op k##name_ =                                   \
      ::tivrak::apiclient::frame::Op::Of(#name_, Err##name_, ::tivrak::apiclient::frame::row_); \
  TIVRAK_OP_SIGNATURE(name_, result_, request_) override;

// Use as: #define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__). Lines without a Call expand
// to nothing: their bodies are written by hand.
#define TIVRAK_OP_BODY(class_, name_, result_, request_, text_, row_, ...)                           \
  __VA_OPT__(TIVRAK_OP_SIGNATURE(class_::name_, result_, request_) {                                 \
    return ::tivrak::apiclient::frame::Run<result_>(                                                 \
        ctx, *this, k##name_,                                                                        \
        ::tivrak::apiclient::frame::Call::For(kBase TIVRAK_OP_REQUEST_ARG(request_)).__VA_ARGS__); \
  })
