/*
 * Serves sub-providers inside the test process by joining an SDK-style provider and a
 * framework-style one behind a mux, both configured through one shared Configurer that opens
 * sessions to a fake platform. New builds that chain and, where a test wants to hear refusals or
 * watch plans, wraps it in Held. Held forwards plans and applies with a context that counts
 * requests, then reads the response's diagnostics and reports the first error no rule made. Two
 * mutex-guarded stores outlive single providers: the connection pool, and the recent plans with
 * unknown inputs, which an apply searches with MayBe.
 */
#include "testing/productprovider/product_provider.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <set>

#include "apiclient/http/transport.h"
#include "apiclient/obrisk/obrisk.h"
#include "apiclient/session/session.h"
#include "base/abort.h"
#include "base/request_counts.h"
#include "base/validate.h"
#include "provider/core/meta/meta.h"
#include "provider/core/tivrak/configure.h"
#include "tfplugin/framework/provider.h"
#include "tfplugin/mux/mux.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/server/forwarding.h"

namespace tivrak::testing::productprovider {

namespace {

namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;
namespace session = apiclient::session;
namespace subprovider = provider::subprovider;
using provider::registry::SubproviderList;
using subprovider::Subprovider;

[[noreturn]] void Fail(const std::string& message) { Abort("productprovider: " + message); }

// Every configure of the process sends through one pool of connections: each of a test's
// commands configures anew, and a pool of its own would open (and shake hands on) every
// connection again. The idle ones close as a fake platform they may reach is destroyed, which
// would otherwise wait for them to go quiet. Never destroyed: fakes kept for the whole process
// are destroyed at its exit, and close them then.
std::shared_ptr<apiclient::http::RoundTripper> Connections(const fakeplatform::FakePlatform& fp) {
  // `mu` guards `closing` alone. `transport` is set before the pool is first returned and never
  // reassigned, so the close callback may read it without the lock.
  struct Pool {
    std::shared_ptr<apiclient::http::RoundTripper> transport;
    std::mutex mu;
    std::set<const fakeplatform::FakePlatform*> closing;
  };
  static Pool* const pool = [] {
    apiclient::http::TransportOptions to;
    to.ca_file = fakeplatform::FakePlatform::ca_file();
    auto* made = new Pool;
    made->transport = apiclient::http::NewTransport(to);
    return made;
  }();
  std::lock_guard<std::mutex> lock(pool->mu);
  // The insert succeeds only the first time a platform is seen, so one that is configured ten
  // times still gets a single close callback.
  if (pool->closing.insert(&fp).second) {
    fp.OnClose([&fp] {
      {
        // Forgetting the address lets a later platform built at the same one register its own
        // callback. The inner scope drops the lock before the connections are closed, so closing
        // them does not block other callers of Connections.
        std::lock_guard<std::mutex> lock(pool->mu);
        pool->closing.erase(&fp);
      }
      pool->transport->CloseIdleConnections();
    });
  }
  return pool->transport;
}

// What both styles hand their types: an operation context over a session to the fake platform.
class Configurer {
 public:
  // Host and credentials are copied out here, so Configure never touches `fp`. Asking for the
  // connections now also registers the close callback before any session exists.
  Configurer(const fakeplatform::FakePlatform& fp, Options options)
      : host_(fp.host()),
        creds_(fp.credentials()),
        options_(std::move(options)),
        connections_(Connections(fp)) {}

