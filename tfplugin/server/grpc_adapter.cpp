/*
 * Answers the plugin protocol's gRPC calls by passing them to a ProviderServer. A typical call
 * opens a Call, which gives it a cancellable Context, finds the value type of the named schema
 * through Typed, decodes the request with Decode, runs the provider inside Guard, and writes
 * result and diagnostics to the response. Bad requests and failing providers thus travel as
 * diagnostics under an OK status. The types come from TypeOf, which uses either the carried answer
 * or schemas(), and each of the two is prepared once, on first need. Running calls share one list
 * of cancel functions, which StopProvider runs through.
 */
#include "tfplugin/server/grpc_adapter.h"

#include <grpcpp/grpcpp.h>
#include <grpcpp/support/byte_buffer.h>

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "tfplugin/proto/tfplugin6.grpc.pb.h"
#include "tfplugin/server/carried_types.h"
#include "tfplugin/server/convert.h"
#include "tfplugin/server/provider.h"
#include "tfplugin/server/schema_wire.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfplugin::server {
namespace {

using value::Type;
using value::Value;
using Kind = CarriedTypes::Kind;

// Implied types of everything the schema declares, and the encoded schema answer.
struct Schemas {
  // By kind and name, as a carried answer holds them: the two blocks under "".
  using Types = std::array<std::map<std::string, Type, std::less<>>, CarriedTypes::kKinds>;
  // Shared and const, because TypedBefore may hand one table to several services in the process.
  std::shared_ptr<const Types> types;
  // Filled before schemas_ready_ is set and left alone afterwards, so calls may copy it without a
  // lock.
  grpc::ByteBuffer encoded;

