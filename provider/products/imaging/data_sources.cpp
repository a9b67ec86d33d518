// tivrak_imaging_policy_image and tivrak_imaging_policy_video (data sources): a policy written as
// blocks, rendered as the JSON the policy resources hold, with the SHA-1 of that text as the ID.
// Nothing is asked of the platform.
#include <fmt/format.h>

#include "provider/core/common/hash/hash.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/imaging/imaging.h"
#include "provider/products/imaging/operation.h"
#include "provider/products/imaging/tree.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::imaging {

namespace {

namespace api = apiclient::imaging;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// Turns the policy block into a model record, renders it and stores the text. Each step that fails
// returns at once, so the ID is set only after json was stored.
Status Read(const Media& m, schemamap::Op& op) {
  sdk::ResourceData& d = op.d;
  op.log().Debug(fmt::format("Creating {} policy json from schema", m.word));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<sdk::Val> blocks, tf::GetListValue("policy", d));
  const api::RecordKind* kind = api::FindRecord(m.input);
  // Starts as an empty record of the medium's kind. A block that arrives as nil skips the
  // conversion below and renders as {}.
  api::Record policy(*kind);
  // front() needs a list with an element; the schema below makes the block required and allows one
  // at most.
  const sdk::Val& first = blocks.front();
  if (!first.IsNil()) {
    if (first.kind() != sdk::Val::Kind::kMap) {
      return Error::New(fmt::format("'policy' is of invalid type: {}", first.TypeName()));
    }
    TIVRAK_ASSIGN_OR_RETURN(policy, WriteRecord(*kind, first));
  }
  TIVRAK_ASSIGN_OR_RETURN(std::string text, RenderPolicy(policy));
  if (Status st = d.Set("json", text); !st.ok()) return Errorf("{}: {}", Text(tf::ErrValueSet()), Text(st.error()));
  // The ID follows from the text alone, so the same blocks give the same ID at each read.
  d.SetId(common::hash::GetSHAString(text));
  return Ok();
}

sdk::Resource PolicyDataSource(const Media& media) {
  // The callbacks below outlive this call, so they capture a pointer. It stays valid because
  // ImageMedia and VideoMedia return function-local statics.
  const Media* m = &media;
  return schemamap::NewDataSource(
      {.log_key = "Imaging",
       .log_name = fmt::format("dataPolicy{}Read", m->title),
       .description = fmt::format(
           "The JSON text of the {0} policy written in the `policy` block, for `json` of the "
           "`tivrak_imaging_policy_{0}` resource.",
           m->word),
       // The tree is large: built at the first call that needs the schema, not at start.
       .schema_func =
           [m] {
             // Transformations can hold transformations, so the tree of blocks is cut off at
             // kPolicyDepth; without a limit it would have no end.
             sdk::Schema policy =
                 sdk::ListOf(sdk::Block(RecordTree(*api::FindRecord(m->input), kPolicyDepth)))
                     .Required()
                     .MaxItems(1)
                     .Description(fmt::format("{} policy", m->title));
             return sdk::SchemaMap{{"policy", std::move(policy)},
                                   {"json", sdk::String().Computed().Description("A JSON encoded policy")}};
           },
       .nothing_matches = schemamap::NothingMatches::Local(),
       .read = [m](schemamap::Op& op) { return Read(*m, op); }});
}

}  // namespace

sdk::Resource PolicyImageDataSource() { return PolicyDataSource(ImageMedia()); }
sdk::Resource PolicyVideoDataSource() { return PolicyDataSource(VideoMedia()); }

}  // namespace tivrak::provider::products::imaging