  // Each call builds a new config, session and operation context; only the transport is shared. A
  // failing step returns its error at once. Both provider styles call this on the same const
  // object, so it must not change members.
  Result<std::shared_ptr<provider::meta::OperationMeta>> Configure() const {
    auto cfg = std::make_shared<apiclient::obrisk::Config>();
    cfg->host = host_;
    cfg->client_token = creds_.client_token;
    cfg->client_secret = creds_.client_secret;
    cfg->access_token = creds_.access_token;
    std::shared_ptr<session::Session> sess;
    if (options_.retries) {
      // The plug-in's own session: the retrying client, its policy, backoff and re-signing.
      provider::core::ConfigureSettings s;
      s.round_tripper = connections_;
      s.retry_wait_min = options_.retries->wait_min;
      s.retry_wait_max = options_.retries->wait_max;
      TIVRAK_ASSIGN_OR_RETURN(sess, provider::core::SessionWithRetry(s, {session::WithSigner(cfg)}));
    } else {
      // Without retries a plain client sits directly on the shared connections, so both branches
      // send through the same pool.
      TIVRAK_ASSIGN_OR_RETURN(
          sess, session::New({session::WithSigner(cfg),
                              session::WithClient(std::make_shared<apiclient::http::Client>(connections_))}));
    }
    TIVRAK_ASSIGN_OR_RETURN(auto m,
                            provider::meta::New(sess, tfplugin::hostlog::Default(), "test-operation"));
    // The two styles configure separately, so this hook may run more than once for one provider,
    // each time on the context just made.
    if (options_.clients) options_.clients(*m->Client());
    return m;
  }

 private:
  std::string host_;
  fakeplatform::Credentials creds_;
  Options options_;
  std::shared_ptr<apiclient::http::RoundTripper> connections_;
};

// The framework-style half. Its resource, data source and action lists are joined from the
// sub-providers on each request, and its configure takes everything from the shared Configurer.
class Typed final : public framework::ProviderDefinition {
 public:
  Typed(std::shared_ptr<const Configurer> configurer, SubproviderList subs)
      : configurer_(std::move(configurer)), subs_(std::move(subs)) {}

  void Metadata(const Context&, framework::ProviderMetadataResponse* resp) override {
    resp->type_name = "tivrak";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    // The provider block takes no arguments: host and credentials come from the Configurer, which
    // is why Configure ignores its request.
    resp->schema = framework::Schema{};
  }
  void Configure(const Context&, const framework::ProviderConfigureRequest&,
                 framework::ProviderConfigureResponse* resp) override {
    auto m = configurer_->Configure();
    if (!m.ok()) return resp->diagnostics.AddError("configuring context failed", m.error().Message());
    // The three kinds share one provider data value. The rehearsal data is derived from
    // `resource_data`, so this assignment has to come first.
    resp->resource_data = resp->data_source_data = resp->action_data = provider::meta::ProviderData(*m);
    resp->rehearsal_data = provider::meta::RehearsalData(resp->resource_data);
  }
  std::vector<framework::ResourceFactory> Resources(const Context&) override {
    return subprovider::Concat(subs_, &Subprovider::framework_resources);
  }
  std::vector<framework::DataSourceFactory> DataSources(const Context&) override {
    return subprovider::Concat(subs_, &Subprovider::framework_data_sources);
  }
  std::vector<framework::ActionFactory> Actions(const Context&) override {
    return subprovider::Concat(subs_, &Subprovider::framework_actions);
  }

 private:
  std::shared_ptr<const Configurer> configurer_;
  SubproviderList subs_;
};

// Hands every call on to the provider, and a plan's or an apply's refusal that no declared rule
// made to the test, with what the call asked of the platform.
class Held final : public tfplugin::server::ForwardingServer {
 public:
  // Either function may be empty: Check returns early without `heard`, and a plan skips its own
  // watch without `watch`.
  Held(std::shared_ptr<tfplugin::server::ProviderServer> inner, std::function<void(const Refusal&)> heard,
       bool reads,
       std::function<std::shared_ptr<Rehearsal::Watch>(const std::string&, const tfplugin::value::Value&)>
           watch)
      : ForwardingServer(std::move(inner)),
        heard_(std::move(heard)),
        reads_(reads),
        watch_(std::move(watch)) {}

  tfplugin::server::ReadDataSourceResponse ReadDataSource(
      const Context& ctx, const tfplugin::server::ReadDataSourceRequest& req) override {
    // When reads are not heard, the call goes on with the caller's own context and nothing is
    // counted.
    if (!reads_) return ForwardingServer::ReadDataSource(ctx, req);
    auto asked = std::make_shared<RequestCounts>();
    tfplugin::server::ReadDataSourceResponse r =
        ForwardingServer::ReadDataSource(RequestCounts::Counting(ctx, asked), req);
    Check(req.type_name, "read", r.diagnostics, *asked);
    return r;
  }

