#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "docsgen/catalog.h"
#include "docsgen/page_files.h"
#include "docsgen/pages.h"
#include "docsgen/readme.h"
#include "docsgen/related.h"
#include "docsgen/statements.h"
#include "main/entry.h"
#include "main/products.h"
#include "testing/hcl/hcl.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;

const Catalog& ServedCatalog() {
  static const Catalog c = [] {
    auto got = BuildCatalog(entry::Products());
    EXPECT_TRUE(got.ok()) << got.error().Message();
    return got.ok() ? *got : Catalog{};
  }();
  return c;
}

// The pages as generated now, made once for every test that reads them (a generation of every
// page costs seconds), and by path.
const std::vector<Page>& ServedPages() {
  static const std::vector<Page> pages = AllPages(ServedCatalog(), TIVRAK_SOURCE_DIR);
  return pages;
}
const std::map<std::string, std::string>& ServedPagesByPath() {
  static const std::map<std::string, std::string> by_path = [] {
    std::map<std::string, std::string> out;
    for (const Page& p : ServedPages()) out[p.path] = p.text;
    return out;
  }();
  return by_path;
}

// What every served type's page must hold, on the pages as generated now.
TEST(CommittedPagesTest, FitTheRegistryAndNameWhatTheyLink) {
  const std::vector<Page>& pages = ServedPages();
  EXPECT_THAT(Oversized(pages), ::testing::IsEmpty());
  EXPECT_THAT(CheckTables(ServedCatalog()), ::testing::IsEmpty());
  // Every entry of a timeouts block says what an operation gets when it is left out, in one place
  // and wording: "- `create` (String, Default: `30m`) ...".
  auto one_wording = [](const std::string& line) {
    const size_t at = line.find(" (String, Default: `");
    const size_t end = line.find("`) ", at);
    if (at == std::string::npos || end == std::string::npos) return false;
    const std::string d = line.substr(at + 20, end - at - 20);
    return !d.empty() && d.find_first_not_of("0123456789hms") == std::string::npos;
  };
  for (const Page& p : pages) {
    // No line says a sentence twice, nor "Must be set." of an argument it lists as optional: a
    // rule is said once, in its place.
    std::istringstream lines(p.text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("- `")) continue;
      EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("Must be set."))) << p.path;
      std::vector<std::string> said;
      for (std::string s : Split(line, ". ")) {
        if (s.ends_with('.')) s.pop_back();  // the line's last sentence
        if (s.size() < 20) continue;         // "Defaults to `0`", a name
        EXPECT_TRUE(std::find(said.begin(), said.end(), s) == said.end()) << p.path << " says twice: " << s;
        said.push_back(s);
      }
    }
    const size_t at = p.text.find("\n## Timeouts\n");
    if (at == std::string::npos) continue;
    std::istringstream in(p.text.substr(at, p.text.find("\n## ", at + 1) - at));
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("- `")) continue;
      EXPECT_TRUE(one_wording(line)) << p.path << ": " << line;
      EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("when not set"))) << p.path;
    }
  }
}

// ---- a check as its page states it, read back against the check (docsgen/statements.h) ----

// No served type has a check its page cannot state: each attribute check gives its values, rule or
// sentence (those of the generated rule-format and image-policy trees from the table check they
// are made from), and the whole configuration is checked only through a combination or one of
// the type's rules. And what each says is what the check does: its values, its bounds, what it
// makes of the empty text and of broken JSON.
TEST(CommittedPagesTest, EveryCheckIsStated) {
  for (const TypeInfo& t : ServedCatalog().types) {
    for (const std::string& u : t.unstated) ADD_FAILURE() << t.name << ": " << u;
  }
  for (const ServedCheck& c : ServedChecks().checks) {
    for (const std::string& m : Misstated(c.said, c.check)) ADD_FAILURE() << c.where << ": its page says " << m;
  }
}

// Every served resource type says what its destroy does on the platform (deletes, deactivates,
// writes defaults, only forgets), and its page says it once: the declaration's sentence, not its
// description too.
TEST(CommittedPagesTest, EveryResourceSaysWhatItsDestroyDoes) {
  for (const TypeInfo& t : ServedCatalog().types) {
    if (t.kind != Kind::kResource) continue;
    EXPECT_TRUE(t.destroys.declared()) << t.name << " declares nothing of what its destroy does";
    EXPECT_EQ(ToLowerASCII(t.schema.block.description).find("destroy"), std::string::npos)
        << t.name << ": its description words its destroy, which its declaration says on the page";
  }
}

