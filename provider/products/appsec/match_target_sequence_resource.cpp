// tivrak_appsec_match_target_sequence: the order in which the match targets of one type are
// evaluated, written as JSON to the editable version. Destroy leaves the order as it is.
#include <fmt/format.h>

#include <optional>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/validators.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

constexpr std::string_view kHint = "configID:matchTargetType";
// Passed to Modifiable alone; the read asks for the latest version without it.
constexpr std::string_view kLabel = "matchTargetSequence";

// The configured sequence, read before any version is chosen: bad input clones nothing.
Result<api::UpdateMatchTargetSequenceRequest> Configured(const sdk::ResourceData& d) {
  api::UpdateMatchTargetSequenceRequest req;
  // A document that does not decode ends the create or the update here, with the decoder's own
  // error.
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(d.Get("match_target_sequence").String(), req));
  return req;
}

// Shared by the create and the update. The request comes by value because its place is filled in
// here: whatever ConfigID and ConfigVersion held before is replaced, so the caller's config_id and
// the looked-up version decide where the order goes.
Status Send(const Step& s, api::UpdateMatchTargetSequenceRequest req, int64_t config_id) {
  // The look-up comes first because the request cannot be addressed without its version; when it
  // fails, nothing is recorded and nothing is sent.
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(config_id, kLabel));
  req.ConfigID = config_id;
  req.ConfigVersion = version;
  // The record is the document itself, decoded, with the place beside it.
  constexpr const char* kOp = "UpdateMatchTargetSequence";
  Rehearsal::Document(s.ctx, "match_target_sequence", "", kOp);
  Rehearsal::Wrote(s.ctx, "config_id", "ConfigID", kOp);
  Rehearsal::Filled(s.ctx, "ConfigVersion", "the configuration's version the look-up gives", kOp);
  return s.Send("updateMatchTargetSequence", s.client->UpdateMatchTargetSequence(s.ctx, req));
}

// Splits a resource ID into its configuration and its match target type, the reverse of the format
// in Create: "43253:website" gives 43253 and "website". Change the two together, or resources
// already in state can no longer be read or updated.
Result<std::pair<int64_t, std::string>> ParseSequenceID(std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, ParseParts(id, 2, kHint, {0}));
  return std::pair{parts.Int(0), parts.Text(1)};
}

// Works from the ID alone: the configuration and the type come from its two parts, not from the
// attributes, so it gives the same answer whatever the state holds.
Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceMatchTargetSequenceRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(auto id, ParseSequenceID(d.Id()));
  // The latest version is read, while Send writes to the one Modifiable gives.
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.first));
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetMatchTargetSequenceResponse seq,
      s.CallListed("getMatchTargetSequence", "the " + id.second + " match target sequence", id.first, version,
                   "", s.client->GetMatchTargetSequence(s.ctx, {id.first, version, id.second})));
  // The look-up and the call have both succeeded by now, so a failure in either leaves the
  // attributes as they were.
  TIVRAK_RETURN_IF_ERROR(Set(d, "config_id", sdk::Val::Int64(id.first)));
  return SetNormalized(d, "match_target_sequence", seq);
}

// The configuration and the document are both settled before Send looks for a version. The ID is
// set last, so a refused write leaves the resource without one.
Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceMatchTargetSequenceCreate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(s, d));
  TIVRAK_ASSIGN_OR_RETURN(api::UpdateMatchTargetSequenceRequest req, Configured(d));
  // Copied out before the request is moved into Send, since the ID below still needs the type and
  // a moved-from string has no dependable content.
  const std::string type = req.Type;
  TIVRAK_RETURN_IF_ERROR(Send(s, std::move(req), config_id));
  d.SetId(fmt::format("{}:{}", config_id, type));
  return Ok();
}

// The configuration written to is the one in the ID; the config_id attribute is not consulted
// here.
Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceMatchTargetSequenceUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(auto id, ParseSequenceID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(api::UpdateMatchTargetSequenceRequest req, Configured(d));
  // The type is half of the resource's identity. Written under another type, the order would go to
  // a different sequence than the one the ID names and Read asks for. The comparison is exact, so
  // "website" and "Website" count as different, and it runs before Send, so a refusal looks up no
  // version.
  if (req.Type != id.second)
    return Errorf("match target type {} cannot be changed to {}", id.second, req.Type);
  return Send(s, std::move(req), id.first);
}

