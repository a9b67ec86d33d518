/*
 * Turns provider calls into tfplugin6 RPCs over one gRPC channel and turns the answers back into
 * server-side structs. LoadSchema or UseSchema has to run first: they install the value types
 * implied by the plug-in's schemas, and calls that carry a provider, resource, data source or
 * action config look their type up there before sending. Such a call encodes its values, runs
 * under a deadline set by Prepare, and then either maps a failed status through RpcError or
 * converts the answer's diagnostics and values. Decoded schemas sit in a process-wide cache keyed
 * by the answer's bytes, so several clients can share one decoded answer and its types. Two
 * mutexes guard this state, one per client for its current types and one for the cache, and
 * neither is held while taking the other.
 */
#include "testing/tfdriver/client.h"

#include <google/protobuf/io/coded_stream.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>

#include <fmt/format.h>

#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <future>
#include <string>
#include <vector>

#include "tfplugin/proto/grpc_controller.grpc.pb.h"
#include "tfplugin/proto/tfplugin6.grpc.pb.h"
#include "tfplugin/server/convert.h"

namespace tivrak::tfdriver {

namespace server = tfplugin::server;
namespace value = tfplugin::value;

using value::Type;
using value::Value;

namespace {

// The answer's diagnostics, each a declared rule made marked so (server::kByRuleKey).
server::Diagnostics MarkedDiagnostics(const grpc::ClientContext& cc,
                                      const google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>& in) {
  server::Diagnostics out = server::FromProto(in);
  // Trailing metadata arrives with the final status, so `cc` must be the context of an RPC that
  // has already finished; callers get here after the stub call returned OK.
  const auto& trailing = cc.GetServerTrailingMetadata();
  if (auto it = trailing.find(server::kByRuleKey); it != trailing.end()) {
    // The metadata value is a pointer and a length with no terminating zero, so the view is built
    // from both.
    server::MarkByRule(std::string_view(it->second.data(), it->second.size()), &out);
  }
  return out;
}

// How deep Terraform's protobuf decoder follows nested messages.
constexpr int kTerraformRecursionLimit = 10000;

// Status codes as the other side's gRPC library names them in "rpc error: code = ..." texts.
std::string_view CodeName(int code) {
  // The index is the numeric gRPC status code, so the order is fixed: 0 gives "OK", 4 gives
  // "DeadlineExceeded" and 16 gives "Unauthenticated".
  static constexpr std::string_view kNames[] = {
      "OK",       "Canceled",   "Unknown",  "InvalidArgument", "DeadlineExceeded", "NotFound",
      "AlreadyExists", "PermissionDenied", "ResourceExhausted", "FailedPrecondition", "Aborted",
      "OutOfRange", "Unimplemented", "Internal", "Unavailable", "DataLoss", "Unauthenticated"};
  if (code >= 0 && code < static_cast<int>(std::size(kNames))) return kNames[code];
  // An empty view means the code has no name here, for instance 17 or -1; RpcFailure then prints
  // the number itself.
  return {};
}

// Meant for a status that is not OK; an OK status would fall into RpcFailure's default case and
// read as an unexpected error.
value::Diagnostic RpcError(const grpc::Status& st, std::string_view rpc) {
  return RpcFailure(static_cast<int>(st.error_code()), st.error_message(), rpc);
}

}  // namespace

// Terraform's diagnostics for a failed RPC (its grpc_error.go).
value::Diagnostic RpcFailure(int code, std::string_view message, std::string_view rpc) {
  // The three named cases drop `message` and use fixed wording; only the default case passes the
  // other side's text on to the user.
  switch (static_cast<grpc::StatusCode>(code)) {
    case grpc::StatusCode::UNAVAILABLE:
      return value::Diagnostic::Error("Plugin did not respond",
                                      fmt::format("The plugin encountered an error, and failed to respond to the {} call. "
                                                  "The plugin logs may contain more details.", rpc));
    case grpc::StatusCode::CANCELLED:
      return value::Diagnostic::Error("Request cancelled", fmt::format("The {} request was cancelled.", rpc));
    case grpc::StatusCode::UNIMPLEMENTED:
      return value::Diagnostic::Error("Unsupported plugin method",
                                      fmt::format("The {} method is not supported by this plugin.", rpc));
    default: {
      // A ReadResource call that ends with code 4 and message "too slow" gives "The plugin
      // returned an unexpected error from ReadResource: rpc error: code = DeadlineExceeded desc =
      // too slow". Code 42 has no name and shows as "Code(42)".
      std::string_view name = CodeName(code);
      std::string code_text = name.empty() ? fmt::format("Code({})", code) : std::string(name);
      return value::Diagnostic::Error(
          "Plugin error", fmt::format("The plugin returned an unexpected error from {}: rpc error: code = {} desc = {}",
                                      rpc, code_text, message));
    }
  }
}

namespace {

// The value types implied by one schema answer. TypesOf fills it in, and from then on it is shared
// as const, so readers holding a pointer never see it change.
struct Types {
  Type provider;
  // Empty when the plug-in announces no provider_meta schema; ProviderMeta then writes nothing.
  std::optional<Type> provider_meta;
  // std::less<> lets find take a string_view, so a lookup by name builds no temporary std::string.
  std::map<std::string, Type, std::less<>> resources;
  std::map<std::string, Type, std::less<>> data_sources;
  std::map<std::string, Type, std::less<>> actions;
};

}  // namespace

struct GrpcClient::Impl {
  // Kept besides the stubs because LoadSchema builds a generic stub on it to receive raw bytes.
  std::shared_ptr<grpc::Channel> channel;
  std::unique_ptr<tfplugin6::Provider::Stub> stub;
  std::unique_ptr<plugin::GRPCController::Stub> controller;
  // Upper limit for a single call made through Prepare; a nearer deadline in the caller's Context
  // wins.
  Duration timeout;
  // Guards the `types` pointer. It is held for lookups and swaps, not during an RPC.
  std::mutex mu;
  // Null until LoadSchema succeeds or UseSchema is called. A new schema replaces the whole pointer
  // and leaves the old Types untouched.
  std::shared_ptr<const Types> types;