// Every paragraph of what an import stores, and of what the configuration Terraform generates from
// it leaves out, says what the plan then shows.
TEST(CommittedPagesTest, WhatAnImportLeavesSaysWhatThePlanThenShows) {
  for (const Page& p : ServedPages()) {
    std::istringstream in(p.text);
    for (std::string line; std::getline(in, line);) {
      const bool about_import =
          line.starts_with("**After an import.**") || line.starts_with("**Generated configuration.**");
      if (!about_import) continue;
      EXPECT_NE(ToLowerASCII(line).find("plan"), std::string::npos) << p.path << ": " << line;
    }
  }
}

// Every JSON document of every served type, in both toolkits, either refuses the empty text while
// the configuration is validated, its page saying "not empty", or takes it with what it then does
// said on its page ("or empty: then ...").
TEST(CommittedPagesTest, EveryJSONDocumentSaysWhatAnEmptyOneDoes) {
  std::vector<std::string> documents;
  for (const ServedText& t : ServedChecks().texts) {
    const TypeInfo* info = ServedCatalog().Find(t.kind, t.type);
    ASSERT_NE(info, nullptr) << t.type;
    const auto it = info->facts.find(t.path);
    std::string said = it == info->facts.end() ? "" : it->second.accepts;
    for (const std::string& l : it == info->facts.end() ? std::vector<std::string>{} : it->second.limits) {
      said += " " + l;
    }
    const std::optional<std::string> unsaid = EmptyDocumentUnsaid(t.checks, said);
    if (!unsaid) continue;
    documents.push_back(t.type + "." + t.path);
    EXPECT_EQ(*unsaid, "") << t.type << "." << t.path;
  }
  // The families that hold JSON documents: security, bot management, account protection, images,
  // and the typed API definitions.
  EXPECT_THAT(documents, ::testing::IsSupersetOf({"tivrak_appsec_custom_deny.custom_deny",
                                                  "tivrak_truvam_transactional_endpoint.transactional_endpoint",
                                                  "tivrak_kelvor_general_settings.general_settings",
                                                  "tivrak_imaging_policy_video.json",
                                                  "tivrak_appsec_rule.condition_exception",
                                                  "tivrak_apidefinitions_api.api"}));
}

// Configuration a page shows can be pasted as it stands: each `terraform` block reads as HCL,
// and no inline code writes a block of several arguments on one line, which HCL refuses.
TEST(CommittedPagesTest, ConfigurationTheyShowCanBePasted) {
  // An inline code span `name { a = 1, b = 2 }`.
  const auto one_line_block = [](std::string_view span) {
    const size_t open = span.find(" { "), close = span.rfind(" }");
    if (open == std::string_view::npos || close != span.size() - 2 || span.find('\n') != std::string_view::npos) {
      return false;
    }
    const std::string_view body = span.substr(open + 3, close - open - 3);
    return body.find(" = ") != std::string_view::npos && body.find(", ") != std::string_view::npos;
  };
  const std::vector<Page>& pages = ServedPages();
  std::string iam_user;
  for (const Page& p : pages) {
    if (p.path == "resources/iam_user.md") iam_user = p.text;
    size_t at = 0;
    while ((at = p.text.find("```terraform\n", at)) != std::string::npos) {
      const size_t begin = at + 13, end = p.text.find("\n```", begin);
      ASSERT_NE(end, std::string::npos) << p.path;
      auto parsed = testing::hcl::Parse(p.text.substr(begin, end - begin + 1), p.path);
      EXPECT_TRUE(parsed.ok()) << p.path << ": " << parsed.error().Message();
      at = end;
    }
    std::istringstream lines(p.text);
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("```")) fenced = !fenced;
      if (fenced) continue;
      for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
        const size_t close = line.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string_view span = std::string_view(line).substr(open + 1, close - open - 1);
        EXPECT_FALSE(one_line_block(span)) << p.path << ": " << span;
        open = close;
      }
    }
  }
  // The user's filled-in notifications are such a block, with every field of the fill.
  EXPECT_NE(iam_user.find("```terraform\nuser_notifications {\n"
                          "  api_client_credential_expiry_notification = false\n"
                          "  enable_email_notifications                = true\n"),
            std::string::npos)
      << "resources/iam_user.md shows no block of the notifications the plan fills in";
}

