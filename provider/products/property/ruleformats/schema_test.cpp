/*
 * Checks the built schemas by validating small JSON configurations against them and comparing the
 * diagnostics as text. Rule takes one format's two lists and derives the value type that the JSON
 * is decoded to. ConfigOf wraps a Case's value in the nesting its path asks for, and RunCases
 * compares the result of Rule::Validate with the wanted summaries, each followed by the option's
 * path. The last two tests skip validation and look at the records themselves: their flags, their
 * counts, and which of them the formats share by address.
 */
#include "provider/products/property/ruleformats/schema.h"

#include <gtest/gtest.h>

#include "tfplugin/sdk/provider.h"
#include "tfplugin/value/codec.h"

namespace tivrak::provider::products::property::ruleformats {
namespace {

namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

// An unknown key is reported as a failure, but the test goes on with the last format, so callers
// can use the reference without a null check.
const FormatSchema& Format(const std::string& key) {
  const FormatSchema* f = FindFormatSchema(key);
  EXPECT_NE(f, nullptr) << key;
  return f ? *f : FormatSchemas().back();
}

// One rule element of a format: its "behavior" and "criterion" lists, as the rules builder holds them.
struct Rule {
  explicit Rule(const std::string& key) {
    const FormatSchema& f = Format(key);
    schema = {{"behavior", f.behavior_list}, {"criterion", f.criterion_list}};
    // Derived from the schema filled in just above, so the order of the two assignments matters.
    // Validate decodes against this type, which is how a test can name one option and leave out
    // all the others.
    type = value::ImpliedType(sdk::CoreSchema(sdk::Block(schema)).block);
  }
  // Summaries of validating `json` (attributes left out are null), joined by " | ".
  std::string Validate(const std::string& json) const {
    auto v = value::DecodeJSON(json, type);
    // Returned as text rather than raised, so a mistyped case shows up as a mismatch that quotes
    // its own JSON.
    if (!v.ok()) return "bad test JSON: " + v.error().Message() + " in " + json;
    std::string out;
    // Each diagnostic becomes "summary @ path", in the order the toolkit reports them, so a wanted
    // text must list its messages in that order too. No diagnostics gives "", which the cases use
    // for an accepted value.
    for (const auto& d : sdk::ValidateConfig(schema, *v)) {
      if (!out.empty()) out += " | ";
      out += d.summary + " @ " + (d.attribute ? d.attribute->ToString() : "");
    }
    return out;
  }
  sdk::SchemaMap schema;
  value::Type type;
};

// Building a Rule derives the type of the whole format, so the tests share this one instance;
// Validate is const and leaves nothing behind between cases.
const Rule& V2026() {
  static const Rule r("rules_v2026_09_30");
  return r;
}

struct Case {
  std::string list;   // "behavior" or "criterion"
  std::string entry;  // behavior or criterion name
  std::string path;   // option, or block.field for a field of a nested block
  std::string json;   // the value as JSON
  std::string want;   // summaries without the path, "" when accepted
};

// The value set in one element of the list, each nested block given as one element.
std::string ConfigOf(const Case& c) {
  // For entry "korrin", path "korrinmap.src" and value "fallback" in quotes, the result is
  // {"behavior":[{"korrin":[{"korrinmap":[{"src":"fallback"}]}]}]}. The value is pasted in as it
  // stands, so a Case must give valid JSON, with quotes around a text.
  std::string inner = c.json;
  std::vector<std::string> steps;
  // Splits the path at its dots. "korrinmap.src" has 13 characters: the first pass takes 0 to 9,
  // the second 10 to 13, and then s becomes 14 and ends the loop. A path without a dot gives one
  // step.
  for (size_t s = 0, e; s <= c.path.size(); s = e + 1) {
    e = c.path.find('.', s);
    if (e == std::string::npos) e = c.path.size();
    steps.push_back(c.path.substr(s, e - s));
  }
  // Works from the innermost name outwards: first {"src":...}, then the block around it.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    inner = "{\"" + *it + "\":" + inner + "}";
    // Each object except the outermost is put in a list, because a nested block is a list in the
    // schema. The outermost gets its brackets from the return line.
    if (it + 1 != steps.rend()) inner = "[" + inner + "]";
  }
  return "{\"" + c.list + "\":[{\"" + c.entry + "\":[" + inner + "]}]}";
}

void RunCases(const Rule& rule, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string got = rule.Validate(ConfigOf(c));
    // Every diagnostic sits on the option's own path.
    std::string path = c.list + "[0]." + c.entry + "[0]";
    // Rebuilds the path in the form the diagnostics print: "korrinmap.src" becomes
    // behavior[0].korrin[0].korrinmap[0].src. Blocks on the way carry an index and the option
    // itself does not.
    for (size_t s = 0, e; s <= c.path.size(); s = e + 1) {
      e = c.path.find('.', s);
      if (e == std::string::npos) e = c.path.size();
      path += "." + c.path.substr(s, e - s) + (e == c.path.size() ? "" : "[0]");
    }
    std::string want;
    // Appends the path to each wanted summary, splitting at " | " with its spaces, hence the step
    // of 3. The bare bar in a pattern such as "$|{{.+}}" does not split. The test for an empty
    // want is needed: without it, the loop would run once at s = 0 and expect " @ path" for an
    // accepted value.
    for (size_t s = 0, e; !c.want.empty() && s <= c.want.size(); s = e + 3) {
      e = c.want.find(" | ", s);
      if (e == std::string::npos) e = c.want.size();
      if (!want.empty()) want += " | ";
      want += c.want.substr(s, e - s) + " @ " + path;
    }
    EXPECT_EQ(got, want) << c.entry << "." << c.path << " = " << c.json;
  }
}

