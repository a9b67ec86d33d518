// What one call of the provider asked of the platform, counted where the requests go out: the HTTP
// client counts every request sent under a context that carries a RequestCounts and how it was answered,
// and the API clients' operation frame every request its own check refused before sending; and
// every wait the context ended. A test reads it to tell a refusal of the configuration alone from
// one of the platform's answers (or a call stopped or out of time); no context carries one
// otherwise, and then nothing is counted.
//
//   auto counts = std::make_shared<RequestCounts>();
//   Response r = provider->ApplyResourceChange(RequestCounts::Counting(ctx, counts), req);
//   if (r.diagnostics.HasError() && counts->refused() == 0) ...  // the platform said no error
//
// Counts nest: a context counting into one RequestCounts that is made to count into another (a step's
// count within its call's) counts into both.
#pragma once

#include <atomic>
#include <memory>

#include "base/context.h"

namespace tivrak {

class RequestCounts {
 public:
  // A child of `ctx` whose requests `counts` tallies, and every RequestCounts that `ctx` counts into.
  static Context Counting(const Context& ctx, std::shared_ptr<const RequestCounts> counts);
  // A child of `ctx` that counts into none of the RequestCounts `ctx` counts into (a write
  // rehearsed at plan, which asks nothing of the platform).
  static Context Apart(const Context& ctx);

  // One request sent: its answer's HTTP status, or 0 when none came (a transport failure).
  static void Answered(const Context& ctx, int status);
  // An answer of success that refused or failed what was asked all the same (an activation the
  // platform ended FAILED, a write it denied in its answer): one more refused request. Said where
  // the answer is read.
  static void Denied(const Context& ctx);
  // One request the client's own check refused before sending it.
  static void Invalid(const Context& ctx);
  // A wait that the context ended: a stop, a deadline (Context::SleepUntil).
  static void Ended(const Context& ctx);

  // Requests sent.
  int sent() const { return sent_.load(); }
  // Those answered with an error status (400 or more), or not answered at all, or Denied.
  int refused() const { return refused_.load(); }
  // Those that had an answer, of any status.
  int answered() const { return answered_.load(); }
  // Requests the clients' own checks refused.
  int invalid() const { return invalid_.load(); }
  // Waits the context ended.
  int ended() const { return ended_.load(); }

 private:
  mutable std::atomic<int> sent_{0}, refused_{0}, answered_{0}, invalid_{0}, ended_{0};
};

}  // namespace tivrak
