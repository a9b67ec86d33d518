// A write played through without sending anything: while Terraform plans, and at apply before the
// first request, a resource's create or update runs under a context that carries a Rehearsal. The
// API clients' operation frame validates every request record as it always does and hands the
// verdict here instead of sending; every answer is its record's zero value, and every wait ends at
// once (the context has ended), so the step goes on to the records it writes next.
//
// The code that writes a record says where its members come from, as it writes them:
//
//   Rehearsal::Wrote(op.ctx, "access_group.group_id", "AccessGroup.GroupID");
//   Rehearsal::Wrote(op.ctx, "location.*.traffic_type_id", "Locations.*.TrafficTypeID");
//   Rehearsal::Document(op.ctx, "penalty_box_conditions", "ConditionsPayload");
//   Rehearsal::Filled(op.ctx, "Version", "the version the write clones");
//
// so that the toolkit reports a refusal at the attribute (or the document's member) that wrote the
// member, leaves one whose attribute is not known yet for later, and leaves what the plug-in fills
// itself (a version the rehearsal's zero answers cannot give) alone. Member paths are the request
// record's validation keys joined by "."; "*" stands for one key, and the n-th "*" of a member
// fills the n-th "*" of its attribute. Outside a rehearsal every call here does nothing.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/result.h"

namespace tivrak {

class Rehearsal {
 public:
  enum class From {
    kAttribute,  // `source` is the attribute path that wrote the member
    kDocument,   // the member was decoded from the JSON document `source`; what is below it is the document's
    kFilled,     // the plug-in fills it itself; `source` says from what
  };
  struct Tie {
    std::string op;      // the operation's name as its debug line gives it; empty for any
    std::string member;  // "AccessGroup.GroupID", "Contracts.*.CPCodes.*.CPCodeID"
    From from = From::kAttribute;
    std::string source;
  };
  // One member a request's validation refused.
  struct Refusal {
    std::string op;       // "UpdateReportingGroup"
    std::string words;    // the operation's own words ("updating reporting group")
    std::string member;   // "Contracts.0.CPCodes.1.CPCodeID"; empty for a check of the whole record
    std::string message;  // "cannot be blank"
  };
  // A refusal and the tie that names what wrote its member (null for none).
  struct Traced {
    Refusal refusal;
    std::optional<Tie> tie;
    // The tie's source with its "*" filled from the member ("location.0.traffic_type_id"), and,
    // for a document, the member's keys below the document ("conditions.0.type").
    std::string source;
    std::string below;
  };

  // A child of `ctx` that rehearses into `r`: ended (its waits end at once), counting nothing into
  // the RequestCounts of `ctx`.
  static Context Rehearsing(const Context& ctx, std::shared_ptr<Rehearsal> r);
  // The rehearsal `ctx` plays into, or null.
  static Rehearsal* Of(const Context& ctx);
  static bool Active(const Context& ctx) { return Of(ctx) != nullptr; }

  // Said by the operation frame for each request: its operation, words and validation.
  static void Validated(const Context& ctx, std::string_view op, std::string_view words, const Status& valid);
  // Said by the code that writes a record (see above); `op` limits the tie to one operation.
  static void Wrote(const Context& ctx, std::string attribute, std::string member, std::string op = {});
  static void Document(const Context& ctx, std::string attribute, std::string member, std::string op = {});
  static void Filled(const Context& ctx, std::string member, std::string why, std::string op = {});

  // The operations validated, in order ("CreateZone"), valid or not.
  std::vector<std::string> operations() const;
  std::vector<Refusal> refusals() const;
  std::vector<Tie> ties() const;
  // Each refusal with the tie of its member: of those that match it, the one of its operation
  // before one for any, then the one naming more of the member.
  std::vector<Traced> Trace() const;

 private:
  void Add(Tie tie);
  mutable std::mutex mu_;
  std::vector<std::string> operations_;
  std::vector<Refusal> refusals_;
  std::vector<Tie> ties_;
};

// The error a request meets that would go out in a rehearsal: nothing is sent.
const Error& ErrRehearsed();

}  // namespace tivrak