  // Sets the earlier of the two deadlines. With a timeout of 30 s, a Context deadline 10 s away
  // gives 10 s, while one 60 s away or none at all gives 30 s. A grpc::ClientContext serves a
  // single RPC, so each call prepares a fresh one.
  void Prepare(grpc::ClientContext& cc, const Context& ctx) const {
    auto deadline = std::chrono::system_clock::now() + timeout;
    if (auto d = ctx.Deadline(); d && *d < deadline) deadline = *d;
    cc.set_deadline(deadline);
  }

  // The implied type of `kind`'s `name`, or an error diagnostic.
  std::optional<Type> TypeOf(const std::map<std::string, Type, std::less<>> Types::*kind, std::string_view name,
                             value::Diagnostics& diags, std::string_view what) {
    std::lock_guard<std::mutex> lock(mu);
    if (!types) {
      diags.AddError("Plugin error", "The driver has no schema for this plug-in yet.");
      return std::nullopt;
    }
    // The member pointer selects which map to search, so resources, data sources and actions share
    // this lookup while their names stay separate. `what` is used only in the error text, as in
    // "unknown data source type x".
    const auto& m = (*types).*kind;
    auto it = m.find(name);
    if (it == m.end()) {
      diags.AddError(fmt::format("unknown {} type {}", what, name));
      return std::nullopt;
    }
    // Returned by value, so the caller can go on using the type after the lock is released, even
    // if another schema is installed meanwhile.
    return it->second;
  }

  // Works as TypeOf does, but the provider has a single type, so the only failure is that no
  // schema has been installed.
  std::optional<Type> ProviderType(value::Diagnostics& diags) {
    std::lock_guard<std::mutex> lock(mu);
    if (!types) {
      diags.AddError("Plugin error", "The driver has no schema for this plug-in yet.");
      return std::nullopt;
    }
    return types->provider;
  }

  void ProviderMeta(tfplugin6::DynamicValue* out) {
    std::lock_guard<std::mutex> lock(mu);
    // The driver sends a null of the announced type as provider_meta. Without such a schema `out`
    // stays as it was; callers pass mutable_provider_meta(), so the request then carries an empty
    // DynamicValue.
    if (types && types->provider_meta) server::EncodeDynamicValue(Value::Null(*types->provider_meta), *types->provider_meta, out);
  }