  // A name that is added twice for one kind keeps its first type, since emplace does not
  // overwrite.
  static void Add(Types& to, Kind kind, std::string name, Type t) {
    to[static_cast<size_t>(kind)].emplace(std::move(name), std::move(t));
  }
  // The pointer leads into the shared table and holds as long as the table does. A name of another
  // kind is not found: a resource "a" does not answer for a data source "a". `types` must be set
  // before this is called.
  const Type* Of(Kind kind, std::string_view name) const {
    const auto& m = (*types)[static_cast<size_t>(kind)];
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
  }
};

// The implied types of the schema answers this process has encoded, by their bytes: the
// in-process driver starts a service a command over the same provider, and its answer, the same
// bytes, is typed once. The bytes hold all that the typing reads.
std::shared_ptr<const Schemas::Types> TypedBefore(const std::string& bytes,
                                                  const std::function<Schemas::Types()>& type) {
  // Shared by all adapters of the process. Nothing erases an entry, so a table made once stays
  // until the process ends.
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<const Schemas::Types>, std::less<>> typed;
  {
    std::lock_guard<std::mutex> lock(mu);
    if (auto it = typed.find(bytes); it != typed.end()) return it->second;
  }
  // The typing runs without the lock, so a large schema does not hold up lookups of others. Two
  // threads with the same new bytes may therefore both do the work.
  auto made = std::make_shared<const Schemas::Types>(type());
  std::lock_guard<std::mutex> lock(mu);
  // When another thread was faster, emplace keeps its table and returns that one, and the table
  // made here is dropped. All callers with equal bytes end up with the same table.
  return typed.emplace(bytes, std::move(made)).first->second;
}

// Leaves the attribute path empty; Decode sets it afterwards where it knows one.
value::Diagnostic ErrorDiag(std::string summary, std::string detail) {
  value::Diagnostic d;
  d.severity = value::Severity::kError;
  d.summary = std::move(summary);
  d.detail = std::move(detail);
  return d;
}

// Only GetProviderSchema uses the callback interface, and with raw byte buffers, so that an answer
// already encoded goes out without being parsed into a message. The other methods are plain
// synchronous ones and may block their thread.
class Adapter final
    : public tfplugin6::Provider::WithRawCallbackMethod_GetProviderSchema<tfplugin6::Provider::Service>,
      public ProviderService {
 public:
  // Asks the provider nothing and indexes nothing; both wait for the first call that needs them.
  Adapter(std::shared_ptr<ProviderServer> provider, Context root, CarriedAnswer carried)
      : provider_(std::move(provider)), root_(std::move(root)), carried_(std::move(carried)) {}

  ~Adapter() override {
    // Builder threads work on this object's members, and destroying a std::thread that is still
    // joinable ends the process. So each one is joined before the members go.
    for (auto& t : builders_) t.join();
  }

  grpc::Service* service() override { return this; }

  void CancelRunningCalls() override {
    // Held while the functions run: a call that is ending needs the same lock to take its entry
    // out, so no entry vanishes under the loop. The entries stay in the list, and a cancel
    // function run here runs once more when its call ends.
    std::lock_guard<std::mutex> lock(calls_mu_);
    for (auto& cancel : calls_) cancel();
  }

  // ---- schema ----

  grpc::ServerUnaryReactor* GetProviderSchema(grpc::CallbackServerContext* context, const grpc::ByteBuffer*,
                                              grpc::ByteBuffer* response) override {
    // Both the reactor and `response` stay valid until Finish, which lets a builder thread
    // complete the call later.
    grpc::ServerUnaryReactor* reactor = context->DefaultReactor();
    if (!carried_.bytes.empty()) {
      // The bytes as they are, in a slice of this call's own: gRPC lets go of it once it is done
      // with the call (an in-process client, once it is), and that tells the owner. The slice
      // carries its own copy of the hook, since it may outlive the service.
      grpc::Slice whole(
          const_cast<char*>(carried_.bytes.data()), carried_.bytes.size(),
          [](void* hook) {
            // `hook` is the heap copy made for this slice. It is deleted here, when the last
            // reference to the slice is dropped. CarriedAnswer may come without a function, and
            // calling an empty std::function throws, hence the check.
            auto* sent = static_cast<std::function<void()>*>(hook);
            if (*sent) (*sent)();
            delete sent;
          },
          new std::function<void()>(carried_.sent));
      *response = grpc::ByteBuffer(&whole, 1);
      // Finish comes after the response is filled, since gRPC may send it from then on.
      reactor->Finish(grpc::Status::OK);
      return reactor;
    }
    // The acquire load pairs with the release store at the end of schemas(): a thread that reads
    // true also sees the finished buffer. A call that reads false takes the slower way below, even
    // if a build is nearly done.
    if (schemas_ready_.load(std::memory_order_acquire)) {
      *response = schemas_.encoded;  // shares the slices, no copy
      reactor->Finish(grpc::Status::OK);
      return reactor;
    }
    // Building a large schema must not hold a callback thread.
    std::lock_guard<std::mutex> lock(builders_mu_);
    // The new thread owns the rest of the call. If three calls arrive before the first build ends,
    // three threads start; one builds, and the other two wait in schemas() and then send the same
    // buffer. The thread objects are kept until the destructor joins them.
    builders_.emplace_back([this, reactor, response] {
      *response = schemas().encoded;
      reactor->Finish(grpc::Status::OK);
    });
    // Returned unfinished: the call stays open until the builder thread calls Finish, while this
    // callback thread is free again.
    return reactor;
  }

  // Needs no value types, so it goes straight to the provider without touching the schemas or the
  // carried answer.
  grpc::Status GetMetadata(grpc::ServerContext* sc, const tfplugin6::ProviderMetadata::Request*,
                           tfplugin6::ProviderMetadata::Response* resp) override {
    Call call(*this, sc);
    GetMetadataResponse out;
    Diagnostics diags;
    // If the provider throws, `out` keeps its defaults, so the answer has empty lists and the one
    // error that Guard adds.
    Guard(diags, [&] { out = provider_->GetMetadata(call.ctx, {}); });
    diags.insert(diags.begin(), out.diagnostics.begin(), out.diagnostics.end());
    ToProto(out.server_capabilities, resp->mutable_server_capabilities());
    ToProto(diags, resp->mutable_diagnostics());
    for (const auto& n : out.data_sources) resp->add_data_sources()->set_type_name(n);
    for (const auto& n : out.resources) resp->add_resources()->set_type_name(n);
    for (const auto& n : out.actions) resp->add_actions()->set_type_name(n);
    return grpc::Status::OK;
  }

  // We declare no identities or functions; an empty answer is clearer than UNIMPLEMENTED.
  grpc::Status GetResourceIdentitySchemas(grpc::ServerContext*, const tfplugin6::GetResourceIdentitySchemas::Request*,
                                          tfplugin6::GetResourceIdentitySchemas::Response*) override {
    return grpc::Status::OK;
  }
  grpc::Status GetFunctions(grpc::ServerContext*, const tfplugin6::GetFunctions::Request*,
                            tfplugin6::GetFunctions::Response*) override {
    return grpc::Status::OK;
  }

  // ---- provider ----

  grpc::Status ValidateProviderConfig(grpc::ServerContext* sc, const tfplugin6::ValidateProviderConfig::Request* req,
                                      tfplugin6::ValidateProviderConfig::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    ValidateProviderConfigRequest r;
    // The provider block has no name of its own and is filed under the empty one. On null, Typed
    // has already added the diagnostic, and the && below keeps Decode from following the pointer.
    const Type* t = Typed(Kind::kProvider, {}, diags);
    if (t && Decode(req->config(), *t, "provider configuration", &r.config, diags)) {
      Guard(diags, [&] { diags.Append(provider_->ValidateProviderConfig(call.ctx, r).diagnostics); });
    }
    ToProto(diags, resp->mutable_diagnostics());
    return grpc::Status::OK;
  }

  // Takes the same path as ValidateProviderConfig, with the version and capabilities of the client
  // copied in first, as they need no type.
  grpc::Status ConfigureProvider(grpc::ServerContext* sc, const tfplugin6::ConfigureProvider::Request* req,
                                 tfplugin6::ConfigureProvider::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    ConfigureProviderRequest r;
    r.terraform_version = req->terraform_version();
    r.client_capabilities = FromProto(req->client_capabilities());
    const Type* t = Typed(Kind::kProvider, {}, diags);
    if (t && Decode(req->config(), *t, "provider configuration", &r.config, diags)) {
      Guard(diags, [&] { diags.Append(provider_->ConfigureProvider(call.ctx, r).diagnostics); });
    }
    ToProto(diags, resp->mutable_diagnostics());
    return grpc::Status::OK;
  }

  grpc::Status StopProvider(grpc::ServerContext* sc, const tfplugin6::StopProvider::Request*,
                            tfplugin6::StopProvider::Response* resp) override {
    // Comes before the provider's own StopProvider, so provider code that waits on a Context is
    // already being released when the provider is told to stop. Calls that start later get a fresh
    // Context from root_ and are not affected.
    CancelRunningCalls();
    // Not registered as a running call: a later StopProvider must not cancel this one.
    Context ctx = root_;
    StopProviderResponse out;
    Diagnostics diags;
    Guard(diags, [&] { out = provider_->StopProvider(ctx, {}); });
    // This response has one error string and no list of diagnostics. An exception caught by Guard
    // would be lost, so its detail is copied here, unless the provider gave an error itself.
    if (out.error.empty() && !diags.empty()) out.error = diags.front().detail;
    resp->set_error(out.error);
    (void)sc;
    return grpc::Status::OK;
  }

  // ---- managed resources ----

  grpc::Status ValidateResourceConfig(grpc::ServerContext* sc, const tfplugin6::ValidateResourceConfig::Request* req,
                                      tfplugin6::ValidateResourceConfig::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    ValidateResourceConfigRequest r;
    r.type_name = req->type_name();
    r.client_capabilities = FromProto(req->client_capabilities());
    const Type* t = Typed(Kind::kResource, r.type_name, diags);
    // The provider sees only a request that was typed and decoded. Otherwise the answer is just
    // the diagnostics gathered so far.
    if (t && Decode(req->config(), *t, "configuration", &r.config, diags)) {
      Guard(diags, [&] { diags.Append(provider_->ValidateResourceConfig(call.ctx, r).diagnostics); });
    }
    ToProto(diags, resp->mutable_diagnostics());
    // Trailing metadata goes out with the final status, so it has to be added before the method
    // returns.
    MarkRules(sc, diags);
    return grpc::Status::OK;
  }

  grpc::Status UpgradeResourceState(grpc::ServerContext* sc, const tfplugin6::UpgradeResourceState::Request* req,
                                    tfplugin6::UpgradeResourceState::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    UpgradeResourceStateRequest r;
    r.type_name = req->type_name();
    r.version = req->version();
    // The stored state is handed over raw, with its version, since it may have been written under
    // another version of the schema than the one that gives the type here. Only the upgraded state
    // is encoded with that type.
    r.raw_state = FromProto(req->raw_state());
    if (const Type* t = Typed(Kind::kResource, r.type_name, diags)) {
      UpgradeResourceStateResponse out;
      Guard(diags, [&] { out = provider_->UpgradeResourceState(call.ctx, r); });
      diags.Append(out.diagnostics);
      EncodeDynamicValue(out.upgraded_state, *t, resp->mutable_upgraded_state());
    }
    ToProto(diags, resp->mutable_diagnostics());
    return grpc::Status::OK;
  }

  grpc::Status ReadResource(grpc::ServerContext* sc, const tfplugin6::ReadResource::Request* req,
                            tfplugin6::ReadResource::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    ReadResourceRequest r;
    r.type_name = req->type_name();
    // The name ends in an underscore because `private` is a C++ keyword. The value is passed to
    // the provider as it came, with no decoding.
    r.private_ = req->private_();
    r.client_capabilities = FromProto(req->client_capabilities());
    const Type* t = Typed(Kind::kResource, r.type_name, diags);
    // The chain stops at the first value that fails, so the client gets one decoding error at a
    // time, and the provider runs only when each part was read.
    if (t && Decode(req->current_state(), *t, "current state", &r.current_state, diags) &&
        DecodeMeta(req->provider_meta(), &r.provider_meta, diags)) {
      ReadResourceResponse out;
      Guard(diags, [&] { out = provider_->ReadResource(call.ctx, r); });
      diags.Append(out.diagnostics);
      EncodeDynamicValue(out.new_state, *t, resp->mutable_new_state());
      resp->set_private_(out.private_);
      // Set only when the provider deferred the call; otherwise the field stays absent from the
      // response.
      if (out.deferred) ToProto(*out.deferred, resp->mutable_deferred());
    }
    ToProto(diags, resp->mutable_diagnostics());
    return grpc::Status::OK;
  }

  grpc::Status PlanResourceChange(grpc::ServerContext* sc, const tfplugin6::PlanResourceChange::Request* req,
                                  tfplugin6::PlanResourceChange::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    PlanResourceChangeRequest r;
    r.type_name = req->type_name();
    r.prior_private = req->prior_private();
    r.client_capabilities = FromProto(req->client_capabilities());
    const Type* t = Typed(Kind::kResource, r.type_name, diags);
    // All three values are of one resource type, so the same `t` serves them and, below, the
    // planned state. With a bad prior state and a bad configuration, only the prior state is
    // reported, as it is decoded first.
    if (t && Decode(req->prior_state(), *t, "prior state", &r.prior_state, diags) &&
        Decode(req->proposed_new_state(), *t, "proposed new state", &r.proposed_new_state, diags) &&
        Decode(req->config(), *t, "configuration", &r.config, diags) &&
        DecodeMeta(req->provider_meta(), &r.provider_meta, diags)) {
      PlanResourceChangeResponse out;
      Guard(diags, [&] { out = provider_->PlanResourceChange(call.ctx, r); });
      diags.Append(out.diagnostics);
      EncodeDynamicValue(out.planned_state, *t, resp->mutable_planned_state());
      // Each path names an attribute whose change means the resource must be replaced instead of
      // updated.
      for (const auto& p : out.requires_replace) ToProto(p, resp->add_requires_replace());
      resp->set_planned_private(out.planned_private);
      resp->set_legacy_type_system(out.legacy_type_system);
      if (out.deferred) ToProto(*out.deferred, resp->mutable_deferred());
    }
    ToProto(diags, resp->mutable_diagnostics());
    MarkRules(sc, diags);
    return grpc::Status::OK;
  }

  grpc::Status ApplyResourceChange(grpc::ServerContext* sc, const tfplugin6::ApplyResourceChange::Request* req,
                                   tfplugin6::ApplyResourceChange::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    ApplyResourceChangeRequest r;
    r.type_name = req->type_name();
    // The private data that PlanResourceChange returned comes back here through the client; the
    // adapter keeps none of it between calls.
    r.planned_private = req->planned_private();
    const Type* t = Typed(Kind::kResource, r.type_name, diags);
    if (t && Decode(req->prior_state(), *t, "prior state", &r.prior_state, diags) &&
        Decode(req->planned_state(), *t, "planned state", &r.planned_state, diags) &&
        Decode(req->config(), *t, "configuration", &r.config, diags) &&
        DecodeMeta(req->provider_meta(), &r.provider_meta, diags)) {
      ApplyResourceChangeResponse out;
      Guard(diags, [&] { out = provider_->ApplyResourceChange(call.ctx, r); });
      diags.Append(out.diagnostics);
      EncodeDynamicValue(out.new_state, *t, resp->mutable_new_state());
      resp->set_private_(out.private_);
      resp->set_legacy_type_system(out.legacy_type_system);
    }
    ToProto(diags, resp->mutable_diagnostics());
    MarkRules(sc, diags);
    return grpc::Status::OK;
  }

  grpc::Status ImportResourceState(grpc::ServerContext* sc, const tfplugin6::ImportResourceState::Request* req,
                                   tfplugin6::ImportResourceState::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    ImportResourceStateRequest r;
    r.type_name = req->type_name();
    r.id = req->id();
    r.client_capabilities = FromProto(req->client_capabilities());
    // Used only as a check that the type exists: an import request has an id and no value to
    // decode, so the pointer is not kept.
    if (Typed(Kind::kResource, r.type_name, diags)) {
      ImportResourceStateResponse out;
      Guard(diags, [&] { out = provider_->ImportResourceState(call.ctx, r); });
      diags.Append(out.diagnostics);
      for (const auto& imported : out.imported_resources) {
        // The provider may return objects of other types than the one asked for, so each is
        // encoded with the type of its own name.
        const Type* it = Typed(Kind::kResource, imported.type_name, diags);
        // An object of unknown type is left out, with an error from Typed, and the rest still go
        // out. Two objects, one of them unknown, give one imported resource and one error
        // diagnostic.
        if (!it) continue;
        auto* p = resp->add_imported_resources();
        p->set_type_name(imported.type_name);
        EncodeDynamicValue(imported.state, *it, p->mutable_state());
        p->set_private_(imported.private_);
      }
      if (out.deferred) ToProto(*out.deferred, resp->mutable_deferred());
    }
    ToProto(diags, resp->mutable_diagnostics());
    return grpc::Status::OK;
  }

  // ---- data sources ----

  grpc::Status ValidateDataResourceConfig(grpc::ServerContext* sc,
                                          const tfplugin6::ValidateDataResourceConfig::Request* req,
                                          tfplugin6::ValidateDataResourceConfig::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    ValidateDataResourceConfigRequest r;
    r.type_name = req->type_name();
    // Data sources have a name table separate from resources, so one name may stand in both with
    // different types.
    const Type* t = Typed(Kind::kDataSource, r.type_name, diags);
    if (t && Decode(req->config(), *t, "configuration", &r.config, diags)) {
      Guard(diags, [&] { diags.Append(provider_->ValidateDataResourceConfig(call.ctx, r).diagnostics); });
    }
    ToProto(diags, resp->mutable_diagnostics());
    MarkRules(sc, diags);
    return grpc::Status::OK;
  }

  grpc::Status ReadDataSource(grpc::ServerContext* sc, const tfplugin6::ReadDataSource::Request* req,
                              tfplugin6::ReadDataSource::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    ReadDataSourceRequest r;
    r.type_name = req->type_name();
    r.client_capabilities = FromProto(req->client_capabilities());
    const Type* t = Typed(Kind::kDataSource, r.type_name, diags);
    if (t && Decode(req->config(), *t, "configuration", &r.config, diags) &&
        DecodeMeta(req->provider_meta(), &r.provider_meta, diags)) {
      ReadDataSourceResponse out;
      Guard(diags, [&] { out = provider_->ReadDataSource(call.ctx, r); });
      diags.Append(out.diagnostics);
      // The state is encoded with the same type the configuration was decoded with: the schema's
      // block describes both.
      EncodeDynamicValue(out.state, *t, resp->mutable_state());
      if (out.deferred) ToProto(*out.deferred, resp->mutable_deferred());
    }
    ToProto(diags, resp->mutable_diagnostics());
    MarkRules(sc, diags);
    return grpc::Status::OK;
  }

  // ---- actions ----

  grpc::Status ValidateActionConfig(grpc::ServerContext* sc, const tfplugin6::ValidateActionConfig::Request* req,
                                    tfplugin6::ValidateActionConfig::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    ValidateActionConfigRequest r;
    r.type_name = req->type_name();
    // Actions too are looked up among their own kind, and an unknown one ends as an error
    // diagnostic, without reaching the provider.
    const Type* t = Typed(Kind::kAction, r.type_name, diags);
    if (t && Decode(req->config(), *t, "configuration", &r.config, diags)) {
      Guard(diags, [&] { diags.Append(provider_->ValidateActionConfig(call.ctx, r).diagnostics); });
    }
    ToProto(diags, resp->mutable_diagnostics());
    return grpc::Status::OK;
  }

  grpc::Status PlanAction(grpc::ServerContext* sc, const tfplugin6::PlanAction::Request* req,
                          tfplugin6::PlanAction::Response* resp) override {
    Call call(*this, sc);
    Diagnostics diags;
    PlanActionRequest r;
    r.action_type = req->action_type();
    r.client_capabilities = FromProto(req->client_capabilities());
    const Type* t = Typed(Kind::kAction, r.action_type, diags);
    if (t && Decode(req->config(), *t, "configuration", &r.config, diags)) {
      // A planned action has no planned value, so only diagnostics and a possible deferral go
      // back.
      PlanActionResponse out;
      Guard(diags, [&] { out = provider_->PlanAction(call.ctx, r); });
      diags.Append(out.diagnostics);
      if (out.deferred) ToProto(*out.deferred, resp->mutable_deferred());
    }
    ToProto(diags, resp->mutable_diagnostics());
    return grpc::Status::OK;
  }

  // Streams its answer: one event for each progress report, then a single completed event with the
  // diagnostics.
  grpc::Status InvokeAction(grpc::ServerContext* sc, const tfplugin6::InvokeAction::Request* req,
                            grpc::ServerWriter<tfplugin6::InvokeAction::Event>* writer) override {
    Call call(*this, sc);
    Diagnostics diags;
    InvokeActionRequest r;
    r.action_type = req->action_type();
    r.client_capabilities = FromProto(req->client_capabilities());
    const Type* t = Typed(Kind::kAction, r.action_type, diags);
    if (t && Decode(req->config(), *t, "configuration", &r.config, diags)) {
      // Holds the bare writer pointer, which is valid only until this method returns, so the
      // provider must not keep the function and call it later.
      InvokeActionProgressFn progress = [writer](const InvokeActionProgress& p) {
        tfplugin6::InvokeAction::Event ev;
        ev.mutable_progress()->set_message(p.message);
        writer->Write(ev);
      };
      Guard(diags, [&] { diags.Append(provider_->InvokeAction(call.ctx, r, progress).diagnostics); });
    }
    // Sent in every case, also when the type was unknown or the configuration unreadable, because
    // diagnostics have no other place in the stream.
    tfplugin6::InvokeAction::Event done;
    ToProto(diags, done.mutable_completed()->mutable_diagnostics());
    writer->Write(done);
    return grpc::Status::OK;
  }

 private:
  // One running call: its Context, cancelled by StopProvider, by the client's deadline, and when
  // the call ends.
  struct Call {
    // Makes the Context before taking the lock, then files its cancel function with the adapter,
    // where CancelRunningCalls finds it.
    Call(Adapter& a, grpc::ServerContext* sc) : adapter(a) {
      Context::Cancelable c = root(a, sc);
      ctx = c.ctx;
      std::lock_guard<std::mutex> lock(a.calls_mu_);
      // A std::list keeps `it` valid while other calls add and remove their own entries, so the
      // destructor can erase this one without a search.
      it = a.calls_.insert(a.calls_.end(), std::move(c.cancel));
    }
    ~Call() {
      std::function<void()> cancel;
      {
        // The entry is moved out and erased under the lock, and the function runs after it is
        // released. Other calls then do not wait for the cancellation, and CancelRunningCalls
        // meets no entry that was emptied.
        std::lock_guard<std::mutex> lock(adapter.calls_mu_);
        cancel = std::move(*it);
        adapter.calls_.erase(it);
      }
      cancel();
    }
    static Context::Cancelable root(Adapter& a, grpc::ServerContext* sc) {
      // A null server context counts as a call without a deadline.
      const auto deadline = sc ? sc->deadline() : std::chrono::system_clock::time_point::max();
      // A call whose client set no deadline reports a time in the far future. Anything a year or
      // more away (24 * 365 = 8760 hours) is therefore taken as no deadline and gets a Context
      // that can only be cancelled, while a deadline in 30 seconds is passed on.
      if (deadline < std::chrono::system_clock::now() + std::chrono::hours(24 * 365)) {
        return a.root_.WithDeadline(std::chrono::time_point_cast<TimePoint::duration>(deadline));
      }
      return a.root_.WithCancel();
    }
    // The adapter must outlive the call, since the destructor comes back to its lock and list.
    Adapter& adapter;
    // Replaced in the constructor body by the call's own Context.
    Context ctx = Context::Background();
    std::list<std::function<void()>>::iterator it;
  };

  // Which diagnostics a declared rule made, beside the protocol's message (convert.h).
  static void MarkRules(grpc::ServerContext* sc, const Diagnostics& diags) {
    // Adds nothing when no diagnostic came from a declared rule, so clients see the key only where
    // it says something.
    if (std::string marked = ByRuleIndices(diags); sc != nullptr && !marked.empty()) {
      sc->AddTrailingMetadata(kByRuleKey, marked);
    }
  }

  // Runs provider code; a thrown exception becomes an error diagnostic instead of ending the process.
  template <typename F>
  static void Guard(Diagnostics& diags, F&& f) {
    // A throw inside `f` skips the assignment or Append there, so the caller goes on with default
    // output and the one error added here.
    try {
      f();
    } catch (const std::exception& e) {
      diags.push_back(ErrorDiag("Plugin error", std::string("The provider failed unexpectedly: ") + e.what()));
    } catch (...) {
      // Things thrown that are not a std::exception carry no message to pass on.
      diags.push_back(ErrorDiag("Plugin error", "The provider failed unexpectedly."));
    }
  }

  // `what` names the value in the error text. `out` is written only on success, and a false return
  // means exactly one diagnostic was added.
  static bool Decode(const tfplugin6::DynamicValue& in, const Type& type, const char* what, Value* out,
                     Diagnostics& diags) {
    auto v = DecodeDynamicValue(in, type);
    if (!v.ok()) {
      value::Diagnostic d =
          ErrorDiag("Invalid request", fmt::format("The {} could not be decoded: {}", what, v.error().Message()));
      // When the decoder knows which attribute failed, its path goes along, so the client can
      // point at the place: a list sent for a map attribute `tags` gives the path "tags".
      if (const auto* rec = As<value::DecodeError>(v.error()); rec && !rec->path.empty()) d.attribute = rec->path;
      diags.push_back(std::move(d));
      return false;
    }
    *out = std::move(v).value();
    return true;
  }

  // Where provider_meta is declared, decodes it; else leaves it null.
  bool DecodeMeta(const tfplugin6::DynamicValue& in, Value* out, Diagnostics& diags) {
    // Three outcomes: the type cannot be read, which is an error; the block is not declared, which
    // gives a null pointer and counts as success; or there is a type to decode with.
    Result<const Type*> meta = TypeOf(Kind::kProviderMeta);
    if (!meta.ok()) {
      diags.push_back(Untyped(meta.error()));
      return false;
    }
    return *meta == nullptr || Decode(in, **meta, "provider_meta", out, diags);
  }

  // The type a call names; null after an error diagnostic: one the schema lacks, or one the
  // carried answer holds unreadably.
  const Type* Typed(Kind kind, std::string_view name, Diagnostics& diags) {
    // An error means the type could not be determined, while a null pointer means the lookup
    // worked and found no such name. The two get different diagnostics.
    Result<const Type*> t = TypeOf(kind, name);
    if (!t.ok()) {
      diags.push_back(Untyped(t.error()));
      return nullptr;
    }
    // For a resource "test_nope" the summary reads "Unknown resource type", and the detail quotes
    // the name. The null pointer is then returned below.
    if (*t == nullptr) {
      const char* noun = CarriedTypes::Noun(kind);
      diags.push_back(ErrorDiag(fmt::format("Unknown {} type", noun),
                                fmt::format("The provider does not support {} type {:?}.", noun, name)));
    }
    return *t;
  }

  static value::Diagnostic Untyped(const Error& err) {
    return ErrorDiag("Plugin error", fmt::format("The request could not be typed: {}.", err.Message()));
  }

  // Typing a call, one rule (grpc_adapter.h): with a carried answer, from its types alone;
  // without one, from the schemas the provider builds. Null where neither declares it.
  Result<const Type*> TypeOf(Kind kind, std::string_view name = {}) {
    // May build the schemas on the calling thread, or wait for a thread that is building them.
    if (carried_.bytes.empty()) return schemas().Of(kind, name);
    // Indexed at the first call that needs a type: not at start, nor in a process that only
    // answers the schema.
    std::call_once(carried_types_once_,
                   [this] { carried_types_.emplace(CarriedTypes::Index(carried_.bytes)); });
    // A failed index is kept like a good one: it is not tried again, and each later call that
    // needs a type gets the same error.
    if (!carried_types_->ok()) return carried_types_->error();
    return (*carried_types_)->get()->Of(kind, name);
  }

  // The provider's schemas, typed and encoded: only for a service without a carried answer.
  const Schemas& schemas() {
    // Callers that arrive during the build wait here for its end; afterwards schemas_ does not
    // change and can be read freely.
    std::call_once(schemas_once_, [this] {
      GetProviderSchemaResponse s;
      Diagnostics diags;
      // Runs under root_ and not under the Context of the call that happened to be first: the
      // result serves all later calls, so the end of one client's call must not cut it short.
      Guard(diags, [&] { s = provider_->GetProviderSchema(root_, {}); });
      // A failure becomes part of the encoded answer and is kept with it, as the provider is not
      // asked a second time.
      s.diagnostics.insert(s.diagnostics.begin(), diags.begin(), diags.end());

      // The pieces go out as slices of their own, so a block that many types repeat is one
      // buffer referred to many times.
      WireBytes encoded = EncodeSchemaAnswer(s);
      // The flattened bytes serve only as the lookup key. The function that does the typing runs,
      // if at all, before TypedBefore returns, so it may refer to `s`.
      schemas_.types = TypedBefore(encoded.Flatten(), [&s] {
        // Blocks the schemas share are typed once.
        Schemas::Types t;
        value::ImpliedTypes types;
        Schemas::Add(t, Kind::kProvider, {}, types.Of(s.provider.block));
        // Added only when declared. Its absence is what makes Of return null and DecodeMeta skip
        // the value.
        if (s.provider_meta) Schemas::Add(t, Kind::kProviderMeta, {}, types.Of(s.provider_meta->block));
        for (const auto& [n, sc] : s.resource_schemas)
          Schemas::Add(t, Kind::kResource, n, types.Of(sc.block));
        for (const auto& [n, sc] : s.data_source_schemas)
          Schemas::Add(t, Kind::kDataSource, n, types.Of(sc.block));
        for (const auto& [n, sc] : s.action_schemas) Schemas::Add(t, Kind::kAction, n, types.Of(sc.block));
        return t;
      });

      std::vector<grpc::Slice> slices;
      slices.reserve(encoded.pieces.size());
      for (auto& piece : encoded.pieces) {
        // Gives each slice its own share in the piece, held on the heap. The bytes then stay until
        // gRPC drops the slice, even if that is after the adapter is gone, and the deleter gives
        // up only this one share.
        auto* keep = new std::shared_ptr<const std::string>(std::move(piece));
        slices.emplace_back(const_cast<char*>((*keep)->data()), (*keep)->size(),
                            [](void* p) { delete static_cast<std::shared_ptr<const std::string>*>(p); }, keep);
      }
      // The buffer takes its own references to the slices, so the local vector may go.
      schemas_.encoded = grpc::ByteBuffer(slices.data(), slices.size());
      // Must stay the last step: GetProviderSchema copies `encoded` without a lock as soon as it
      // reads true.
      schemas_ready_.store(true, std::memory_order_release);
    });
    return schemas_;
  }

  std::shared_ptr<ProviderServer> provider_;
  Context root_;

  // Whether its bytes are empty decides, for the whole life of the service, where types come from.
  const CarriedAnswer carried_;  // none: the answer is built from the provider
  std::once_flag carried_types_once_;
  // The optional is empty until the first call that needs a type; the Result inside holds either
  // the index or the reason there is none.
  std::optional<Result<std::unique_ptr<CarriedTypes>>> carried_types_;  // its types, once indexed
  std::once_flag schemas_once_;
  // Lets GetProviderSchema learn without blocking whether the build is done, which a once_flag
  // cannot tell.
  std::atomic<bool> schemas_ready_{false};
  Schemas schemas_;

  // Guards calls_, which the threads of all running calls change.
  std::mutex calls_mu_;
  // One cancel function for each live Call, which also removes it.
  std::list<std::function<void()>> calls_;

  // Guards builders_, since several callback threads may add to it at once.
  std::mutex builders_mu_;
  std::vector<std::thread> builders_;
};

}  // namespace

// The service shares ownership of the provider, but only views the carried bytes, which are not
// copied here.
std::unique_ptr<ProviderService> ProviderService::New(std::shared_ptr<ProviderServer> provider, Context root,
                                                      CarriedAnswer carried) {
  return std::make_unique<Adapter>(std::move(provider), std::move(root), std::move(carried));
}

}  // namespace tivrak::tfplugin::server
