// The image and video policy product: the resources tivrak_imaging_policy_image,
// tivrak_imaging_policy_video and tivrak_imaging_policy_set, and the data sources
// tivrak_imaging_policy_image and tivrak_imaging_policy_video, all schema-map types offered
// through one sub-provider.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "apiclient/imaging/model.h"
#include "base/result.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/value/document.h"

namespace tivrak::provider::products::imaging {

subprovider::Subprovider NewSubprovider();

tfplugin::sdk::Resource PolicyImageResource();
tfplugin::sdk::Resource PolicyVideoResource();
tfplugin::sdk::Resource PolicySetResource();
tfplugin::sdk::Resource PolicyImageDataSource();
tfplugin::sdk::Resource PolicyVideoDataSource();

// ---- policies as JSON ----

// The two policy media; each names its model record (what is written and compared) and the
// record a read answers.
struct Media {
  std::string_view word;    // "image": in messages ("policy is not of type image")
  std::string_view title;   // "Image": in operation names (resourcePolicyImageRead)
  std::string_view input;   // the model record written and compared
  std::string_view output;  // the model record a read answers
  // Fields the platform does not answer, carried over from the JSON already held.
  std::vector<std::string_view> carried;
};
const Media& ImageMedia();
const Media& VideoMedia();

// What the medium's policy JSON is made of, from the model's tables: each record's members, a
// required one so, and the values each takes (a family's record by the member that names it).
tfplugin::value::Document PolicyDocument(const Media& media);

// The canonical text of a policy: members in the model's order, two spaces per level, no
// trailing line break, "<", ">", "&", U+2028 and U+2029 escaped.
Result<std::string> RenderPolicy(const apiclient::imaging::Record& policy);

// Orders the lists whose order means nothing: output formats, hosts, variables (by name, then by
// their JSON, so equal policies always end alike) and breakpoint widths.
void NormalisePolicy(apiclient::imaging::Record& policy);

// The members of a policy text, by their path ("output.quality", "transformations[0].gravity"), that
// the medium's model does not take, at any depth: the decoding drops them, so they are never sent.
// None for a text the model cannot decode.
std::vector<std::string> UntakenMembers(const Media& media, std::string_view text);

// Whether two policy texts decode into the same policy once normalised. A text the model cannot
// decode, or an empty one, is never equal to another.
bool EqualPolicy(const Media& media, std::string_view old_text, std::string_view new_text);

}  // namespace tivrak::provider::products::imaging