  tfplugin::server::PlanResourceChangeResponse PlanResourceChange(
      const Context& ctx, const tfplugin::server::PlanResourceChangeRequest& req) override {
    // A fresh counter for each call keeps the figures of calls served side by side apart.
    auto counts = std::make_shared<RequestCounts>();
    Context planning = RequestCounts::Counting(ctx, counts);
    // The watch function may also return null for a type it does not care about; the plan then
    // runs with the counting context alone.
    if (std::shared_ptr<Rehearsal::Watch> w = watch_ ? watch_(req.type_name, req.config) : nullptr) {
      planning = Rehearsal::Watched(planning, std::move(w));
    }
    // Recorded before forwarding, so a plan that goes on to fail is remembered too. A null
    // configuration is a destroy and has no inputs to remember.
    if (!req.config.IsNull() && !req.config.IsWhollyKnown()) Unknown(req);
    tfplugin::server::PlanResourceChangeResponse r = ForwardingServer::PlanResourceChange(planning, req);
    // A destroy's plan runs no step of the type's.
    if (!req.config.IsNull()) Check(req.type_name, "plan", r.diagnostics, *counts);
    return r;
  }

  tfplugin::server::ApplyResourceChangeResponse ApplyResourceChange(
      const Context& ctx, const tfplugin::server::ApplyResourceChangeRequest& req) override {
    auto counts = std::make_shared<RequestCounts>();
    // Collects both the rehearsals played during this apply and the refusals met on sending, which
    // KnownAtPlan compares afterwards.
    auto watch = std::make_shared<Rehearsal::Watch>();
    const Context applying = Rehearsal::Watched(RequestCounts::Counting(ctx, counts), watch);
    tfplugin::server::ApplyResourceChangeResponse r = ForwardingServer::ApplyResourceChange(applying, req);
    // A null planned state is a destroy, whose errors are not reported. Otherwise a null prior
    // state tells a create from an update. The search of past plans is made only when a client's
    // own check refused something.
    if (!req.planned_state.IsNull()) {
      Check(req.type_name, req.prior_state.IsNull() ? "create" : "update", r.diagnostics, *counts,
            counts->invalid() > 0 ? KnownAtPlan(req, *watch) : "");
    }
    return r;
  }

 private:
  // The last plans whose configuration left an input unknown, of every provider of the process:
  // Terraform plans and applies on providers of their own.
  struct Unknowns {
    // No resource address is kept, so type name, prior state and configuration together identify a
    // change.
    std::string type_name;
    tfplugin::value::Value prior, config;
  };
  struct Planned {
    std::mutex mu;
    std::deque<Unknowns> unknowns;
  };
  static Planned& Plans() {
    // Never destroyed, so a provider still serving while the process exits finds it valid.
    static Planned* const planned = new Planned;
    return *planned;
  }
  static void Unknown(const tfplugin::server::PlanResourceChangeRequest& req) {
    Planned& p = Plans();
    std::lock_guard hold(p.mu);
    p.unknowns.push_back({req.type_name, req.prior_state, req.config});
    // Only the newest 64 are kept: the 65th push drops the oldest. An apply finds its plan's
    // unknowns only while fewer than 64 later ones have been recorded.
    if (p.unknowns.size() > 64) p.unknowns.pop_front();
  }