// Values are compared with their case, so "500MS" fails where "500ms" passes. The message lists
// the allowed texts in table order, which makes the order part of what is tested. A plain
// enumeration also refuses the empty text, and its message then ends in "got " with nothing after
// it. The two object_size cases show that options of the same name in different behaviors keep
// their own lists.
TEST(SchemaTest, Enumerations) {
  RunCases(V2026(), {
      {"behavior", "ad_scaler_circuit_breaker", "response_delay_threshold", "\"500ms\"", ""},
      {"behavior", "ad_scaler_circuit_breaker", "response_delay_threshold", "\"500MS\"",
       "expected response_delay_threshold to be one of [\"500ms\"], got 500MS"},
      {"behavior", "ad_scaler_circuit_breaker", "return_error_response_code_based", "\"408\"", ""},
      {"behavior", "ad_scaler_circuit_breaker", "return_error_response_code_based", "\"same_as_received\"",
       "expected return_error_response_code_based to be one of [\"SAME_AS_RECEIVED\" \"408\" \"500\" \"502\" \"504\" "
       "\"SPECIFY_YOUR_OWN\"], got same_as_received"},
      {"behavior", "caching", "behavior", "\"max_age\"",
       "expected behavior to be one of [\"MAX_AGE\" \"NO_STORE\" \"BYPASS_CACHE\" \"CACHE_CONTROL_AND_EXPIRES\" "
       "\"CACHE_CONTROL\" \"EXPIRES\"], got max_age"},
      {"behavior", "modify_incoming_request_header", "action", "\"add\"",
       "expected action to be one of [\"ADD\" \"DELETE\" \"MODIFY\" \"PASS\"], got add"},
      {"behavior", "content_characteristics", "object_size", "\"GREATER_THAN_100MB\"",
       "expected object_size to be one of [\"LESS_THAN_1MB\" \"ONE_MB_TO_TEN_MB\" \"TEN_MB_TO_100_MB\" \"OTHER\" "
       "\"UNKNOWN\"], got GREATER_THAN_100MB"},
      {"behavior", "content_characteristics_vosk", "object_size", "\"GREATER_THAN_100MB\"", ""},
      {"behavior", "origin", "max_tls_version", "\"\"",
       "expected max_tls_version to be one of [\"DYNAMIC\" \"TLSV1_1\" \"TLSV1_2\" \"TLSV1_3\"], got "},
      {"behavior", "origin_characteristics", "country", "\"MIRVO\"", ""},
      {"behavior", "korrin", "korrinmap.src", "\"fallback\"",
       "expected src to be one of [\"FALLBACK\" \"PROTECTED_HOST_MATCH\" \"ORIGIN_MATCH\" \"PREVIOUS_MAP\" "
       "\"PROPERTY_MATCH\"], got fallback"},
      {"behavior", "limit_bit_rate", "bitrate_table.bitrate_unit", "\"Kbps\"",
       "expected bitrate_unit to be one of [\"KBPS\" \"MBPS\" \"GBPS\"], got Kbps"},
      {"criterion", "request_method", "value", "\"DELETE\"",
       "expected value to be one of [\"GET\" \"POST\" \"HEAD\" \"PUT\" \"PATCH\" \"HTTP_DELETE\" \"TIVRAK_TRANSLATE\" "
       "\"TIVRAK_PURGE\" \"OPTIONS\" \"DAV_ACL\" \"DAV_CHECKOUT\" \"DAV_COPY\" \"DAV_DMCREATE\" \"DAV_DMINDEX\" "
       "\"DAV_DMMKPATH\" \"DAV_DMMKPATHS\" \"DAV_DMOVERLAY\" \"DAV_DMPATCHPATHS\" \"DAV_LOCK\" \"DAV_MKCALENDAR\" "
       "\"DAV_MKCOL\" \"DAV_MOVE\" \"DAV_PROPFIND\" \"DAV_PROPPATCH\" \"DAV_REPORT\" \"DAV_SETPROCESS\" "
       "\"DAV_SETREDIRECT\" \"DAV_TRUTHGET\" \"DAV_UNLOCK\"], got DELETE"},
      {"criterion", "origin_timeout", "match_operator", "\"\"",
       "expected match_operator to be one of [\"ORIGIN_TIMED_OUT\"], got "},
  });
}

