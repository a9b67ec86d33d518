// The configuration Terraform writes for an object it imports (`terraform plan
// -generate-config-out`), built from what the import stored and the type's schema, and the
// arguments a user must fill in there.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "docsgen/lifecycle/arguments.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::docsgen::lifecycle {

// The body of the resource block Terraform generates from `imported`, in the driver's native
// syntax (blocks as {"$blocks": [...]}), as Terraform 1.11 writes it: every attribute a
// configuration may write (required, optional, optional and computed) but the deprecated ones and
// an optional and computed `id` (which it takes for the schema-map toolkit's own), as stored, null
// where null, a sensitive one null; a nested attribute's members so, a sensitive nested attribute
// empty; blocks as blocks, none where none is stored, a sensitive one empty. A text that holds a
// JSON object or array is written as jsonencode of it, which gives its members in key order, with
// no space, and "<", ">" and "&" escaped.
Json GeneratedBody(const tfplugin::value::Block& schema, const tfplugin::value::Value& imported);

// The text jsonencode gives for the document `text` holds, as Terraform encodes it; `text` itself
// where it holds no JSON object or array.
std::string AsJsonencodeWrites(const std::string& text);

// `cfg` with the body of the block at `address` replaced by `generated`, its meta-arguments kept,
// and each argument of `fill_in` (TypeInfo::LeftOutWhenGenerated) written as `cfg` writes it, as
// the user fills in the line.
Json WithGenerated(const Json& cfg, const std::string& address, const Json& generated,
                   const std::set<std::string>& fill_in);

// Each of `unread` (what the page says the generated configuration leaves out as an import cannot
// read it back, TypeInfo::UnreadWhenImported) that the `generated` body writes all the same: a
// value other than null or an empty text or collection, as a failure's text; empty where it lacks
// every one.
std::string WrittenThoughLeftOut(const Json& generated, const std::vector<std::string>& unread);

// How the plan `r` of the configuration Terraform generates, with each of `unread` null as it writes
// them, is refused otherwise than its page says: where an error is not at one of them that a
// configuration must write (the schema, or the catalog's facts: a required one), which the page
// lists among those to write there. Empty where every error is so.
std::string RefusedBeyondRequired(const tfdriver::RunResult& r, const TypeInfo& t,
                                  const std::vector<std::string>& unread);

}  // namespace tivrak::docsgen::lifecycle