  // Decodes into `out`; a failure becomes an error diagnostic, as in Terraform's client.
  static void Decode(const tfplugin6::DynamicValue& in, const Type& type, Value& out, value::Diagnostics& diags) {
    // Errors are appended to `diags`, so callers must store the answer's own diagnostics before
    // calling this; assigning them afterwards would wipe out the decoding error.
    auto v = server::DecodeDynamicValue(in, type);
    if (!v.ok()) {
      diags.AddError(v.error().Message());
      // The result still gets a null of the expected type, so after a failure it holds no stale
      // value.
      out = Value::Null(type);
      return;
    }
    out = std::move(v).value();
  }
};

namespace {
void Caps(const server::ClientCapabilities& in, tfplugin6::ClientCapabilities* out) { server::ToProto(in, out); }
}  // namespace

// Sends no RPC. Both stubs use the same channel, and `types` starts out null, so calls that need a
// type return an error diagnostic until a schema is installed.
GrpcClient::GrpcClient(std::shared_ptr<grpc::Channel> channel, Duration call_timeout) : impl_(std::make_unique<Impl>()) {
  impl_->channel = channel;
  impl_->stub = tfplugin6::Provider::NewStub(channel);
  impl_->controller = plugin::GRPCController::NewStub(channel);
  impl_->timeout = call_timeout;
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
GrpcClient::~GrpcClient() = default;

namespace {

// Reads the schemas and touches no shared state, so callers run it without holding a lock.
Types TypesOf(const server::GetProviderSchemaResponse& schema) {
  Types t;
  t.provider = value::ImpliedType(schema.provider.block);
  if (schema.provider_meta) t.provider_meta = value::ImpliedType(schema.provider_meta->block);
  for (const auto& [k, s] : schema.resource_schemas) t.resources.emplace(k, value::ImpliedType(s.block));
  for (const auto& [k, s] : schema.data_source_schemas) t.data_sources.emplace(k, value::ImpliedType(s.block));
  for (const auto& [k, s] : schema.action_schemas) t.actions.emplace(k, value::ImpliedType(s.block));
  return t;
}

// A schema answer decoded once per distinct answer: every command of a test starts the plug-in
// again and gets the same bytes, and decoding them is deterministic, so the bytes are still
// received and compared each time but neither decoded nor copied again.
struct DecodedSchema {
  // AnswerOf hands out pointers to this member that keep the whole entry alive, which is also how
  // Owning can recognise them later.
  server::GetProviderSchemaResponse answer;
  // Derived from `answer` once, then shared by the clients that install this entry.
  std::shared_ptr<const Types> types;
};

// The process-wide store of decoded answers. Entries are const and reference counted, so a pointer
// obtained from here stays valid after its entry is dropped.
class DecodedSchemas {
 public:
  std::shared_ptr<const DecodedSchema> Find(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mu_);
    // The key is the complete serialised answer, so a hit means identical bytes and not merely an
    // equal hash.
    auto it = by_bytes_.find(bytes);
    return it == by_bytes_.end() ? nullptr : it->second;
  }
  // The kept entry that `answer` points into, if any.
  std::shared_ptr<const DecodedSchema> Owning(const std::shared_ptr<const server::GetProviderSchemaResponse>& answer) {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& [bytes, decoded] : by_bytes_) {
      // Two shared_ptrs own the same object when neither orders before the other by owner. That
      // works although one points to an answer and the other to its entry. An answer that was
      // copied into its own shared_ptr has another owner and does not match.
      if (!answer.owner_before(decoded) && !decoded.owner_before(answer)) return decoded;
    }
    return nullptr;
  }
  void Keep(const std::string& bytes, std::shared_ptr<const DecodedSchema> decoded) {
    std::lock_guard<std::mutex> lock(mu_);
    // The store is emptied as a whole: with 8 entries present, the next Keep leaves just the new
    // one. Dropped answers are decoded again when they next arrive, and clients already using them
    // keep their pointers.
    if (by_bytes_.size() >= kMaxEntries) by_bytes_.clear();  // a few plug-ins per test program
    // emplace leaves an existing entry alone, so if two threads decode the same bytes at once, the
    // first one stays in the store and the second caller goes on with its own equal copy.
    by_bytes_.emplace(bytes, std::move(decoded));
  }

 private:
  static constexpr size_t kMaxEntries = 8;
  std::mutex mu_;
  std::map<std::string, std::shared_ptr<const DecodedSchema>> by_bytes_;
};

DecodedSchemas& Decoded() {
  // C++ runs this initialiser once, even when several threads make the first call together.
  static DecodedSchemas* cache = new DecodedSchemas();  // never destroyed: used until exit
  return *cache;
}

// The answer of a kept entry, sharing the entry's ownership.
std::shared_ptr<const server::GetProviderSchemaResponse> AnswerOf(std::shared_ptr<const DecodedSchema> decoded) {
  // The address is taken before the move on the next line, which leaves `decoded` null.
  const server::GetProviderSchemaResponse* answer = &decoded->answer;
  // The aliasing constructor: the result points at the answer but counts as an owner of the whole
  // entry.
  return {std::move(decoded), answer};
}

}  // namespace

void GrpcClient::UseSchema(const std::shared_ptr<const server::GetProviderSchemaResponse>& schema) {
  std::shared_ptr<const Types> t;
  // An answer that came from the store brings its types along, which avoids deriving them again
  // for each new client.
  if (auto kept = Decoded().Owning(schema)) t = kept->types;
  // Reached for answers the store does not own, such as one built by the caller or one whose entry
  // was dropped. The types are worked out before the lock is taken, so lookups are not held up.
  if (!t) t = std::make_shared<const Types>(TypesOf(*schema));
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->types = std::move(t);
}