// The cases try the edges of the ranges: 4 passes for (1 - 4), while 0, -1, 101 and 129 each lie
// one step outside theirs. Integer sets print in the order of the table, not sorted, so 307 is
// answered with [302 301].
TEST(SchemaTest, IntegerRangesAndSets) {
  RunCases(V2026(), {
      {"behavior", "aggregated_reporting", "attributes_count", "4", ""},
      {"behavior", "aggregated_reporting", "attributes_count", "0",
       "expected attributes_count to be in the range (1 - 4), got 0"},
      {"behavior", "brondel", "failover_duration", "-1", "expected failover_duration to be in the range (0 - 300), got -1"},
      {"behavior", "set_variable", "ipv6_prefix", "129", "expected ipv6_prefix to be in the range (0 - 128), got 129"},
      {"criterion", "random", "bucket", "101", "expected bucket to be in the range (0 - 100), got 101"},
      {"behavior", "construct_response", "response_code", "504", ""},
      {"behavior", "construct_response", "response_code", "201",
       "expected response_code to be one of [200 404 401 403 405 417 500 501 502 503 504], got 201"},
      {"behavior", "fail_action", "redirect_method", "307", "expected redirect_method to be one of [302 301], got 307"},
      {"behavior", "fail_action", "status_code", "302",
       "expected status_code to be one of [200 404 500 100 101 102 103 122 201 202 203 204 205 206 207 226 400 401 402 "
       "403 405 406 407 408 409 410 411 412 413 414 415 416 417 422 423 424 425 426 428 429 431 444 449 450 499 501 502 "
       "503 504 505 506 507 509 510 511 598 599], got 302"},
      {"behavior", "response_code", "status_code", "308", ""},
      {"behavior", "origin_characteristics", "encoding_version", "2",
       "expected encoding_version to be one of [3 4 5], got 2"},
  });
}

// The uuid pattern is anchored at both ends, so one extra leading character is enough to fail. The
// empty text passes although the pattern itself asks for 36 characters, and a {{v}} reference is
// refused, unlike in the next test.
TEST(SchemaTest, Patterns) {
  RunCases(V2026(), {
      {"behavior", "caching", "uuid", "\"0d4aa6f2-8d0a-4c1a-9f1e-3b2a9c8d7e6f\"", ""},
      {"behavior", "caching", "uuid", "\"\"", ""},
      {"behavior", "caching", "uuid", "\"x0d4aa6f2-8d0a-4c1a-9f1e-3b2a9c8d7e6f\"",
       "value uuid: \"x0d4aa6f2-8d0a-4c1a-9f1e-3b2a9c8d7e6f\" does not match the pattern "
       "\"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$\""},
      {"criterion", "path", "uuid", "\"{{v}}\"",
       "value uuid: \"{{v}}\" does not match the pattern \"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$\""},
      {"behavior", "caching", "locked", "true", ""},
      {"behavior", "caching", "template_uuid", "\"anything\"", ""},
  });
}

