// An in-process provider that serves product sub-providers against a fake platform: both styles
// behind the multiplexer, each configure call making a session signed for the fake platform, as
// the plug-in binary makes one from the environment's credentials.
//
//   tfdriver::Driver d([&] { return productprovider::New(fp, {reportinggroups::NewSubprovider()}); });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/rehearsal.h"
#include "provider/core/clients/clients.h"
#include "provider/core/registry/registry.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "tfplugin/server/provider.h"

namespace tivrak::testing::productprovider {

// The plug-in's retrying transport (on unless TIVRAK_RETRY_DISABLED): zero waits are its defaults.
struct Retries {
  Duration wait_min{0};
  Duration wait_max{0};
};

// A refusal of a plan, or of an apply's create or update, that no declared rule of the type made
// (value::Diagnostic::by_rule), with what the call asked of the platform meanwhile (base/request_counts.h),
// as the test hears it (Options::heard).
struct Refusal {
  std::string type_name;
  std::string step;     // "plan", "create", "update" or, where Options::reads, "read"
  std::string message;  // its first error that no rule made: summary, and detail after ": "
  int sent = 0, refused = 0, invalid = 0, ended = 0;
  // At a create or an update: where an API client's own validation refused a request as it was
  // sent (`invalid`) that the rehearsal before the write refused too, and no plan of it left an
  // input unknown, what was refused and why the rehearsal let it through: a refusal the values
  // known at plan decide, which the plan must report at its argument (base/rehearsal.h).
  std::string known_at_plan{};

  // Why it refused what the configuration alone shows: a client's own check refused a request,
  // or nothing was asked of the platform, or every request was answered with success. Empty when
  // the platform refused a request (or did not answer), whose answer the refusal passes on, or
  // when a stop or a deadline ended a wait of the call.
  std::string Unexplained() const;
};

struct Options {
  // Runs on each configure call's client factory before it is handed out: a test installs its
  // doubles here.
  std::function<void(provider::clients::Client&)> clients{};
  // Sessions retry as the plug-in's do; without, a failed request fails at once.
  std::optional<Retries> retries{};
  // Hears every Refusal; none, and nothing is counted. A refusal of what the configuration alone
  // shows is one of the type's rules, which run before a create or an update sends anything.
  std::function<void(const Refusal&)> heard{};
  // A data source's read is heard too (step "read"), with what it asked of the platform.
  bool reads = false;
  // Asked at each plan of a type, with the configuration planned: where it gives a watch, the
  // plan's rehearsed writes are handed to it (Rehearsal::Watch: explained where it says so), for a
  // test that reads what wrote each member of a write and the rules its API client applies there.
  std::function<std::shared_ptr<Rehearsal::Watch>(const std::string& type_name,
                                                  const tfplugin::value::Value& config)>
      watch{};
};

// Whether `known` may be what `planned` stood for: the same where `planned` is known (an unknown
// stands for any value, an element of a set holding one for any element of the set).
bool MayBe(const tfplugin::value::Value& planned, const tfplugin::value::Value& known);

// What the product tests do with a Refusal they hear (Options::heard): an unexplained one fails the test,
// naming the type, the step and why.
void FailUnexplained(const Refusal& r);

// Two sub-providers declaring one type name are a mistake in the test and end the process.
std::shared_ptr<tfplugin::server::ProviderServer> New(const fakeplatform::FakePlatform& fp,
                                                      provider::registry::SubproviderList subproviders,
                                                      Options options = {});

}  // namespace tivrak::testing::productprovider
