#include "provider/core/templates/template.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/json.h"
#include "provider/core/templates/funcs.h"

namespace tivrak::provider::templates {
namespace {

struct Item {
  std::string value;
  json::List<std::string> tags;
  std::optional<int64_t> count;
  TIVRAK_JSON_RECORD(Item);
};
TIVRAK_JSON_DESCRIBE(Item, .Field("value", &Item::value).Field("tags", &Item::tags)
                               .Field("count", &Item::count, json::kOmitEmpty))

struct Doc {
  std::string list_id;
  int64_t items_count = 0;
  bool read_only = false;
  json::List<Item> items;
  json::List<Item> none;
  std::optional<std::vector<Item>> absent_list;
  std::optional<Item> extra;
  std::optional<Item> missing;
  std::map<std::string, std::string> labels;
  TIVRAK_JSON_RECORD(Doc);
};
TIVRAK_JSON_DESCRIBE(Doc, .Field("listId", &Doc::list_id)
                              .Field("itemsCount", &Doc::items_count)
                              .Field("readOnly", &Doc::read_only)
                              .Field("items", &Doc::items)
                              .Field("none", &Doc::none)
                              .Field("absentList", &Doc::absent_list, json::kOmitEmpty)
                              .Field("extra", &Doc::extra, json::kOmitEmpty)
                              .Field("missing", &Doc::missing, json::kOmitEmpty)
                              .Field("labels", &Doc::labels))

Doc Fixture() {
  Doc d;
  d.list_id = "L1";
  d.items_count = 2;
  d.read_only = true;
  d.items = {Item{"a", {"t1", "t2"}, std::nullopt}, Item{"b", {}, 0}};
  d.extra = Item{"x", {}, 0};
  d.labels = {{"k", "v"}, {"a", "b"}};
  return d;
}

struct Case {
  std::string name, text, want;
  bool fails = false;  // `want` is then a part of the error
};

class TemplateCases : public ::testing::TestWithParam<Case> {};

TEST_P(TemplateCases, Render) {
  const Case& c = GetParam();
  const Doc doc = Fixture();
  auto t = Template::Parse(c.name, c.text, CommonFuncs());
  ASSERT_TRUE(t.ok()) << t.error().Message();
  auto out = t->Execute(Value::Of(doc));
  if (c.fails) {
    ASSERT_FALSE(out.ok()) << *out;
    EXPECT_NE(out.error().Message().find(c.want), std::string::npos) << out.error().Message();
  } else {
    ASSERT_TRUE(out.ok()) << out.error().Message();
    EXPECT_EQ(*out, c.want);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Language, TemplateCases,
    ::testing::Values(
        Case{"text", "plain {text}", "plain {text}"},
        Case{"fields by key in any case", "{{.ListID}}|{{.ItemsCount}}|{{.ReadOnly}}|{{.listid}}", "L1|2|true|L1"},
        Case{"dot", "{{.}}", "{L1 2 true [{a [t1 t2] <nil>} {b [] 0}] [] <nil> {x [] 0} <nil> map[a:b k:v]}"},
        Case{"range with index", "{{range $i, $e := .Items}}{{if $i}},{{end}}{{$i}}={{.Value}}/{{$e.Value}}{{end}}",
             "0=a/a,1=b/b"},
        Case{"range else on empty", "{{range .None}}x{{else}}empty{{end}}", "empty"},
        Case{"range over a map in key order", "{{range $k, $v := .Labels}}{{$k}}={{$v}};{{end}}", "a=b;k=v;"},
        Case{"range over an absent optional fails", "{{range .AbsentList}}x{{end}}", "range can't iterate over <nil>", true},
        Case{"range over text fails", "{{range .ListID}}x{{end}}", "range can't iterate over L1", true},
        Case{"with a present optional", "{{with .Extra}}{{.Value}}{{else}}no{{end}}", "x"},
        Case{"with an absent optional takes else with the old dot", "{{with .Missing}}{{.Value}}{{else}}{{.ListID}}{{end}}", "L1"},
        Case{"field through an absent optional fails", "{{.Missing.Value}}", "nil pointer evaluating .Missing.Value", true},
        Case{"unknown field fails", "{{.Nope}}", "can't evaluate field Nope", true},
        Case{"printing", "{{.Items}} {{.Extra}} {{.Missing}} {{.Labels}} {{.Labels.zz}} {{(index .Items 0).Tags}}",
             "[{a [t1 t2] <nil>} {b [] 0}] {x [] 0} <nil> map[a:b k:v] <no value> [t1 t2]"},
        Case{"a present optional is true whatever it holds", "{{range .Items}}[{{if .Count}}set{{end}}]{{end}}", "[][set]"},
        Case{"variables, scope, $ and assignment",
             "{{$c := .ListID}}{{range .Items}}{{$c := .Value}}{{$c}}{{$.ListID}} {{end}}{{$c}}{{$c = \"z\"}}{{$c}}",
             "aL1 bL1 L1z"},
        Case{"or and and stop at the deciding argument", "{{or .ListID .Missing.Value}}|{{and .None .Missing.Value}}|{{or 0 \"\"}}",
             "L1|[]|"},
        Case{"eq against several, ne, not", "{{if eq .ListID \"x\" \"L1\"}}y{{end}}{{if ne .ItemsCount 3}}n{{end}}{{not .ReadOnly}}",
             "ynfalse"},
        Case{"eq of different kinds fails", "{{eq .ListID 1}}", "incompatible types for comparison", true},
        Case{"len and index", "{{len .Items}} {{len .ListID}} {{index .Labels \"k\"}} {{(index .Items 1).Value}}", "2 2 v b"},
        Case{"index out of range fails", "{{index .Items 5}}", "index out of range: 5", true},
        Case{"if, else if, else", "{{if .None}}1{{else if .Missing}}2{{else if .Extra}}3{{else}}4{{end}}", "3"},
        Case{"pipes and parentheses", "{{.ListID | quote}} {{quote (replace \"1\" \"2\" .ListID)}} {{.ItemsCount | dash}}",
             "\"L1\" \"L2\" 2"},
        Case{"trim markers and comments", "a \n {{- /* note */ -}} \n b {{- .ListID }} c", "abL1 c"},
        Case{"raw strings and numbers", "{{`a\\b`}} {{-3}} {{1.5}} {{true}}", "a\\b -3 1.5 true"},
        Case{"dash", "{{dash 0}} {{dash .ItemsCount}} {{dash -4}}", "- 2 -4"},
        Case{"splitprefix", "{{$spx := splitprefix \"_\" \"ab_123_x\"}}{{$spx._0}} {{$spx._2}} {{$spx._3}}",
             "ab x <no value>"},
        Case{"substring", "{{substring 0 100 .ListID}} {{substring -1 1 \"abc\"}} {{substring 1 -1 \"abc\"}} {{substring 1 2 \"abc\"}}",
             "L1 a bc b"},
        Case{"substring out of range fails", "{{substring 3 2 \"abcd\"}}", "error calling substring", true},
        Case{"join", "{{join (index .Items 0).Tags \", \"}}", "t1, t2"},
        Case{"quote leaves quotes alone", "{{quote \"a\\\"b\"}}", "\"a\"b\""},
        Case{"marshal of a record keeps field order and omits", "{{marshal (index .Items 0)}} {{marshal .Extra}}",
             R"({"value":"a","tags":["t1","t2"]} {"value":"x","tags":null,"count":0})"},
        Case{"marshal escapes like the encoder", "{{marshal \"<&>\"}} {{marshal .Labels}}",
             R"("\u003c\u0026\u003e" {"a":"b","k":"v"})"},
        Case{"a function's wrong argument fails", "{{quote .ItemsCount}}", "expected string; got int", true},
        Case{"argument to a non-function fails", "{{.ListID .ItemsCount}}", "can't give argument to non-function .ListID",
             true}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& c : n) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return n;
    });

TEST(TemplateParse, RefusesWhatItCannotRun) {
  struct Bad {
    std::string text, want;
  };
  for (const Bad& b : std::vector<Bad>{
           {"{{nope .X}}", "function \"nope\" not defined"},
           {"{{$x}}", "undefined variable \"$x\""},
           {"{{$x = 1}}", "undefined variable: $x"},
           {"{{range .X}}{{$i := 1}}{{end}}{{$i}}", "undefined variable \"$i\""},
           {"{{.X", "unclosed action"},
           {"{{if .X}}a", "unexpected EOF in if"},
           {"a{{end}}", "unexpected {{end}}"},
           {"{{define \"x\"}}{{end}}", "define is not supported"},
           {"{{\"abc}}", "unterminated quoted string"},
           {"{{( .X}}", "unclosed left paren"},
           {"{{/* open", "unclosed comment"},
           {"{{.X ; .Y}}", "unexpected \";\" in command"},
       }) {
    auto t = Template::Parse("t", b.text, CommonFuncs());
    ASSERT_FALSE(t.ok()) << b.text;
    EXPECT_NE(t.error().Message().find(b.want), std::string::npos) << b.text << ": " << t.error().Message();
  }
}

TEST(TemplateExecute, EscapesOnlyPrintedValuesThatAreNotMarkup) {
  Funcs funcs = CommonFuncs();
  funcs["cells"] = [](std::span<const Value>) -> Result<Value> { return Value::Markup("p|q"); };
  auto t = Template::Parse("t", "lit|{{.A}}|{{cells}}|{{quote .A}}", funcs);
  ASSERT_TRUE(t.ok()) << t.error().Message();
  const Value data = Value::Record({{"A", Value::String("x|y")}});
  ExecOptions escape{.escape = [](std::string_view s, std::string& out) {
    for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
  }};
  auto out = t->Execute(data, escape);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, "lit|x\\|y|p|q|\"x\\|y\"");
}

TEST(TemplateExecute, FunctionErrorsEndTheRunAndNameTheFunction) {
  Funcs funcs;
  funcs["boom"] = [](std::span<const Value>) -> Result<Value> { return Error::New("went wrong"); };
  auto t = Template::Parse("t", "before {{boom}}", funcs);
  ASSERT_TRUE(t.ok());
  auto out = t->Execute(Value());
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().Message(), "template: t: executing: error calling boom: went wrong");
}

TEST(ValueViews, ReadRecordsInPlaceAndBuiltValuesMarshalLikeTheEncoder) {
  Doc doc = Fixture();
  const Value v = Value::Of(doc);
  doc.list_id = "changed";
  EXPECT_EQ(v.Field("ListID")->AsString(), "changed") << "a view reads the record in place";
  EXPECT_EQ(v.Field("items")->Len(), 2u);
  EXPECT_FALSE(v.Field("Missing")->IsTrue());
  EXPECT_EQ(*v.Marshal(), *json::Marshal(doc));

  const Value built = Value::Record({{"b", Value::Int(1)}, {"a", Value::List({Value::Float(0.5), Value()})}});
  EXPECT_EQ(*built.Marshal(), R"({"b":1,"a":[0.5,null]})");
  EXPECT_EQ(built.Print(), "{1 [0.5 <nil>]}");
}

}  // namespace
}  // namespace tivrak::provider::templates