// These options take either the pattern or a {{...}} reference. A bare JSON number reaches the
// check as its text: 300 fits ^[0-9]+$, and 300.5 fails at the dot. The message prints the pattern
// in quoted form with its backslashes doubled, and the C++ literal doubles them again, so \\\\d
// here stands for \d in the pattern. Several cases sit at a length limit: 128 characters pass and
// 129 fail, and a variable name of 33 exceeds the 1 + 31 that its pattern allows.
TEST(SchemaTest, PatternsOrVariables) {
  RunCases(V2026(), {
      {"behavior", "caching", "ttl", "\"12D\"", ""},
      {"behavior", "caching", "ttl", "\"1.5h\"",
       "value ttl: \"1.5h\" does not match the pattern \"^[0-9]+[DdHhMmSs]$|{{.+}}\""},
      {"behavior", "caching", "ttl", "\"{{user.PMUSER_TTL}}\"", ""},
      {"behavior", "quenlo", "throttled_status_code", "5030",
       "value throttled_status_code: \"5030\" does not match the pattern \"^\\\\d{3}$|{{.+}}\""},
      {"behavior", "pexmora_override", "width", "300.5",
       "value width: \"300.5\" does not match the pattern \"^[0-9]+$|{{.+}}\""},
      {"behavior", "pexmora_override", "width", "300", ""},
      {"behavior", "corvane", "failover_origin_map.from_origin_id", "\"a b\"",
       "value from_origin_id: \"a b\" does not match the pattern \"^[a-zA-Z0-9_\\\\-\\\\.]+$|{{.+}}\""},
      {"behavior", "origin", "custom_certificates.sha1_fingerprint", "\"ABCDEF0123456789ABCDEF0123456789ABCDEF01\"",
       "value sha1_fingerprint: \"ABCDEF0123456789ABCDEF0123456789ABCDEF01\" does not match the pattern "
       "\"^[a-f0-9]{40}$|{{.+}}\""},
      {"behavior", "origin", "custom_certificate_authorities.pem_encoded_cert",
       "\"-----BEGIN CERTIFICATE-----\\nMIIB\\n-----END CERTIFICATE-----\\n\\n\"", ""},
      {"behavior", "origin", "custom_certificate_authorities.pem_encoded_cert",
       "\" -----BEGIN CERTIFICATE-----\\nMIIB\\n-----END CERTIFICATE-----\"",
       "value pem_encoded_cert: \" -----BEGIN CERTIFICATE-----\\nMIIB\\n-----END CERTIFICATE-----\" does not match the "
       "pattern \"^-----BEGIN CERTIFICATE-----(.|\\\\s)*-----END CERTIFICATE-----\\\\s*$|{{.+}}\""},
      {"behavior", "origin_characteristics", "zeqor_hmac_key_access_id", "\"" + std::string(128, 'a') + "\"", ""},
      {"behavior", "origin_characteristics", "zeqor_hmac_key_access_id", "\"" + std::string(129, 'a') + "\"",
       "value zeqor_hmac_key_access_id: \"" + std::string(129, 'a') +
           "\" does not match the pattern \"^(?=.{1,128}$)[a-zA-Z0-9]+$|{{.+}}\""},
      {"behavior", "qeltheader", "data_header", "\"X-Data\"", ""},
      {"behavior", "qeltheader", "data_header", "\"X:Data\"",
       "value data_header: \"X:Data\" does not match the pattern \"^[^()<>@,;:\\\\\\\"/\\\\[\\\\]?{}\\\\s]+$|{{.+}}\""},
      {"behavior", "modify_via_header", "rename_header_to", "\"X/Via\"", ""},
      {"behavior", "manifest_rerouting", "username", "\"a\\\"b'c?-!\"", ""},
      {"behavior", "manifest_rerouting", "username", "\"a b\"",
       "value username: \"a b\" does not match the pattern \"^[0-9A-Za-z!@.,;:'\\\"?-]{1,50}$|{{.+}}\""},
      {"behavior", "tiered_distribution_customization", "custom_map_name", "\"a.b1.tivrakedge.net\"", ""},
      {"behavior", "tiered_distribution_customization", "custom_map_name", "\"a.b1.example.net\"",
       "value custom_map_name: \"a.b1.example.net\" does not match the pattern "
       "\"^(([a-zA-Z]|[a-zA-Z][a-zA-Z0-9\\\\-]*[a-zA-Z0-9])\\\\.)+(tivrakedge\\\\.net|tivrakmaps\\\\.net)$|{{.+}}\""},
      {"criterion", "match_response_code", "lower_bound", "99",
       "value lower_bound: \"99\" does not match the pattern \"^\\\\d{3}$|{{.+}}\""},
      {"criterion", "request_cookie", "lower_bound", "0",
       "value lower_bound: \"0\" does not match the pattern \"^[1-9]\\\\d*$|{{.+}}\""},
      {"criterion", "query_string_parameter", "lower_bound", "0", ""},
      {"criterion", "match_variable", "variable_name", "\"" + std::string(33, 'v') + "\"",
       "value variable_name: \"" + std::string(33, 'v') +
           "\" does not match the pattern \"^[a-zA-Z_][a-zA-Z0-9_]{0,31}$|{{.+}}\""},
  });
}

