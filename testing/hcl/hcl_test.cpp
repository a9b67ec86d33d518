/*
 * Runs small HCL texts through Parse and ToTerraformJson and compares the JSON, the recorded
 * declarations, references and positions, and the error messages with fixed expectations. Convert
 * joins the two steps for a single text, and ValueOf builds on it to look at one expression.
 * Expected line and column numbers count from 1 and depend on the exact layout of the texts, so a
 * line added to a raw string shifts the numbers below it. One test also hands the JSON to
 * tfdriver::ParseConfig, so the converter's output has to stay in the form the driver reads.
 */
#include "testing/hcl/hcl.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/hcl/terraform_json.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/json.h"

namespace tivrak::testing::hcl {
namespace {

// A text that Parse refuses never reaches the conversion, so an error comes from the first stage
// that objects. The single file is named main.tf, the name the expected positions start with.
Result<Configuration> Convert(const std::string& text, ConvertOptions options = {}) {
  auto f = Parse(text, "main.tf");
  if (!f.ok()) return f.error();
  return ToTerraformJson({*f}, options);
}

// The JSON the driver receives for `v = <expr>` in a resource, with `prelude` declaring what
// the expression may refer to.
std::string ValueOf(const std::string& expr, const std::string& prelude = "") {
  // The newline after the expression matters for the heredoc rows: the closing EOT has to stand
  // alone on its line, so the block's brace cannot follow it directly.
  auto c = Convert(prelude + "resource \"tivrak_x\" \"a\" {\n  v = " + expr + "\n}\n");
  // Failures come back as text, so a row that stops converting shows the message as its actual
  // value, next to the JSON it wanted.
  if (!c.ok()) return "error: " + c.error().Message();
  auto j = tfdriver::ParseJson(c->json());
  if (!j.ok()) return "bad json: " + c->json();
  // A successful conversion of this text has written resource, tivrak_x and a, so those lookups
  // find a member. Only `v` is tested for null.
  const tfdriver::Json* v = j->Find("resource")->Find("tivrak_x")->Find("a")->Find("v");
  return v ? v->Dump() : "absent";
}

TEST(HclTest, ReadsBlocksAttributesAndLeadingComments) {
  auto f = Parse(R"(# Manages a group.
// Second line.

terraform {
  required_providers {
    tivrak = { source = "tivrak/tivrak" }
  }
}

resource "tivrak_x" "a" {
  name = "one" # trailing comment
  /* a comment
     over lines */
  rule {
    port = 80
  }
  rule { port = 81 }
  timeouts {}
}
)",
                 "main.tf");
  ASSERT_TRUE(f.ok()) << f.error().Message();
  // The comment mark and the space after it are taken off. The comments inside the resource are
  // not among the leading ones.
  EXPECT_EQ(f->leading_comments, (std::vector<std::string>{"Manages a group.", "Second line."}));
  ASSERT_EQ(f->body.blocks.size(), 2u);
  const Block& r = f->body.blocks[1];
  EXPECT_EQ(r.type, "resource");
  EXPECT_EQ(r.labels, (std::vector<std::string>{"tivrak_x", "a"}));
  EXPECT_EQ(r.pos.line, 10);
  ASSERT_EQ(r.body.attributes.size(), 1u);
  EXPECT_EQ(r.body.attributes[0].name, "name");
  EXPECT_EQ(r.body.attributes[0].pos.line, 11);
  ASSERT_EQ(r.body.blocks.size(), 3u);
  EXPECT_EQ(r.body.blocks[1].type, "rule");
  EXPECT_EQ(r.body.blocks[1].pos.line, 17);
  // A number is kept as the text it was written with, hence the comparison with a string.
  EXPECT_EQ(r.body.blocks[1].body.Find("port")->value.text, "81");
  EXPECT_TRUE(r.body.blocks[2].body.attributes.empty());
}

TEST(HclTest, ValuesReachTheDriverAsTerraformsJsonFormWritesThem) {
  // The rows may only refer to what is declared here, as an undeclared name is refused. `prefix`
  // has a literal value, yet the rows expect local.prefix to be unknown, because locals are not
  // evaluated.
  const std::string vars = "variable \"token\" {}\nlocals {\n  prefix = \"p\"\n}\n";
  const std::string other = "resource \"tivrak_y\" \"b\" {}\ndata \"tivrak_z\" \"c\" {}\n";
  // The JSON is compared as text, so member order and the spelling of numbers count. The
  // twenty-digit number must come back digit for digit, which a trip through a double would not
  // give.
  struct Row {
    // Two rows worth tracing: `<<-EOT` takes off the four spaces its lines share, so `"a"` keeps
    // two of its six. In the jsonencode row with `b` written before `a`, the encoded text has `a`
    // first, and its quotes are escaped once more because that text is itself a JSON string.
    std::string expr, json;
  } rows[] = {
      {R"("plain")", R"("plain")"},
      {R"("tab\tquote\" \\ \u00e9")", "\"tab\\tquote\\\" \\\\ \xc3\xa9\""},
      // A literal ${ stays literal for the driver, whose templates read $${ as one.
      {R"("cost $${x} and %%{y}")", R"("cost $${x} and %{y}")"},
      {"42", "42"},
      {"-1.5e3", "-1.5e3"},
      {"12345678901234567890", "12345678901234567890"},
      {"true", "true"},
      {"null", "null"},
      {"[\n    \"a\",\n    2,\n  ]", R"(["a",2])"},
      {"{ a = 1, \"b-c\" : \"x\"\n    d = [true] }", R"({"a":1,"b-c":"x","d":[true]})"},
      {"<<EOT\nline one\n  ${tivrak_y.b.id}\nEOT", "\"line one\\n  ${tivrak_y.b.id}\\n\""},
      {"<<-EOT\n    {\n      \"a\": 1\n    }\n    EOT", "\"{\\n  \\\"a\\\": 1\\n}\\n\""},
      {"tivrak_y.b.id", R"("${tivrak_y.b.id}")"},
      {"data.tivrak_z.c.items[0][\"name\"]", R"("${data.tivrak_z.c.items[0][\"name\"]}")"},
      {"tivrak_y.b.list.1", R"("${tivrak_y.b.list[1]}")"},
      {"\"${tivrak_y.b.id}\"", R"("${tivrak_y.b.id}")"},
      {"\"grp_${tivrak_y.b.id}-${42}\"", R"("grp_${tivrak_y.b.id}-42")"},
      // Values an example does not fix are unknown, and so is a text built from one.
      {"var.token", R"({"$unknown":null})"},
      {"local.prefix", R"({"$unknown":null})"},
      {"\"${local.prefix}-${tivrak_y.b.id}\"", R"({"$unknown":null})"},
      {"[var.token, \"x\"]", R"([{"$unknown":null},"x"])"},
      {"jsonencode({ b = [1, \"two\"], a = { c = null } })", R"("{\"a\":{\"c\":null},\"b\":[1,\"two\"]}")"},
      {"jsonencode({ a = \"$${not}\" })", R"("{\"a\":\"$${not}\"}")"},
      // A call on what is known at apply only is left to the driver, which evaluates it then.
      {"jsonencode({ a = tivrak_y.b.id, b = [var.token] })",
       R"({"$call":["jsonencode",{"a":"${tivrak_y.b.id}","b":[{"$unknown":null}]}]})"},
      {"jsonencode([{ n = tonumber(tivrak_y.b.id) }])",
       R"({"$call":["jsonencode",[{"n":{"$call":["tonumber","${tivrak_y.b.id}"]}}]]})"},
      {"tonumber(trimprefix(tivrak_y.b.id, \"cpc_\"))",
       R"({"$call":["tonumber",{"$call":["trimprefix","${tivrak_y.b.id}","cpc_"]}]})"},
  };
  for (const Row& r : rows) EXPECT_EQ(ValueOf(r.expr, vars + other), r.json) << r.expr;
}

// A variable given a value, as `-var` gives it, is that text wherever it is read; the others stay
// unknown.
TEST(HclTest, GivenVariablesAreTheirValues) {
  // Covers three readings: `v` is the given variable alone, `w` has it inside a longer text, and
  // `u` reads a variable that is declared but not given.
  const std::string text = "variable \"secret\" {}\nvariable \"other\" {}\n"
                           "resource \"tivrak_x\" \"a\" {\n  v = var.secret\n  w = \"k-${var.secret}\"\n"
                           "  u = var.other\n}\n";
  // The value holds "${" on purpose. It has to arrive as "$${", or the driver would read `t` as
  // something to evaluate rather than as part of the text.
  auto c = Convert(text, {.variable = [](const std::string& name) -> std::optional<std::string> {
                            if (name == "secret") return "s3cr${t}";
                            return std::nullopt;
                          }});
  ASSERT_TRUE(c.ok()) << c.error().Message();
  EXPECT_EQ(c->json(), R"({"$native_syntax":true,"resource":{"tivrak_x":{"a":{"v":"s3cr$${t}","w":"k-s3cr$${t}",)"
                       R"("u":{"$unknown":null}}}}})");
}

// `timeouts` is written with "=" and stays a plain object, while `rule` and `match` are blocks and
// become "$blocks" lists, even where there is just one of them.
TEST(HclTest, BlocksAndArgumentsKeepTheSyntaxTheyAreWrittenIn) {
  auto c = Convert(R"(resource "tivrak_x" "a" {
  timeouts = { create = "1h" }
  rule {
    port = 80
  }
  rule {
    match {
      path = "/"
    }
  }
  lifecycle {
    create_before_destroy = true
  }
}
)");
  ASSERT_TRUE(c.ok()) << c.error().Message();
  // `lifecycle` comes before `rule` here although it is written last: the converter reads it
  // before it adds the other nested blocks.
  EXPECT_EQ(c->json(), R"({"$native_syntax":true,"resource":{"tivrak_x":{"a":{"timeouts":{"create":"1h"},)"
                       R"("lifecycle":{"create_before_destroy":true},)"
                       R"("rule":{"$blocks":[{"port":80},{"match":{"$blocks":[{"path":"/"}]}}]}}}}})");
}

// The expected positions show which stage refuses a text. Parse reports line and column, as in
// main.tf:2:9, while the converter reports the line only, as in main.tf:2.
TEST(HclTest, WhatTheReaderDoesNotEvaluateIsRefusedWithItsPlace) {
  // Columns point at the token that could not be read: in `  v = 1 + 2` the "+" is in column 9. An
  // unterminated string is reported where its line ends, so `  v = "open` gives column 12, and a
  // block left open is reported at the end of the text, 3:1.
  struct Row {
    std::string text, error;
  } rows[] = {
      {"resource \"tivrak_x\" \"a\" {\n  v = 1 + 2\n}\n", "main.tf:2:9: only literals, lists, objects, references"},
      {"resource \"tivrak_x\" \"a\" {\n  v = var.a ? 1 : 2\n}\nvariable \"a\" {}\n", "main.tf:2:13: only literals"},
      {"resource \"tivrak_x\" \"a\" {\n  v = [for s in x : s]\n}\n", "main.tf:2:8: \"for\" expressions"},
      {"resource \"tivrak_x\" \"a\" {\n  v = tivrak_y.b[*].id\n}\n", "main.tf:2:18: splat expressions"},
      {"resource \"tivrak_x\" \"a\" {\n  v = file(\"x\")\n}\n", "main.tf:2: function \"file\" is not understood"},
      {"resource \"tivrak_x\" \"a\" {\n  v = tivrak_y.b.id\n}\n", "main.tf:2: reference to undeclared resource tivrak_y.b"},
      {"resource \"tivrak_x\" \"a\" {\n  v = var.nope\n}\n", "main.tf:2: reference to undeclared input variable \"nope\""},
      {"resource \"tivrak_x\" \"a\" {\n  v = each.key\n}\n", "main.tf:2: each. references are not understood"},
      {"resource \"tivrak_x\" \"a\" {\n  v = \"open\n}\n", "main.tf:2:12: unterminated string"},
      {"resource \"tivrak_x\" \"a\" {\n  v = 1\n", "main.tf:3:1: the block is not closed"},
      {"resource \"tivrak_x\" \"a\" {\n  v = 1\n  v = 2\n}\n", "main.tf:3:3: attribute \"v\" is set twice"},
      {"resource \"tivrak_x\" \"a\" {\n  v = \"%{ if true }x%{ endif }\"\n}\n", "main.tf:2:8: template directives"},
      {"resource \"tivrak_x\" \"a\" {\n  count = 2\n}\n", "main.tf:2: \"count\" is not understood"},
      {"resource \"tivrak_x\" \"a\" {\n  dynamic \"rule\" {}\n}\n", "main.tf:2: dynamic blocks are not understood"},
      {"resource \"tivrak_x\" \"a\" {}\nresource \"tivrak_x\" \"a\" {}\n", "main.tf:2: tivrak_x.a is declared twice"},
      {"module \"m\" {}\n", "main.tf:1: module blocks are not understood"},
      {"resource \"tivrak_x\" \"a\" {\n  v = <<EOT\nnever closed\n", "the heredoc is not closed"},
      {"resource \"tivrak_x\" \"a\" {\n  v = \"${tivrak_y.b.id + 1}\"\n}\n", "main.tf:2:24: expected \"}\" to close"},
      {"resource \"tivrak_x\" \"a\" { v = 1 w = 2 }\n", "main.tf:1:33: only literals, lists, objects"},
      {"resource \"tivrak_x\" \"a\" {\n  rule = []\n  rule {}\n}\n",
       "main.tf:3: \"rule\" is set as an argument and written as a block"},
  };
  for (const Row& r : rows) {
    auto c = Convert(r.text);
    // Stops the test at the first text that is accepted, since the next line needs an error to
    // read.
    ASSERT_FALSE(c.ok()) << r.text;
    // The rows hold only a part of the message, so a substring is looked for and the rest of the
    // wording may change freely.
    EXPECT_NE(c.error().Message().find(r.error), std::string::npos) << c.error().Message() << "\nwanted " << r.error;
  }
}

TEST(HclTest, ConfigurationReadsAsTheDriverReadsIt) {
  auto f1 = Parse(R"(terraform {}
provider "tivrak" {
  config_section = "dns"
}
provider "tivrak" {
  alias = "other"
}
variable "contract" {
  default = "ctr_1"
}
resource "tivrak_x" "a" {
  provider    = tivrak.other
  contract_id = var.contract
  depends_on  = [tivrak_y.b, data.tivrak_z.c]
  lifecycle {
    ignore_changes       = [name, rule]
    replace_triggered_by = [tivrak_y.b.id, tivrak_y.b]
  }
}
resource "tivrak_y" "b" {}
data "tivrak_z" "c" {
  id = tivrak_y.b.id
}
action "tivrak_w" "go" {
  config {
    target = tivrak_y.b.id
  }
}
)",
                  "resource.tf");
  ASSERT_TRUE(f1.ok()) << f1.error().Message();
  auto f2 = Parse("import {\n  to = tivrak_x.a\n  id = \"1:2\"\n}\n", "import.tf");
  ASSERT_TRUE(f2.ok()) << f2.error().Message();
  // Both files go into one call because the import's `to` names a resource of the other file.
  // Converted alone, import.tf would be refused for an undeclared resource.
  auto c = ToTerraformJson({*f1, *f2});
  ASSERT_TRUE(c.ok()) << c.error().Message();

  auto cfg = tfdriver::ParseConfig(c->json(), "tivrak");
  ASSERT_TRUE(cfg.ok()) << cfg.error().Message() << "\n" << c->json();
  ASSERT_EQ(cfg->providers.size(), 2u);
  // Providers keep the order they are written in, so the aliased one is second.
  EXPECT_EQ(cfg->providers[1].alias, "other");
  const tfdriver::ResourceBlock* a = cfg->Resource("tivrak_x.a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->provider_alias, "other");
  EXPECT_EQ(a->depends_on, (std::vector<std::string>{"tivrak_y.b", "data.tivrak_z.c"}));
  EXPECT_EQ(a->ignore_changes, (std::vector<std::string>{"name", "rule"}));
  EXPECT_EQ(a->replace_triggered_by, (std::vector<std::string>{"tivrak_y.b.id", "tivrak_y.b"}));
  // The type and the name make up the address and what follows is the path. A trigger that names a
  // whole object has an empty path.
  EXPECT_EQ(tfdriver::SplitTrigger(a->replace_triggered_by[0]).address, "tivrak_y.b");
  EXPECT_EQ(tfdriver::SplitTrigger(a->replace_triggered_by[0]).path, "id");
  EXPECT_EQ(tfdriver::SplitTrigger(a->replace_triggered_by[1]).address, "tivrak_y.b");
  EXPECT_EQ(tfdriver::SplitTrigger(a->replace_triggered_by[1]).path, "");
  EXPECT_EQ(tfdriver::SplitTrigger("tivrak_y.b.rule[0].port").path, "rule[0].port");
  // Of the arguments written, only contract_id stays in the body: provider, depends_on and
  // lifecycle have fields of their own. Its value is unknown although the variable has the default
  // "ctr_1", since defaults are not read.
  EXPECT_EQ(a->body.Dump(), R"({"contract_id":{"$unknown":null}})");
  ASSERT_NE(cfg->Resource("data.tivrak_z.c"), nullptr);
  ASSERT_NE(cfg->Action("action.tivrak_w.go"), nullptr);
  EXPECT_EQ(cfg->Action("action.tivrak_w.go")->config.Dump(), R"({"target":"${tivrak_y.b.id}"})");
  ASSERT_EQ(cfg->imports.size(), 1u);
  EXPECT_EQ(cfg->imports[0].to, "tivrak_x.a");
  EXPECT_EQ(cfg->imports[0].id, "1:2");

  std::vector<std::string> declared;
  // Declarations come in file order and then in written order, each at the line its block opens
  // on. The terraform and variable blocks declare nothing here.
  for (const Declared& d : c->declared()) declared.push_back(d.address + "@" + d.source.ToString());
  EXPECT_EQ(declared,
            (std::vector<std::string>{"provider.tivrak@resource.tf:2", "provider.tivrak.other@resource.tf:5",
                                      "tivrak_x.a@resource.tf:11", "tivrak_y.b@resource.tf:20",
                                      "data.tivrak_z.c@resource.tf:21", "action.tivrak_w.go@resource.tf:24",
                                      "import.tivrak_x.a@import.tf:1"}));

  std::vector<std::string> refs;
  for (const Reference& r : c->references()) refs.push_back(r.address + "|" + r.path + "@" + r.source.ToString());
  // depends_on, replace_triggered_by and import's "to" name objects; only values read attributes.
  EXPECT_EQ(refs, (std::vector<std::string>{"tivrak_y.b|id@resource.tf:22", "tivrak_y.b|id@resource.tf:26"}));

  // Planned without data sources, nothing is read: the data block goes, and what refers to it
  // is unknown.
  auto plan = ToTerraformJson({*f1}, {.without_data_sources = true});
  // Only the first file is converted this time, so the import takes no part.
  ASSERT_TRUE(plan.ok()) << plan.error().Message();
  auto pcfg = tfdriver::ParseConfig(plan->json(), "tivrak");
  ASSERT_TRUE(pcfg.ok()) << pcfg.error().Message();
  EXPECT_EQ(pcfg->Resource("data.tivrak_z.c"), nullptr);
  // depends_on has to lose the data source too, or it would name an object that the JSON no longer
  // holds.
  EXPECT_EQ(pcfg->Resource("tivrak_x.a")->depends_on, (std::vector<std::string>{"tivrak_y.b"}));
}

TEST(HclTest, ProblemsAreLocatedAtTheLineThatWritesThem) {
  auto c = Convert(R"(resource "tivrak_x" "a" {
  name = "n"
  tags = {
    team = "edge"
  }
  items = [
    { id = 1 },
    { id = 2 },
  ]
  rule {
    port = 80
  }
  rule {
    port = 81
    match {
      path = "/"
    }
  }
}
)");
  ASSERT_TRUE(c.ok()) << c.error().Message();
  // `path` is spelled the way a problem may be reported, with indexes, map keys or neither, and
  // `line` is where the nearest written thing stands.
  struct Row {
    std::string address, path;
    int line;
  } rows[] = {
      {"tivrak_x.a", "name", 2},
      {"tivrak_x.a", "tags.team", 4},
      {"tivrak_x.a", "tags[\"team\"]", 4},
      {"tivrak_x.a", "items[1].id", 8},
      {"tivrak_x.a", "rule[1].port", 14},
      {"tivrak_x.a", "rule[1].match[0].path", 16},
      // A set block's elements are reported without their index: the first one written.
      {"tivrak_x.a", "rule.port", 11},
      // Not written (a missing argument): the enclosing block, or the object.
      {"tivrak_x.a", "rule[1].match[0].host", 15},
      {"tivrak_x.a", "contract_id", 1},
      {"tivrak_x.a", "", 1},
  };
  for (const Row& r : rows) EXPECT_EQ(c->Locate(r.address, r.path).ToString(), "main.tf:" + std::to_string(r.line)) << r.path;
  // An address that nothing declares still gets an answer: the first line of the first file.
  EXPECT_EQ(c->Locate("tivrak_q.none", "x").line, 1);
}

}  // namespace
}  // namespace tivrak::testing::hcl