// Only the outcome is reported; the identity schemas in the answer are not kept.
value::Diagnostics GrpcClient::GetResourceIdentitySchemas(const Context& ctx) {
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::GetResourceIdentitySchemas::Request req;
  tfplugin6::GetResourceIdentitySchemas::Response resp;
  grpc::Status st = impl_->stub->GetResourceIdentitySchemas(&cc, req, &resp);
  value::Diagnostics diags;
  // Has to come before the general check, which would turn this status into an "Unsupported plugin
  // method" error. An empty list means success to the caller.
  if (st.error_code() == grpc::StatusCode::UNIMPLEMENTED) return diags;
  if (!st.ok()) {
    diags.push_back(RpcError(st, "GetResourceIdentitySchemas"));
    return diags;
  }
  return server::FromProto(resp.diagnostics());
}

bool GrpcClient::Shutdown() {
  grpc::ClientContext cc;
  // A fixed two seconds instead of the client's call timeout, so a plug-in that does not answer
  // delays the caller only briefly. Running out of time gives false, like any other failed status.
  cc.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(2));
  plugin::Empty req, resp;
  return impl_->controller->Shutdown(&cc, req, &resp).ok();
}

// Needs no installed types because the answer holds names and capabilities but no encoded values,
// so it can run before LoadSchema.
server::GetMetadataResponse GrpcClient::GetMetadata(const Context& ctx, const server::GetMetadataRequest&) {
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::ProviderMetadata::Request req;
  tfplugin6::ProviderMetadata::Response resp;
  server::GetMetadataResponse out;
  grpc::Status st = impl_->stub->GetMetadata(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "GetMetadata"));
    return out;
  }
  out.server_capabilities = server::FromProto(resp.server_capabilities());
  out.diagnostics = server::FromProto(resp.diagnostics());
  for (const auto& d : resp.data_sources()) out.data_sources.push_back(d.type_name());
  for (const auto& r : resp.resources()) out.resources.push_back(r.type_name());
  for (const auto& a : resp.actions()) out.actions.push_back(a.type_name());
  return out;
}

server::GetProviderSchemaResponse GrpcClient::GetProviderSchema(const Context& ctx, const server::GetProviderSchemaRequest&) {
  // The interface returns by value, so this copies the shared answer; LoadSchema avoids the copy.
  // Its result is non-null on failure too, with the error in the diagnostics.
  return *LoadSchema(ctx);
}