TEST(SchemaTest, AnyOfChecks) {
  RunCases(V2026(), {
      {"behavior", "larkflow", "stream_type", "\"\"", ""},
      {"behavior", "larkflow", "stream_type", "\"log\"",
       "expected \"stream_type\" to be an empty string: got log | "
       "expected stream_type to be one of [\"BEACON\" \"LOG\" \"BEACON_AND_LOG\"], got log"},
      {"behavior", "larkflow", "larkflow_ids", "\"7-8-9\"", ""},
      {"behavior", "larkflow", "larkflow_ids", "\"7--8\"",
       "expected \"larkflow_ids\" to be an empty string: got 7--8 | "
       "value larkflow_ids: \"7--8\" does not match the pattern \"^[0-9]+(-[0-9]+)*$|{{.+}}\""},
      {"behavior", "verify_token_authorization", "salt", "\"0123456789abcdef\"", ""},
      {"behavior", "verify_token_authorization", "salt", "\"0123456789abcde\\u00e9\"",
       "expected \"salt\" to be an empty string: got 0123456789abcde\xc3\xa9 | "
       "expected length of salt to be in the range (16 - 16), got 0123456789abcde\xc3\xa9"},
      {"behavior", "edge_load_balancing_data_center", "hostname", "\"256.1.1.1\"", ""},
      {"behavior", "edge_load_balancing_data_center", "hostname", "\"-a\"",
       "value hostname: \"-a\" does not match the pattern "
       "\"^([a-zA-Z0-9][a-zA-Z0-9\\\\-]{0,62})(\\\\.[a-zA-Z0-9][a-zA-Z0-9\\\\-]{0,62})+$|{{.+}}\" | "
       "value hostname: \"-a\" does not match the pattern "
       "\"^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\\\\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])$|{{.+}}\""},
      {"behavior", "origin", "min_tls_version", "\"\"", ""},
      {"behavior", "tolva", "buffer_size", "\"149\"",
       "expected \"buffer_size\" to be an empty string: got 149 | value buffer_size: \"149\" does not match the pattern "
       "\"^(1[5-9][0-9]|1[0-9]{3}|[2-9][0-9]{2,3})$|{{.+}}\""},
  });
}

// Patterns kept as lax as the platform's own schema has them.
TEST(SchemaTest, LaxPatternsAreKept) {
  RunCases(V2026(), {
      {"behavior", "prylora", "waiting_room_status_code", "1503", ""},
      {"behavior", "rewrite_url", "target_url", "\"no path at all, spaces too\"", ""},
      {"behavior", "enhanced_proxy_detection", "best_practice_redirecturl", "\"go to https://x.example\"", ""},
      {"behavior", "enhanced_proxy_detection", "detect_tor_exit_node_redirecturl", "\"https:// x\"",
       "value detect_tor_exit_node_redirecturl: \"https:// x\" does not match the pattern "
       "\"(http|https)://(\\\\w+:{0,1}\\\\w*@)?(\\\\S+)(:[0-9]+)?(/|/([\\\\w#!:.?+=&%@!\\\\-/]))?|{{.+}}\""},
      {"behavior", "sales_force_commerce_cloud_client", "connector_id", "\"development-r.x-my-org\"", ""},
      {"behavior", "sales_force_commerce_cloud_client", "connector_id", "\"sf3c-connector.tivrak.net\"", ""},
      // The host name's dots stand unescaped, so any character takes their place.
      {"behavior", "sales_force_commerce_cloud_client", "connector_id", "\"sf3c-connectorXtivrak_net\"", ""},
      {"behavior", "sales_force_commerce_cloud_client", "connector_id", "\"production-realm1\"",
       "value connector_id: \"production-realm1\" does not match the pattern "
       "\"^[a-zA-Z0-9_\\\\.]+\\\\-[a-zA-Z0-9_\\\\.]+\\\\-[a-zA-Z0-9\\\\-_\\\\.]+$|^sf3c-connector.tivrak.net$|{{.+}}\""},
      {"behavior", "origin_characteristics", "encoding_version", "5", ""},
  });
}

