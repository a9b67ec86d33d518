// Values known only after apply, as a user meets them: one object's result passed into another
// through Terraform's `terraform_data`, whose `output` is unknown until applied (WithLate), and a
// data source read at apply because what it depends on changes, its results built into a resource
// (WithReadAtApply). How a run of them is judged is docsgen/unknowns.h's.
#pragma once

#include <string>
#include <vector>

#include "docsgen/lifecycle/arguments.h"
#include "tfplugin/value/schema.h"

namespace tivrak::docsgen::lifecycle {

// The terraform_data block that holds the values known only after apply.
inline constexpr const char* kLate = "terraform_data.late";
// The terraform_data block built from a data source's results.
inline constexpr const char* kBuilt = "terraform_data.built";

// An argument written as a value known only after apply, and the value it is once applied.
struct Late {
  Argument argument;
  Json value;
};

// `cfg` with each of `late` written as a reference to terraform_data.late's output, whose input
// holds their values by their place in `late` ("a0", "a1", ...); `round` is its triggers_replace,
// so that a new round makes every output unknown at plan even where the value stays the same.
// An object value (of an argument whose `shape` says its members) names each member it does not
// give as null, as Terraform asks of an object's value from an expression.
// `cfg` as it is where `late` is empty.
// `block` names another terraform_data ("terraform_data.moved"), for values that change apart.
Json WithLate(Json cfg, const std::vector<Late>& late, int round = 0, const std::string& block = kLate);

// `cfg` with `block` (a body) added as the resource at `address` ("terraform_data.x").
Json WithResource(Json cfg, const std::string& address, Json block);

// The data source at `address` as the configuration names it: "data.tivrak_x.name".
std::string DataAddress(const std::string& address);

// `cfg` where the data source at `address` is read at apply: its literal arguments (`args`) known
// only after apply through terraform_data.late, and a dependency on it besides, since a data
// source without arguments is read at apply once what it depends on changes; and
// terraform_data.built built from every result it computes (each computed attribute and every
// block the configuration does not write), as a resource that uses them would be.
Json WithReadAtApply(Json cfg, const std::string& address, const std::vector<Late>& args,
                     const tfplugin::value::Block& schema, int round = 0);

}  // namespace tivrak::docsgen::lifecycle