// Fetches the schema, installs its types in this client and returns the shared answer. If the
// call, the parsing or a conversion fails, or the plug-in reports an error, the result is a
// private answer with error diagnostics; nothing is stored and the client keeps the types it had.
std::shared_ptr<const server::GetProviderSchemaResponse> GrpcClient::LoadSchema(const Context& ctx) {
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::GetProviderSchema::Response resp;
  auto uncached = std::make_shared<server::GetProviderSchemaResponse>();  // a failed call, or the decoding
  server::GetProviderSchemaResponse& out = *uncached;
  // Received as bytes and decoded with Terraform's nesting limit: the generated stub's decoder
  // stops at 100 levels, which a deep nested-attribute tree passes.
  grpc::GenericStub generic(impl_->channel);
  grpc::Slice empty;  // the request message has no fields
  // One empty slice makes a valid message of zero bytes, which is how protobuf encodes a message
  // without fields. A default-constructed ByteBuffer holds no message at all.
  grpc::ByteBuffer request(&empty, 1), answer;
  std::promise<grpc::Status> done;
  generic.UnaryCall(&cc, "/tfplugin6.Provider/GetProviderSchema", grpc::StubOptions(), &request, &answer,
                    [&](grpc::Status st) { done.set_value(std::move(st)); });
  // Waiting on the future makes the callback call synchronous. It also keeps `cc`, `request`,
  // `answer` and `done` alive until the callback has run, as gRPC and the lambda refer to them.
  grpc::Status st = done.get_future().get();
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "GetProviderSchema"));
    return uncached;
  }
  std::vector<grpc::Slice> slices;
  (void)answer.Dump(&slices);
  std::string bytes;
  // The message may arrive in several slices. They are joined into one string because both the
  // store's key and the parser below need contiguous bytes.
  for (const grpc::Slice& slice : slices) bytes.append(reinterpret_cast<const char*>(slice.begin()), slice.size());
  // A hit skips parsing and conversion, yet still installs the types, since this client may be
  // new. Find has released the store's mutex before the client's own is taken.
  if (auto decoded = Decoded().Find(bytes)) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->types = decoded->types;
    return AnswerOf(std::move(decoded));
  }
  {
    google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<int>(bytes.size()));
    in.SetRecursionLimit(kTerraformRecursionLimit);
    // The second check rejects input where parsing stopped before the real end of the bytes, for
    // instance at a stray end-group tag. Both cases are reported with the wording of a gRPC
    // unmarshalling failure, as code Internal.
    if (!resp.ParseFromCodedStream(&in) || !in.ConsumedEntireMessage()) {
      out.diagnostics.push_back(RpcFailure(static_cast<int>(grpc::StatusCode::INTERNAL),
                                           "grpc: failed to unmarshal the received message", "GetProviderSchema"));
      return uncached;
    }
  }
  out.diagnostics = server::FromProto(resp.diagnostics());
  // A schema that cannot be converted adds an error and yields an empty one, so the loops below go
  // on and one load reports every bad schema. The error check after them keeps the placeholders
  // from being installed.
  auto schema = [&](const tfplugin6::Schema& in, std::string_view what) -> value::Schema {
    auto s = server::FromProto(in);
    if (!s.ok()) {
      out.diagnostics.AddError("Invalid provider schema", fmt::format("{}: {}", what, s.error().Message()));
      return {};
    }
    return std::move(s).value();
  };
  // Going on is harmless here: resp.provider() then returns an empty default message, and the
  // error added now makes the load fail below.
  if (!resp.has_provider()) out.diagnostics.AddError("missing provider schema");
  out.provider = schema(resp.provider(), "provider");
  if (resp.has_provider_meta()) out.provider_meta = schema(resp.provider_meta(), "provider_meta");
  for (const auto& [k, s] : resp.resource_schemas()) out.resource_schemas[k] = schema(s, "resource " + k);
  for (const auto& [k, s] : resp.data_source_schemas()) out.data_source_schemas[k] = schema(s, "data source " + k);
  for (const auto& [k, s] : resp.action_schemas()) out.action_schemas[k] = schema(s.schema(), "action " + k);
  out.server_capabilities = server::FromProto(resp.server_capabilities());
  // Warnings pass and are stored with the answer, so later hits return them again. Any error ends
  // the load before the types or the store change.
  if (out.diagnostics.HasError()) return uncached;
  // Must come before the next line, which moves `out` away.
  auto types = std::make_shared<const Types>(TypesOf(out));
  // `types` is copied into the entry, not moved, because the client's own pointer is set from it
  // below.
  auto decoded = std::make_shared<const DecodedSchema>(DecodedSchema{std::move(out), types});
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->types = std::move(types);
  }
  // Runs after the client's lock is released, so the two mutexes are not nested.
  Decoded().Keep(bytes, decoded);
  return AnswerOf(std::move(decoded));
}

server::ValidateProviderConfigResponse GrpcClient::ValidateProviderConfig(const Context& ctx,
                                                                          const server::ValidateProviderConfigRequest& r) {
  server::ValidateProviderConfigResponse out;
  // The typed calls share this pattern: without a type the config cannot be encoded, so they
  // return the lookup's error and send nothing.
  auto t = impl_->ProviderType(out.diagnostics);
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::ValidateProviderConfig::Request req;
  tfplugin6::ValidateProviderConfig::Response resp;
  server::EncodeDynamicValue(r.config, *t, req.mutable_config());
  grpc::Status st = impl_->stub->ValidateProviderConfig(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "ValidateProviderConfig"));
    return out;
  }
  // Assigning loses nothing, because the lookup adds a diagnostic only when it also returns no
  // type, and that case has already left.
  out.diagnostics = server::FromProto(resp.diagnostics());
  return out;
}

server::ConfigureProviderResponse GrpcClient::ConfigureProvider(const Context& ctx, const server::ConfigureProviderRequest& r) {
  server::ConfigureProviderResponse out;
  auto t = impl_->ProviderType(out.diagnostics);
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::ConfigureProvider::Request req;
  tfplugin6::ConfigureProvider::Response resp;
  req.set_terraform_version(r.terraform_version);
  server::EncodeDynamicValue(r.config, *t, req.mutable_config());
  Caps(r.client_capabilities, req.mutable_client_capabilities());
  grpc::Status st = impl_->stub->ConfigureProvider(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "ConfigureProvider"));
    return out;
  }
  out.diagnostics = server::FromProto(resp.diagnostics());
  return out;
}

// Needs no schema. The answer has a plain error string instead of diagnostics, so a failed RPC
// puts gRPC's raw message there, without RpcFailure's wording.
server::StopProviderResponse GrpcClient::StopProvider(const Context& ctx, const server::StopProviderRequest&) {
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::StopProvider::Request req;
  tfplugin6::StopProvider::Response resp;
  server::StopProviderResponse out;
  grpc::Status st = impl_->stub->StopProvider(&cc, req, &resp);
  if (!st.ok()) {
    out.error = st.error_message();
    return out;
  }
  out.error = resp.error();
  return out;
}