  // What an apply's client refused that the values known at plan decide (Refusal::known_at_plan):
  // the rehearsal before the write refused it too, and no plan of this change left an input unknown.
  std::string KnownAtPlan(const tfplugin::server::ApplyResourceChangeRequest& req,
                          const Rehearsal::Watch& w) {
    {
      Planned& p = Plans();
      std::lock_guard hold(p.mu);
      for (const Unknowns& u : p.unknowns) {
        // The prior state must be equal, but the configuration need only fit, since its unknowns
        // have values by now. A plan with an unknown `name` matches an apply whose `name` is "",
        // and the refusal is then left to the apply.
        if (u.type_name == req.type_name && u.prior == req.prior_state && MayBe(u.config, req.config))
          return "";
      }
    }
    const std::vector<std::shared_ptr<const Rehearsal>> played = w.played();
    // Looks for a rehearsed refusal equal to one met on sending; the first match gives the whole
    // answer.
    for (const Rehearsal::Refusal& sent : w.refused()) {
      for (const std::shared_ptr<const Rehearsal>& r : played) {
        for (const Rehearsal::Traced& t : r->Trace()) {
          // Operation, member and message must all agree. A rehearsal that refused another member,
          // or the same one for another reason, does not show that the plan could have known.
          if (t.refusal.op != sent.op || t.refusal.member != sent.member || t.refusal.message != sent.message)
            continue;
          const std::string member = sent.member.empty() ? "the record" : sent.member;
          // The missing tie has to be tested first, because the other two cases dereference it.
          const std::string why = !t.tie ? "no tie says what wrote it (Rehearsal::Wrote, Document, Filled)"
                                  : t.tie->from == Rehearsal::From::kFilled
                                      ? "it is declared filled by the plug-in (" + t.source + ")"
                                      : "its tie names " + t.source + ", which the plan did not place";
          return sent.op + " refused " + member + " (" + sent.message +
                 ") as it was sent, with values known at "
                 "plan: the rehearsal before the write refused it too, and let it through since " +
                 why;
        }
      }
    }
    // Nothing matched, so Check still reports the refusal, only without this explanation.
    return "";
  }

  void Check(const std::string& type_name, const char* step, const tfplugin::server::Diagnostics& diags,
             const RequestCounts& counts, std::string known_at_plan = "") const {
    if (!heard_) return;
    for (const tfplugin::value::Diagnostic& d : diags) {
      // Warnings and errors made by a rule are skipped rather than ending the search, so an
      // unmarked error after a marked one is still heard.
      if (d.severity != tfplugin::value::Severity::kError || d.by_rule) continue;
      heard_(Refusal{.type_name = type_name,
                     .step = step,
                     .message = d.summary + (d.detail.empty() ? "" : ": " + d.detail),
                     .sent = counts.sent(),
                     .refused = counts.refused(),
                     .invalid = counts.invalid(),
                     .ended = counts.ended(),
                     .known_at_plan = std::move(known_at_plan)});
      // One report per call, however many errors follow. Returning here also means `known_at_plan`
      // is moved from at most once.
      return;
    }
  }