TEST(SchemaTest, BlocksTakeAtMostOneElementAndListsOfBlocksAny) {
  const Rule& r = V2026();
  // Both an element without any block and a block without any option are accepted, as nothing is
  // required.
  EXPECT_EQ(r.Validate(R"({"behavior": [{"caching": [{}]}, {}]})"), "");
  EXPECT_EQ(r.Validate(R"({"behavior": [{"caching": [{}, {}]}]})"),
            "behavior.0.caching: attribute supports 1 item maximum, config has 2 declared @ behavior[0].caching");
  // The cap holds at every depth, not just for the behavior's own block. The summary prints the
  // path with dots and the part after "@" prints it with indexes, so both forms are written out.
  EXPECT_EQ(r.Validate(R"({"behavior": [{"cp_code": [{"value": [{"id": 1}, {"id": 2}]}]}]})"),
            "behavior.0.cp_code.0.value: attribute supports 1 item maximum, config has 2 declared @ "
            "behavior[0].cp_code[0].value");
  // failover_rules is a list of blocks, so five elements pass where a single block would stop at
  // one.
  EXPECT_EQ(r.Validate(R"({"behavior": [{"edge_load_balancing_data_center": [{"failover_rules":
                              [{}, {}, {}, {}, {}]}]}]})"),
            "");
  // The outer "value" block has one element and is fine; only the cap on cp_code_limits two levels
  // down is exceeded, which gives exactly one diagnostic.
  EXPECT_EQ(r.Validate(R"({"criterion": [{"match_cp_code": [{"value": [{"id": 12345,
                              "cp_code_limits": [{"limit": 1}, {"limit": 2}]}]}]}]})"),
            "criterion.0.match_cp_code.0.value.0.cp_code_limits: attribute supports 1 item maximum, config has 2 "
            "declared @ "
            "criterion[0].match_cp_code[0].value[0].cp_code_limits");
}

// An older format can offer criteria, or forms of a criterion, that differ from the newest ones,
// so it needs a Rule of its own. "010" fails because the length pattern forbids a leading zero,
// and 256 letters are one more than the 255 that the group name pattern allows.
TEST(SchemaTest, OlderFormatsValidateTheirOwnCriteria) {
  const Rule old("rules_v2025_05_30");
  EXPECT_EQ(old.Validate(R"({"criterion": [{"client_certificate": [{"enforce_mtls": true,
                              "is_certificate_valid": "VALID"}]}]})"),
            "");
  EXPECT_EQ(old.Validate(R"({"criterion": [{"client_certificate": [{"is_certificate_valid": "valid"}]}]})"),
            "expected is_certificate_valid to be one of [\"VALID\" \"INVALID\" \"IGNORE\"], got valid @ "
            "criterion[0].client_certificate[0].is_certificate_valid");
  RunCases(old, {
      {"criterion", "pallix_username", "length", "\"010\"",
       "value length: \"010\" does not match the pattern \"^[1-9]\\\\d*$|{{.+}}\""},
      {"criterion", "pallix_username", "length", "\"{{len}}\"", ""},
      {"criterion", "pallix_auth_groups", "value", "\"" + std::string(256, 'g') + "\"",
       "value value: \"" + std::string(256, 'g') + "\" does not match the pattern \"^[a-zA-Z0-9_-]{1,255}$|{{.+}}\""},
      {"criterion", "prylora_request", "match_on", "\"ANY\"",
       "expected match_on to be one of [\"WR_ANY\" \"WR_MAIN_PAGE\" \"WR_ASSETS\"], got ANY"},
  });
  // The older formats offer the newest behaviors.
  RunCases(old, {{"behavior", "caching", "behavior", "\"MAX_AGE\"", ""}});
}