server::ValidateResourceConfigResponse GrpcClient::ValidateResourceConfig(const Context& ctx,
                                                                          const server::ValidateResourceConfigRequest& r) {
  server::ValidateResourceConfigResponse out;
  auto t = impl_->TypeOf(&Types::resources, r.type_name, out.diagnostics, "resource");
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::ValidateResourceConfig::Request req;
  tfplugin6::ValidateResourceConfig::Response resp;
  req.set_type_name(r.type_name);
  server::EncodeDynamicValue(r.config, *t, req.mutable_config());
  Caps(r.client_capabilities, req.mutable_client_capabilities());
  grpc::Status st = impl_->stub->ValidateResourceConfig(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "ValidateResourceConfig"));
    return out;
  }
  // Takes `cc` as well, because the marks for declared rules travel in this call's trailing
  // metadata and not in the response message.
  out.diagnostics = MarkedDiagnostics(cc, resp.diagnostics());
  return out;
}

server::ValidateDataResourceConfigResponse GrpcClient::ValidateDataResourceConfig(
    const Context& ctx, const server::ValidateDataResourceConfigRequest& r) {
  server::ValidateDataResourceConfigResponse out;
  // Data sources have a map of their own, since a data source and a resource may share a name and
  // still have different schemas.
  auto t = impl_->TypeOf(&Types::data_sources, r.type_name, out.diagnostics, "data source");
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::ValidateDataResourceConfig::Request req;
  tfplugin6::ValidateDataResourceConfig::Response resp;
  req.set_type_name(r.type_name);
  server::EncodeDynamicValue(r.config, *t, req.mutable_config());
  grpc::Status st = impl_->stub->ValidateDataResourceConfig(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "ValidateDataResourceConfig"));
    return out;
  }
  out.diagnostics = MarkedDiagnostics(cc, resp.diagnostics());
  return out;
}

server::UpgradeResourceStateResponse GrpcClient::UpgradeResourceState(const Context& ctx,
                                                                      const server::UpgradeResourceStateRequest& r) {
  server::UpgradeResourceStateResponse out;
  auto t = impl_->TypeOf(&Types::resources, r.type_name, out.diagnostics, "resource");
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::UpgradeResourceState::Request req;
  tfplugin6::UpgradeResourceState::Response resp;
  req.set_type_name(r.type_name);
  req.set_version(r.version);
  // The stored state goes out raw, together with its schema version, because it may have been
  // written under an older schema that the current type does not fit. Only the upgraded answer is
  // decoded with the current type.
  server::ToProto(r.raw_state, req.mutable_raw_state());
  grpc::Status st = impl_->stub->UpgradeResourceState(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "UpgradeResourceState"));
    return out;
  }
  out.diagnostics = server::FromProto(resp.diagnostics());
  Impl::Decode(resp.upgraded_state(), *t, out.upgraded_state, out.diagnostics);
  return out;
}

server::ReadResourceResponse GrpcClient::ReadResource(const Context& ctx, const server::ReadResourceRequest& r) {
  server::ReadResourceResponse out;
  auto t = impl_->TypeOf(&Types::resources, r.type_name, out.diagnostics, "resource");
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::ReadResource::Request req;
  tfplugin6::ReadResource::Response resp;
  req.set_type_name(r.type_name);
  server::EncodeDynamicValue(r.current_state, *t, req.mutable_current_state());
  req.set_private_(r.private_);
  impl_->ProviderMeta(req.mutable_provider_meta());
  Caps(r.client_capabilities, req.mutable_client_capabilities());
  grpc::Status st = impl_->stub->ReadResource(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "ReadResource"));
    return out;
  }
  out.diagnostics = server::FromProto(resp.diagnostics());
  // Comes after the diagnostics are stored, so that a decoding error is added to them.
  Impl::Decode(resp.new_state(), *t, out.new_state, out.diagnostics);
  // Private data is passed through as opaque bytes in both directions; nothing here interprets it.
  out.private_ = resp.private_();
  // `deferred` stays unset unless the plug-in sent one, so its presence alone tells the caller
  // that the action was put off.
  if (resp.has_deferred()) out.deferred = server::FromProto(resp.deferred());
  return out;
}