// What the plug-in's own checks take and do, on the pages of the types users wrote wrong.
TEST(CommittedPagesTest, SayWhatTheChecksTakeAndDo) {
  const std::map<std::string, std::string>& pages = ServedPagesByPath();
  struct Row {
    std::string page, line;
    std::vector<std::string> says;
    std::vector<std::string> lacks{};
  } rows[] = {
      {"resources/appsec_rate_policy_action.md", "- `ipv4_action` (String)",
       {"Allowed values: `alert`, `delay`, `deny`, `monitor`, `none`, `slow`, `tarpit`.",
        "Or `deny_custom_`, `cond_action_`, `serve_alt_` or `challenge_` followed by an action ID."}},
      {"resources/appsec_rate_policy_action.md", "- `ipv6_action` (String)", {"`delay`", "`challenge_`"}},
      {"resources/property.md", "- `rule_format` (String)", {"of the form `vYYYY-MM-DD`, or `latest`."}},
      {"resources/property_include.md", "- `rule_format` (String)", {"A rule format's name, of the form `vYYYY-MM-DD`."}},
      {"resources/edge_hostname.md", "- `edge_hostname` (String, Forces replacement)",
       {"The platform's suffixes are `edge.tivrak.net`, `shared.tivrak.net` and `secure.tivrak.net`, "
        "and a name with any other ending, a mistyped suffix too, gets `.edge.tivrak.net` added after it."}},
      {"resources/appsec_security_policy.md", "- `default_settings` (Boolean)", {"Defaults to `true`."}},
      // Every rule a type's checks and steps hold it to, in their own bounds and words.
      {"resources/property.md", "- `name` (String, Forces replacement)",
       {"From 1 to 85 bytes. A name must only contain letters, numbers, and these characters: . _ -"}},
      {"resources/property_include.md", "- `name` (String, Forces replacement)", {"From 3 to 85 bytes."}},
      {"resources/edge_hostname.md", "- `edge_hostname` (String, Forces replacement)",
       {"Before `shared.tivrak.net`, the prefix is one label of letters, digits and hyphens"}},
      {"resources/networklist_network_list.md", "- `group_id` (Number)", {"Set together with `contract_id`"}},
      {"resources/iam_user.md", "- `user_notifications` (Block List, Max: 1)",
       {"Left out, the plan fills it in with the block shown at the top of the page."}},
      {"resources/networklist_activations.md", "Once an activation is sent",
       {"every 60 seconds until it is `ACTIVATED`", "a failed one too", "time-out (20m)"}},
      {"data-sources/apidefinitions_resource_operations.md", "- `resource_operations` (String)",
       {"a JSON list; the JSON text `null` when none matches."}},
      {"resources/apidefinitions_resource_operations.md", "- `resource_operations` (String)",
       {"An operation takes `method` (text), `purpose` (text),",
        "each of its `parameters`, by name, takes `path` (a list of texts), `location` (text),",
        "Any other member, one in another letter case,"}},
      {"resources/property_domainownership_late_validation.md",
       "- `hostnames` (Set of String, Forces replacement)",
       {"a wildcard (`*.example.com`) as its domain at WILDCARD scope", "or `*.` before such a name."}},
      {"resources/cloudaccess_key.md", "The `timeouts` attribute",
       {"It is an attribute, not a block: `timeouts = { create = \"30m\" }`"}},
      {"resources/appsec_eval.md", "- `eval_mode` (String)",
       {"A change of it alone still updates the resource, which sends the configured `eval_operation` again",
        "a `COMPLETE` once no evaluation is in progress"}},
      {"resources/appsec_rule.md", "**After an import.**",
       {"a `selector` in an entry of `advancedExceptions.headerCookieOrParamValues`", "`valueWildcard`"}},
      {"resources/appsec_url_protection_policy.md", "- `intelligent_load_shedding` (Attributes)",
       {"at the resource's block, not at the member", "the message names the member"}},
      // An import stores no secret: the configured ones are an update, never "nothing".
      {"resources/cloudaccess_key.md", "**After an import.**",
       {"the plan after the import then shows one update in place"}, {"To plan nothing"}},
      // Checks that said nothing of what they take.
      {"resources/pellor.md", "- `retention_in_seconds` (Number)", {"0, or from 86400 (one day) to 315360000 (ten years)."}},
      {"resources/pellor.md", "- `group_id` (Number, Forces replacement)", {"At least 0."}},
      {"resources/fennics_corvane.md", "- `country` (String)", {"A two-letter country code (ISO 3166-1 alpha-2)"}},
      {"resources/property.md", "- `cname_from` (String)", {"Not empty."}},
      {"resources/property.md", "- `ca_set_id` (String)", {"Decimal digits only, not empty."}},
      {"resources/property.md", "- `rules` (String)", {"A JSON object, not empty. Left out, no rule tree is written"}},
      {"resources/appsec_penalty_box_conditions.md", "- `penalty_box_conditions` (String)",
       {"A JSON text, not empty.", "at any depth, is refused."}},
      // JSON documents: refused empty, or what empty does.
      {"resources/truvam_transactional_endpoint.md", "- `transactional_endpoint` (String)", {"A JSON text, not empty."}},
      {"resources/imaging_policy_video.md", "- `json` (String)", {"A JSON text, not empty."}},
      {"resources/property_include.md", "- `rules` (String)",
       {"A JSON text, or empty: then no rule tree is written, and the include keeps the one it has"}},
      // Rules a user can write from, each once in its place.
      {"resources/larkflow.md", "- With `log_type` `APPSEC`",
       {"a stream needs `app_sec_configs` and refuses `dataset_fields`, `environments`"}},
      {"resources/larkflow.md", "- With `log_type` `CDN`",
       {"a stream needs `dataset_fields` and at least one of `properties` and `environments` "
        "and refuses `app_sec_configs`"}},
      {"resources/larkflow.md", "- `contract_id` (String)", {"Required when `log_type` is not `CDN`."},
       {"Required for APPSEC and ONDREL"}},
      {"resources/larkflow.md", "- `group_id` (String)", {"Required when `log_type` is not `CDN`. Where set, a group number"},
       {"Required for APPSEC and ONDREL"}},
      {"resources/sarn_property.md", "- `traffic_target` (Block List)", {"Both are checked at apply, not at plan."}},
      // Checked at plan too: a change of type replaces the zone, so an apply-only refusal would follow its delete.
      {"resources/dns_zone.md", "- `masters` (Set of String)", {"Cannot be set when `type` is not `SECONDARY`"},
       {"checked at apply"}},
      {"resources/cloudcertificates_lineage.md", "- `geo_class` (String, Forces replacement)",
       {"Cannot be `CONTIGUOUS_US` or `RESERVED_GLOBAL` when `secure_network` is not `ENHANCED_TLS`."},
       {"need secure_network", "is set and"}},
      // What a user meets beyond the checks.
      {"resources/appsec_advanced_settings_ja4_fingerprint.md", "Destroying it deletes nothing:",
       {"it writes the setting's default"}},
      {"resources/appsec_advanced_settings_request_body.md", "Destroying it deletes nothing:",
       {"`request_body_inspection_limit = \"default\"`, without a policy override"}},
      {"resources/appsec_advanced_settings_request_body.md", "- `security_policy_id` (String)",
       {"Setting it where it was left out, or leaving it out where it was set, replaces the resource"}},
      {"resources/appsec_eval_penalty_box.md", "Destroying it deletes nothing:",
       {"`penalty_box_protection = false` with `penalty_box_action = \"none\"`"}},
      {"resources/appsec_clientside_protection_configuration.md", "Destroying it only removes it from the state",
       {"the policy keeps the configuration last written"}},
      {"resources/appsec_clientside_protection_configuration.md",
       "- `security_policy_id` (String, Forces replacement)",
       {"Changing it replaces the resource"}},
      {"resources/appsec_custom_rule.md", "Destroying it deletes the custom rule.",
       {"The destroy fails, and the resource stays, while a security policy"}},
      // What a destroy that deletes nothing, or is refused, does.
      {"resources/cloudcertificates_activation.md", "Destroying it only removes it from the state",
       {"no call is made", "every promotion it made stays active"}},
      {"resources/harlo_dv_validation.md", "Destroying it only removes it from the state", {}},
      {"resources/property_domainownership_late_validation.md", "Destroying it only removes it from the state",
       {"the hostnames stay validated"}},
      {"resources/networklist_activations.md", "Destroying it only removes it from the state",
       {"the list stays active on its network"}},
      {"resources/imaging_policy_set.md", "Destroying it deletes the policy set.",
       {"The destroy fails, and the resource stays, while it holds a policy other than `.auto`"}},
      {"resources/mtlskeystore_client_certificate_upload.md", "Destroying it only removes it from the state", {}},
      {"resources/appsec_security_policy_default_protections.md", "- `security_policy_prefix` (String)",
       {"Cannot change once the object is created."}, {"sends nothing"}},
      {"resources/appsec_security_policy_default_protections.md", "- `config_id` (Number)",
       {"Cannot change once the object is created."}, {"security_policy_id"}},
      {"resources/appsec_api_request_constraints.md", "Changing the policy-wide action writes it to every endpoint",
       {"until their next apply"}},
      {"resources/property_domainownership_validation.md", "- `id` (String)", {"`name:SCOPE`"}},
      {"data-sources/property_hostnames_diff.md", "When nothing matches", {"`hostnames` is empty (`[]`)"}},
      {"data-sources/truvam_transactional_endpoint.md", "When nothing matches",
       {"`json` is `{\"operations\":null}`"}},
      {"data-sources/apidefinitions_openapi.md", "What the platform could not read of the file comes back as warnings",
       {}},
  };
  for (const Row& r : rows) {
    const auto page = pages.find(r.page);
    ASSERT_NE(page, pages.end()) << r.page;
    const std::string& text = page->second;
    const size_t at = text.find("\n" + r.line);
    ASSERT_NE(at, std::string::npos) << r.page << ": " << r.line;
    const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    for (const std::string& s : r.says) EXPECT_THAT(line, ::testing::HasSubstr(s)) << r.page;
    for (const std::string& s : r.lacks) EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(s))) << r.page;
  }
}