// The records as the toolkit declares them: one optional block of at most one element per entry,
// nothing required, computed or defaulted, the flags of the data on every option.
TEST(SchemaTest, RecordsAreOptionalBlocksOfOptions) {
  const FormatSchema& f = Format("rules_v2026_09_30");
  ASSERT_EQ(f.behaviors->size(), 207u);
  ASSERT_EQ(f.criteria->size(), 40u);
  int sensitive = 0, records = 0;
  // A std::function, because a lambda held in auto could not call itself. It counts options at
  // every depth, not the behaviors themselves, since the loop below passes in each behavior's
  // inner map.
  std::function<void(const sdk::SchemaMap&)> walk = [&](const sdk::SchemaMap& m) {
    for (const auto& [name, s] : m) {
      ++records;
      EXPECT_TRUE(s.optional) << name;
      // EntrySchema and OptionSchema set none of these flags, and a value here would change how a
      // plan treats an option that the user left out.
      EXPECT_FALSE(s.required || s.computed || s.default_value || s.force_new) << name;
      sensitive += s.sensitive;
      // Goes down into blocks only; a list of texts has an elem_schema in place of an
      // elem_resource.
      if (s.IsBlock()) walk(s.elem_resource->schema);
    }
  };
  for (const auto& [name, s] : *f.behaviors) {
    EXPECT_EQ(s.type, sdk::Type::kList) << name;
    EXPECT_EQ(s.max_items, 1) << name;
    EXPECT_TRUE(s.optional && !s.description.empty()) << name;
    walk(s.elem_resource->schema);
  }
  // Totals over the behaviors alone, as criteria are not walked. Fields of a shared shape count
  // once for each use, and the common options once for each behavior, so one small change in the
  // data can move these numbers by a lot. They must be updated together with the data.
  EXPECT_EQ(records, 2131);
  EXPECT_EQ(sensitive, 28);

  const sdk::SchemaMap& origin = f.behaviors->at("origin").elem_resource->schema;
  // "dravik" is a single block with a cap of 1, and custom_certificates is a list of blocks, where
  // 0 means no cap. The lines after it check one option each of the text list, int and float
  // kinds.
  EXPECT_EQ(origin.at("dravik").max_items, 1);
  EXPECT_EQ(origin.at("custom_certificates").max_items, 0);
  EXPECT_EQ(origin.at("custom_valid_cn_values").elem_schema->type, sdk::Type::kString);
  EXPECT_EQ(origin.at("http_port").type, sdk::Type::kInt);
  EXPECT_EQ(f.behaviors->at("pexmora_override").elem_resource->schema.at("dpr").type, sdk::Type::kFloat);

  EXPECT_EQ(f.behavior_list.description, "The list of behaviors for a rule");
  EXPECT_EQ(f.criterion_list.description, "The list of criteria for a rule");
  EXPECT_EQ(f.behavior_list.max_items, 0);
  // The list's element holds one block for each criterion of the format's table, so its size
  // equals the size of the criteria map: 40 for the newest format and 44 for an older one.
  EXPECT_EQ(f.criterion_list.elem_resource->schema.size(), 40u);
  EXPECT_EQ(Format("rules_v2023_01_05").criterion_list.elem_resource->schema.size(), 44u);
  EXPECT_EQ(FindFormatSchema("rules_v1999_01_01"), nullptr);
}

TEST(SchemaTest, TablesAreBuiltOnceAndShared) {
  const auto& formats = FormatSchemas();
  ASSERT_EQ(formats.size(), 23u);
  for (const FormatSchema& f : formats) {
    // Compares addresses, not contents: all formats must point at the very same behaviors map. The
    // next line does the same for the list record, whose element is shared by the copies held in
    // each FormatSchema.
    EXPECT_EQ(f.behaviors, formats.back().behaviors) << f.tables->key;
    EXPECT_EQ(f.behavior_list.elem_resource, formats.back().behavior_list.elem_resource) << f.tables->key;
  }
  EXPECT_EQ(Format("rules_v2026_06_09").criteria, Format("rules_v2026_09_30").criteria);
  // A criterion that two tables hold is one record.
  EXPECT_EQ(Format("rules_v2023_01_05").criteria->at("path").elem_resource,
            Format("rules_v2026_09_30").criteria->at("path").elem_resource);
  // The same name is not enough to share a record. This criterion has an older form, which is a
  // separate Entry and so gets its own record.
  EXPECT_NE(Format("rules_v2023_01_05").criteria->at("client_certificate").elem_resource,
            Format("rules_v2026_09_30").criteria->at("client_certificate").elem_resource);
}

}  // namespace
}  // namespace tivrak::provider::products::property::ruleformats