server::PlanResourceChangeResponse GrpcClient::PlanResourceChange(const Context& ctx,
                                                                  const server::PlanResourceChangeRequest& r) {
  server::PlanResourceChangeResponse out;
  auto t = impl_->TypeOf(&Types::resources, r.type_name, out.diagnostics, "resource");
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::PlanResourceChange::Request req;
  tfplugin6::PlanResourceChange::Response resp;
  req.set_type_name(r.type_name);
  // Prior state, proposed state and config are all encoded with the resource's one implied type,
  // so they have to conform to the same installed schema.
  server::EncodeDynamicValue(r.prior_state, *t, req.mutable_prior_state());
  server::EncodeDynamicValue(r.proposed_new_state, *t, req.mutable_proposed_new_state());
  server::EncodeDynamicValue(r.config, *t, req.mutable_config());
  req.set_prior_private(r.prior_private);
  impl_->ProviderMeta(req.mutable_provider_meta());
  Caps(r.client_capabilities, req.mutable_client_capabilities());
  grpc::Status st = impl_->stub->PlanResourceChange(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "PlanResourceChange"));
    return out;
  }
  out.diagnostics = MarkedDiagnostics(cc, resp.diagnostics());
  // The planned state is decoded even when the diagnostics contain errors, so callers must look at
  // those before relying on it.
  Impl::Decode(resp.planned_state(), *t, out.planned_state, out.diagnostics);
  for (const auto& p : resp.requires_replace()) out.requires_replace.push_back(server::FromProto(p));
  out.planned_private = resp.planned_private();
  out.legacy_type_system = resp.legacy_type_system();
  if (resp.has_deferred()) out.deferred = server::FromProto(resp.deferred());
  return out;
}

server::ApplyResourceChangeResponse GrpcClient::ApplyResourceChange(const Context& ctx,
                                                                    const server::ApplyResourceChangeRequest& r) {
  server::ApplyResourceChangeResponse out;
  auto t = impl_->TypeOf(&Types::resources, r.type_name, out.diagnostics, "resource");
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::ApplyResourceChange::Request req;
  tfplugin6::ApplyResourceChange::Response resp;
  req.set_type_name(r.type_name);
  server::EncodeDynamicValue(r.prior_state, *t, req.mutable_prior_state());
  server::EncodeDynamicValue(r.planned_state, *t, req.mutable_planned_state());
  server::EncodeDynamicValue(r.config, *t, req.mutable_config());
  req.set_planned_private(r.planned_private);
  impl_->ProviderMeta(req.mutable_provider_meta());
  grpc::Status st = impl_->stub->ApplyResourceChange(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "ApplyResourceChange"));
    return out;
  }
  out.diagnostics = MarkedDiagnostics(cc, resp.diagnostics());
  // Runs whether or not the plug-in reported errors, so a state returned by a partly failed apply
  // still reaches the caller. If the RPC itself fails, new_state keeps its default and only the
  // diagnostics say why.
  Impl::Decode(resp.new_state(), *t, out.new_state, out.diagnostics);
  out.private_ = resp.private_();
  out.legacy_type_system = resp.legacy_type_system();
  return out;
}

// Looks up no type before the call because the request holds only a type name and an id. The types
// are needed per returned object, and one import may return objects of several types.
server::ImportResourceStateResponse GrpcClient::ImportResourceState(const Context& ctx,
                                                                    const server::ImportResourceStateRequest& r) {
  server::ImportResourceStateResponse out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::ImportResourceState::Request req;
  tfplugin6::ImportResourceState::Response resp;
  req.set_type_name(r.type_name);
  req.set_id(r.id);
  Caps(r.client_capabilities, req.mutable_client_capabilities());
  grpc::Status st = impl_->stub->ImportResourceState(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "ImportResourceState"));
    return out;
  }
  out.diagnostics = server::FromProto(resp.diagnostics());
  for (const auto& im : resp.imported_resources()) {
    server::ImportedResource ir;
    ir.type_name = im.type_name();
    ir.private_ = im.private_();
    // An object without a type name cannot be looked up; it is still returned, with its state left
    // at the default.
    if (!ir.type_name.empty()) {
      auto t = impl_->TypeOf(&Types::resources, ir.type_name, out.diagnostics, "resource");
      // An unknown type leaves an error from TypeOf and an undecoded state, and the loop goes on,
      // so the caller gets as many entries as the plug-in sent.
      if (t) Impl::Decode(im.state(), *t, ir.state, out.diagnostics);
    }
    out.imported_resources.push_back(std::move(ir));
  }
  if (resp.has_deferred()) out.deferred = server::FromProto(resp.deferred());
  return out;
}