// The sequence's match target type, as a text of the attribute holds it; none when it does not
// decode.
std::optional<std::string> TypeOf(const tfplugin::value::Seen& text) {
  api::UpdateMatchTargetSequenceRequest req;
  // Unset text and text that does not decode give the same answer, nothing to compare, which keeps
  // the plan rule below silent about both.
  if (!text.set() || !json::Unmarshal(text.text, req).ok()) return std::nullopt;
  return req.Type;
}

// What the create and the update would refuse of the configuration, before anything is sent.
tfplugin::value::Rules SequenceRules() {
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  using tfplugin::value::RuleView;
  // The first rule looks only at the configured text and runs at validation. The second needs the
  // prior state to compare with, so it runs at planning.
  return {
      Rule::Check("`match_target_sequence` is a match target sequence: its `type` and its `targetSequence` list.",
                  [](const RuleView& v, sdk::Diagnostics* out) {
                    const tfplugin::value::Seen text = v.At("match_target_sequence");
                    api::UpdateMatchTargetSequenceRequest req;
                    // Text that is no JSON at all is the attribute's own check's to refuse.
                    if (!text.set() || !json::Any::Parse(text.text).ok()) return;
                    // The record is thrown away; only the status of decoding matters. It is the
                    // same decoding as in Configured, so what passes here also decodes when
                    // applied.
                    if (Status st = json::Unmarshal(text.text, req); !st.ok()) {
                      out->AddError(st.error().Message(), "", v.PathOf("match_target_sequence"));
                    }
                  })
          .About({"match_target_sequence"})
          .At(RuleStep::kValidate),
      Rule::Check("An update keeps the sequence's `type`.",
                  [](const RuleView& v, sdk::Diagnostics* out) {
                    // A resource being created has no earlier type to keep.
                    if (v.creating()) return;
                    const std::optional<std::string> before = TypeOf(v.Prior("match_target_sequence"));
                    const std::optional<std::string> after = TypeOf(v.At("match_target_sequence"));
                    // With either type missing there is no change to prove, and the update repeats
                    // the check against the ID. From "website" to "api" is an error; "website" to
                    // "website" passes, whatever happened to the targets.
                    if (!before || !after || *before == *after) return;
                    // Worded as in Update, so the refusal reads the same at plan and at apply.
                    out->AddError(fmt::format("match target type {} cannot be changed to {}", *before, *after), "",
                                  v.PathOf("match_target_sequence"));
                  })
          .About({"match_target_sequence"})
          .At(RuleStep::kPlan),
  };
}

}  // namespace

sdk::Resource MatchTargetSequenceResource() {
  // One wrapped read serves as the read itself and is handed to the create and update wrappers as
  // well, so what lands in state comes from the same code on every path.
  sdk::CrudFunc read = ReadOrRemove("Match Target Sequence", Read);
  sdk::Resource r = SettingResource({
      .schema =
          {{"config_id", ConfigIDArg()},
           {"match_target_sequence",
            sdk::String()
                .Optional()
                .Validate(common::tf::JSONDocument())
                .DiffSuppress(SuppressEquivalentJSONDiffsGeneric)
                .Description(
                    "JSON-formatted definition of the processing sequence for all defined match targets ")}},
      .create = schemamap::ThenRead(Create, read),
      .read = read,
      .update = UpdateThenRead(Update, read),
      .delete_ = Forget(),
      .destroys = tfplugin::value::Destroys::OnlyForgets("the configuration keeps the order last written"),
      .import = false,
      .rules = SequenceRules(),
  });
  // Left out, the sequence is an empty text, which is no sequence to send.
  r.rules.push_back(tfplugin::value::Rule::Required("match_target_sequence"));
  return r;
}

}  // namespace tivrak::provider::products::appsec