// The README's table of families is what the products say of themselves now.
TEST(CommittedPagesTest, TheReadmesTableOfFamiliesIsCurrent) {
  const std::string readme = ReadFile(fs::path(TIVRAK_SOURCE_DIR) / "README.md");
  auto fresh = WithFamilies(readme, ServedCatalog());
  ASSERT_TRUE(fresh.ok()) << fresh.error().Message();
  EXPECT_TRUE(*fresh == readme)
      << "README.md's table of product families is not what main/products.cpp "
         "says now; refresh it with\n  make docs\n";
}

// Every change that may replace an object, as its type declares it (TypeInfo::replacing), is said
// on the argument's line: the schema's own declaration marks it, and a modifier or a plan step of
// the type's says when in its sentence, so no page misses one and the committed pages pin each.
TEST(CommittedPagesTest, EveryDeclaredReplacementIsOnItsLine) {
  const std::map<std::string, std::string>& pages = ServedPagesByPath();
  for (const TypeInfo& t : ServedCatalog().types) {
    if (t.kind != Kind::kResource) continue;
    const auto it = pages.find("resources/" + t.ShortName() + ".md");
    ASSERT_NE(it, pages.end()) << t.name;
    const std::string& page = it->second;
    for (const std::string& path : t.replacing) {
      const std::string leaf = path.substr(path.rfind('.') + 1);
      bool said = false;
      for (size_t at = page.find("\n- `" + leaf + "` ("); at != std::string::npos && !said;
           at = page.find("\n- `" + leaf + "` (", at + 1)) {
        const std::string line = page.substr(at, page.find('\n', at + 1) - at);
        said = ToLowerASCII(line).find("replac") != std::string::npos;
      }
      EXPECT_TRUE(said) << t.name << "." << path << ": its line does not say that a change of it replaces";
    }
  }
}

// The committed pages are what the plug-in's schema gives now.
TEST(CommittedPagesTest, MatchAFreshGeneration) {
  const fs::path root = TIVRAK_SOURCE_DIR;
  std::vector<std::string> diffs = Differences(root / "docs", ServedPages());
  std::string list;
  for (const std::string& d : diffs) list += "  " + d + "\n";
  EXPECT_TRUE(diffs.empty()) << "the reference pages under docs/ are not those the plug-in's schema and examples/ "
                                "give now; refresh them with\n  make docs\n"
                             << list;
}

}  // namespace
}  // namespace tivrak::docsgen
