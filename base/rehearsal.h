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

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/result.h"
#include "base/validate.h"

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

  // One request an explained rehearsal played (Watch::explain): its operation, and each member of
  // its record with the rules its validation applied there (validation::Explanation).
  struct Request {
    std::string op;
    std::vector<validation::Explained> members;
  };
  // The tie a member takes (Trace's choice), with its source as Traced gives it.
  struct Placed {
    Tie tie;
    std::string source;
    std::string below;
  };

  // What a test sees of the writes rehearsed under a context (Watched): each rehearsal played,
  // and the requests whose validation refused them as they were to be sent, outside one. A watch
  // that explains has each write played once more with its records' validation explained
  // (validation::Explaining), after its own play, which plays nothing the plug-in acts on.
  class Watch {
   public:
    explicit Watch(bool explain = false) : explain_(explain) {}
    bool explain() const { return explain_; }
    // In the order played; an explained one (explained()) right after its write's own.
    std::vector<std::shared_ptr<const Rehearsal>> played() const;
    std::vector<Refusal> refused() const;

   private:
    friend class Rehearsal;
    const bool explain_;
    mutable std::mutex mu_;
    std::vector<std::shared_ptr<const Rehearsal>> played_;
    std::vector<Refusal> refused_;
  };
  // A child of `ctx` whose rehearsals, and refused requests, `watch` is handed.
  static Context Watched(const Context& ctx, std::shared_ptr<Watch> watch);

  // A child of `ctx` that rehearses into `r`: ended (its waits end at once), counting nothing into
  // the RequestCounts of `ctx`.
  static Context Rehearsing(const Context& ctx, std::shared_ptr<Rehearsal> r);
  // `write` played under a child of `ctx` that rehearses, and what it rehearsed; where `ctx` is
  // watched, the watch is handed it, and, where the watch explains, the explained play after it.
  static std::shared_ptr<Rehearsal> Play(const Context& ctx,
                                         const std::function<void(const Context&)>& write);
  // The rehearsal `ctx` plays into, or null.
  static Rehearsal* Of(const Context& ctx);
  static bool Active(const Context& ctx) { return Of(ctx) != nullptr; }

  // Said by the operation frame for each request in a rehearsal: its operation, words and
  // validation. The request goes on, refused or not, so that every record after it is judged too.
  static void Validated(const Context& ctx, std::string_view op, std::string_view words, const Status& valid);
  // Said by the operation frame where a request's validation refuses it as it is to be sent.
  static void Refused(const Context& ctx, std::string_view op, std::string_view words, const Status& valid);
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
  // The tie `member` of `op`'s record takes, as Trace chooses it; none where no tie names it.
  std::optional<Placed> TieOf(std::string_view op, std::string_view member) const;
  // Whether it played its write explained (Watch::explain), and then each request it played.
  bool explained() const { return explained_; }
  std::vector<Request> requests() const;

 private:
  void Add(Tie tie);
  std::optional<Placed> PlacedLocked(std::string_view op, std::string_view member) const;
  bool explained_ = false;
  mutable std::mutex mu_;
  std::vector<std::string> operations_;
  std::vector<Refusal> refusals_;
  std::vector<Tie> ties_;
  std::vector<Request> requests_;
};

// The error a request meets that would go out in a rehearsal: nothing is sent.
const Error& ErrRehearsed();

}  // namespace tivrak