server::ReadDataSourceResponse GrpcClient::ReadDataSource(const Context& ctx, const server::ReadDataSourceRequest& r) {
  server::ReadDataSourceResponse out;
  auto t = impl_->TypeOf(&Types::data_sources, r.type_name, out.diagnostics, "data source");
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::ReadDataSource::Request req;
  tfplugin6::ReadDataSource::Response resp;
  req.set_type_name(r.type_name);
  server::EncodeDynamicValue(r.config, *t, req.mutable_config());
  // Reading a data source sends the provider_meta value too, as the resource read, plan and apply
  // calls do.
  impl_->ProviderMeta(req.mutable_provider_meta());
  Caps(r.client_capabilities, req.mutable_client_capabilities());
  grpc::Status st = impl_->stub->ReadDataSource(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "ReadDataSource"));
    return out;
  }
  out.diagnostics = MarkedDiagnostics(cc, resp.diagnostics());
  Impl::Decode(resp.state(), *t, out.state, out.diagnostics);
  if (resp.has_deferred()) out.deferred = server::FromProto(resp.deferred());
  return out;
}

server::ValidateActionConfigResponse GrpcClient::ValidateActionConfig(const Context& ctx,
                                                                      const server::ValidateActionConfigRequest& r) {
  server::ValidateActionConfigResponse out;
  // Actions are looked up in their own map, so the plug-in's schema answer must have listed this
  // type.
  auto t = impl_->TypeOf(&Types::actions, r.type_name, out.diagnostics, "action");
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::ValidateActionConfig::Request req;
  tfplugin6::ValidateActionConfig::Response resp;
  req.set_type_name(r.type_name);
  server::EncodeDynamicValue(r.config, *t, req.mutable_config());
  grpc::Status st = impl_->stub->ValidateActionConfig(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "ValidateActionConfig"));
    return out;
  }
  out.diagnostics = server::FromProto(resp.diagnostics());
  return out;
}

// The answer has no planned value to decode: the result is the diagnostics and, if sent, a
// deferral.
server::PlanActionResponse GrpcClient::PlanAction(const Context& ctx, const server::PlanActionRequest& r) {
  server::PlanActionResponse out;
  auto t = impl_->TypeOf(&Types::actions, r.action_type, out.diagnostics, "action");
  if (!t) return out;
  grpc::ClientContext cc;
  impl_->Prepare(cc, ctx);
  tfplugin6::PlanAction::Request req;
  tfplugin6::PlanAction::Response resp;
  req.set_action_type(r.action_type);
  server::EncodeDynamicValue(r.config, *t, req.mutable_config());
  Caps(r.client_capabilities, req.mutable_client_capabilities());
  grpc::Status st = impl_->stub->PlanAction(&cc, req, &resp);
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "PlanAction"));
    return out;
  }
  out.diagnostics = server::FromProto(resp.diagnostics());
  if (resp.has_deferred()) out.deferred = server::FromProto(resp.deferred());
  return out;
}

server::InvokeActionResponse GrpcClient::InvokeAction(const Context& ctx, const server::InvokeActionRequest& r,
                                                      const server::InvokeActionProgressFn& progress) {
  server::InvokeActionResponse out;
  auto t = impl_->TypeOf(&Types::actions, r.action_type, out.diagnostics, "action");
  if (!t) return out;
  grpc::ClientContext cc;
  // The deadline covers the whole stream, so a long action must finish within the call timeout,
  // however often it reports progress.
  impl_->Prepare(cc, ctx);
  tfplugin6::InvokeAction::Request req;
  req.set_action_type(r.action_type);
  server::EncodeDynamicValue(r.config, *t, req.mutable_config());
  Caps(r.client_capabilities, req.mutable_client_capabilities());
  auto reader = impl_->stub->InvokeAction(&cc, req);
  tfplugin6::InvokeAction::Event ev;
  bool completed = false;
  // Read blocks for the next event and returns false both at a normal end and on a failure; Finish
  // below tells the two apart. The loop goes on after a completed event so that the stream is
  // drained before Finish.
  while (reader->Read(&ev)) {
    if (ev.has_progress()) {
      // The callback may be empty. It runs on the calling thread between two reads, so a slow one
      // holds up the events behind it.
      if (progress) progress(server::InvokeActionProgress{ev.progress().message()});
    } else if (ev.has_completed()) {
      // Appended, so the diagnostics of a completed event survive if the stream then ends with a
      // bad status and RpcError adds its own.
      out.diagnostics.Append(server::FromProto(ev.completed().diagnostics()));
      completed = true;
    }
  }
  grpc::Status st = reader->Finish();
  if (!st.ok()) {
    out.diagnostics.push_back(RpcError(st, "InvokeAction"));
  } else if (!completed) {
    // Without this, a stream that ended with status OK but no completed event would return no
    // diagnostics and look like a successful action.
    out.diagnostics.AddError("Plugin error", "The InvokeAction stream ended without a completed event.");
  }
  return out;
}

}  // namespace tivrak::tfdriver