  // Runs on the thread serving the call with no lock of this class held, so a test that collects
  // refusals must guard its own list.
  std::function<void(const Refusal&)> heard_;
  bool reads_;
  std::function<std::shared_ptr<Rehearsal::Watch>(const std::string&, const tfplugin::value::Value&)> watch_;
};

// `list` picks which of a sub-provider's SDK lists to merge. Resources and data sources are merged
// separately, so one name may serve as both, but a repeat within one list ends the process.
std::map<std::string, sdk::Resource> Merge(const SubproviderList& subs,
                                           subprovider::SDKTypes Subprovider::*list) {
  std::map<std::string, sdk::Resource> out;
  for (const auto& s : subs) {
    for (const auto& [name, r] : s.*list) {
      if (!out.emplace(name, r).second) Fail("type name " + name + " is declared twice");
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<tfplugin::server::ProviderServer> New(const fakeplatform::FakePlatform& fp,
                                                      SubproviderList subproviders, Options options) {
  // These are taken out before `options` is moved into the Configurer; read afterwards, they could
  // be empty.
  std::function<void(const Refusal&)> heard = std::move(options.heard);
  std::function<std::shared_ptr<Rehearsal::Watch>(const std::string&, const tfplugin::value::Value&)> watch =
      std::move(options.watch);
  const bool reads = options.reads;
  auto configurer = std::make_shared<const Configurer>(fp, std::move(options));
  // Merge reads `subproviders` here, so this has to stay ahead of the move into Typed below.
  auto schema_map = std::make_shared<sdk::Provider>(sdk::Provider::Definition{
      .resources = Merge(subproviders, &Subprovider::sdk_resources),
      .data_sources = Merge(subproviders, &Subprovider::sdk_data_sources),
      .configure = [configurer](const Context&,
                                sdk::ResourceData&) -> std::pair<sdk::Meta, sdk::Diagnostics> {
        auto m = configurer->Configure();
        if (!m.ok()) return {sdk::Meta{}, sdk::DiagFromErr(m.error())};
        return {provider::meta::ProviderData(*m), {}};
      },
      .rehearsing = [](const sdk::Meta& m) { return provider::meta::RehearsalData(m); }});
  auto typed =
      std::make_shared<framework::Provider>(std::make_shared<Typed>(configurer, std::move(subproviders)));
  // Both factories hand back the provider already built instead of making a new one.
  auto joined = tfplugin::mux::New(Context::Background(),
                                   {[schema_map] { return schema_map; }, [typed] { return typed; }});
  if (!joined.ok()) Fail(joined.error().Message());
  // With neither function set, the joined server is returned bare; `reads` alone has no effect.
  if (!heard && !watch) return *joined;
  return std::make_shared<Held>(*joined, std::move(heard), reads, std::move(watch));
}

// Walks both values together. A planned {name: unknown, zone: "a"} fits {name: "x", zone: "a"} but
// not {name: "x", zone: "b"}, as `zone` was already known.
bool MayBe(const tfplugin::value::Value& planned, const tfplugin::value::Value& known) {
  if (!planned.IsKnown()) return true;
  // With no unknown inside, or a null or unknown on either side, there is nothing to descend into
  // and plain equality decides. Past this point both values are known and not null, and `planned`
  // holds an unknown somewhere.
  if (planned.IsWhollyKnown() || planned.IsNull() || known.IsNull() || !known.IsKnown())
    return planned == known;
  const tfplugin::value::TypeKind kind = planned.type().kind();
  if (kind == tfplugin::value::TypeKind::kObject || kind == tfplugin::value::TypeKind::kMap) {
    // Equal sizes, together with every planned key being found in `known`, mean that neither side
    // has a key the other lacks.
    if (planned.Length() != known.Length()) return false;
    for (const auto& [key, v] : planned.MapElements()) {
      const std::optional<tfplugin::value::Value> k =
          kind == tfplugin::value::TypeKind::kObject ? known.GetAttr(key) : known.MapElement(key);
      if (!k || !MayBe(v, *k)) return false;
    }
    return true;
  }
  // A set's elements pair by nothing: one holding an unknown may be any of the same count.
  if (kind == tfplugin::value::TypeKind::kSet) return planned.Length() == known.Length();
  // What remains is compared by position, so order matters. Checking the lengths first keeps each
  // index within both values.
  if (planned.Length() != known.Length()) return false;
  for (size_t i = 0; i < planned.Length(); ++i) {
    if (!MayBe(planned.Index(i), known.Index(i))) return false;
  }
  return true;
}

// Records a non-fatal failure, so the test carries on and can report more. An explained refusal
// passes silently.
void FailUnexplained(const Refusal& r) {
  const std::string why = r.Unexplained();
  if (why.empty()) return;
  ADD_FAILURE()
      << r.type_name << ": its " << r.step << " refused the configuration, and " << why
      << "; declare the refusal as one of the type's rules (tfplugin/value/rules.h), which run before "
      << "anything is sent: " << r.message;
}

std::string Refusal::Unexplained() const {
  // The order decides mixed cases. One request answered and one refused by the client (sent 1,
  // invalid 1) is still the client's refusal, while sent 2 with refused 1 is explained by the
  // platform. A wait that ended explains a refusal even when nothing was sent.
  if (invalid > 0) return "an API client's own check refused a request before sending it";
  if (refused > 0 || ended > 0) return "";
  if (sent == 0) return "nothing was asked of the platform";
  return "the platform answered every request with success";
}

}  // namespace tivrak::testing::productprovider
