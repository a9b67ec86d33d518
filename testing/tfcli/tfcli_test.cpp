// The runner's reading of Terraform's output, and its commands against a stand-in executable that
// prints what a test gives it; the runs of the real CLI are the products' Terraform flows.
#include "testing/tfcli/tfcli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tivrak::tfcli {
namespace {

using ::testing::HasSubstr;
using tfdriver::Action;
using tfdriver::RunResult;

// Exercises the runner on three levels: its parsers on literal Terraform output, whole commands
// against a shell script that takes the executable's place, and the lookup of the executable
// itself. The script and the tests meet in a temporary folder: a test puts `out.<cmd>`,
// `err.<cmd>` or `gen.<cmd>` there before a command runs and reads `args` and `env.<cmd>` back
// afterwards. Exit statuses travel separately, in the environment handed to the runner. A file
// that was never written reads as empty text, so a check that expects something in it fails on the
// content.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TfcliReadTest, MessagesGiveDiagnosticsAndChanges) {
  // One message a line, as -json prints them. The line that is not JSON stands before the last
  // message, so reading has to pass over it and add no problem for it.
  const std::string stream = R"({"@level":"info","type":"version","terraform":"1.11.4"}
{"@level":"warn","type":"diagnostic","diagnostic":{"severity":"warning","summary":"Provider development overrides are in effect","detail":"..."}}
{"@level":"warn","type":"diagnostic","diagnostic":{"severity":"warning","summary":"Group not found","detail":"removed from state","address":"tivrak_g.a"}}
{"@level":"error","type":"diagnostic","diagnostic":{"severity":"error","summary":"Unsupported argument","detail":"An argument named \"nme\" is not expected here."}}
{"@level":"info","type":"planned_change","change":{"resource":{"addr":"tivrak_g.a"},"action":"create"}}
{"@level":"info","type":"planned_change","change":{"resource":{"addr":"tivrak_g.b"},"action":"import","importing":{"id":"7"}}}
{"@level":"info","type":"planned_change","change":{"resource":{"addr":"tivrak_g.c"},"action":"replace","reason":"cannot_update"}}
{"@level":"info","type":"resource_drift","change":{"resource":{"addr":"tivrak_g.d"},"action":"delete"}}
not a message
{"@level":"info","type":"change_summary","changes":{"add":2,"change":0,"remove":1,"operation":"plan"}})";
  RunResult r;
  Runner::ReadMessages(stream, false, r);
  // Three diagnostics go in and two come out, because the notice about development overrides is
  // dropped.
  ASSERT_EQ(r.problems().size(), 2u) << r.Report();
  EXPECT_EQ(r.Warnings()[0].summary, "Group not found");
  EXPECT_EQ(r.Warnings()[0].address, "tivrak_g.a");
  EXPECT_TRUE(r.HasError("\"nme\" is not expected here"));
  ASSERT_EQ(r.changes().size(), 3u);
  EXPECT_EQ(r.FindChange("tivrak_g.a")->action, Action::kCreate);
  // The stream's `import` action becomes a no-op with `importing` set, which lets a plan that only
  // imports still count as empty.
  EXPECT_EQ(r.FindChange("tivrak_g.b")->action, Action::kNoOp);
  EXPECT_TRUE(r.FindChange("tivrak_g.b")->importing);
  // `replace` in the stream does not tell which half comes first. It reads as delete-then-create
  // here, and only `show -json` can turn it into the other order.
  EXPECT_EQ(r.FindChange("tivrak_g.c")->action, Action::kDeleteThenCreate);
  EXPECT_EQ(r.FindChange("tivrak_g.d"), nullptr) << "drift is not a planned change";

  RunResult drift;
  // The same stream read as a refresh-only plan: the three planned changes are ignored and the one
  // drift message is what counts.
  Runner::ReadMessages(stream, true, drift);
  ASSERT_EQ(drift.changes().size(), 1u);
  EXPECT_EQ(drift.changes()[0].address, "tivrak_g.d");
  EXPECT_EQ(drift.changes()[0].action, Action::kDelete);
}

TEST(TfcliReadTest, ShownPlanGivesOrderValuesUnknownsAndReplacePaths) {
  // Object a gathers the hard cases: a number of twenty digits, an unknown at the top level and
  // another inside a list, and replace paths made of names and of an index.
  const std::string shown = R"({"format_version":"1.2","resource_changes":[
    {"address":"tivrak_g.a","change":{"actions":["create","delete"],
      "before":{"id":"1","name":"old","size":12345678901234567890},
      "after":{"id":null,"name":"new","rules":[{"port":80},{"port":null}]},
      "after_unknown":{"id":true,"rules":[{},{"port":true}]},
      "replace_paths":[["name"],["rules",1,"port"]]}},
    {"address":"tivrak_g.b","change":{"actions":["no-op"],"before":{},"after":{},"importing":{"id":"7"}}},
    {"address":"tivrak_g.c","change":{"actions":["forget"],"before":{},"after":null}}],
   "resource_drift":[{"address":"tivrak_g.d","change":{"actions":["delete"],"before":{"id":"4"},"after":null}}]})";
  RunResult r;
  ASSERT_TRUE(Runner::ReadPlan(shown, false, r).ok());
  ASSERT_EQ(r.changes().size(), 2u) << "an action the driver has no name for is left out";
  const tfdriver::Change* a = r.FindChange("tivrak_g.a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->action, Action::kCreateThenDelete);
  // This number is above the signed 64-bit limit and has more digits than a double can hold, so
  // the text matches only if the digits are kept as they were written.
  EXPECT_EQ(a->before.GetAttr("size").DebugString(), "12345678901234567890");
  EXPECT_EQ(a->after.GetAttr("name").AsString(), "new");
  // `after` shows null both for a real null and for a value not known yet. `after_unknown` tells
  // them apart: id is null there and marked true, so it has to read as unknown.
  EXPECT_FALSE(a->after.GetAttr("id").IsKnown());
  // The `{}` at index 0 of `after_unknown` marks nothing, so port 80 stays known, while index 1
  // marks its port.
  EXPECT_TRUE(a->after.GetAttr("rules").Index(0).GetAttr("port").IsKnown());
  EXPECT_FALSE(a->after.GetAttr("rules").Index(1).GetAttr("port").IsKnown());
  ASSERT_EQ(a->requires_replace.size(), 2u);
  EXPECT_EQ(a->requires_replace[1].ToString(), "rules[1].port");
  EXPECT_TRUE(r.FindChange("tivrak_g.b")->importing);

  RunResult drift;
  ASSERT_TRUE(Runner::ReadPlan(shown, true, drift).ok());
  ASSERT_EQ(drift.changes().size(), 1u);
  EXPECT_EQ(drift.changes()[0].action, Action::kDelete);

  // Text cut off inside the array has to give an error status. Read as no changes, it would pass
  // for a plan that found nothing to do.
  EXPECT_FALSE(Runner::ReadPlan("{\"resource_changes\":[", false, r).ok());
}

TEST(TfcliReadTest, LegacyWarningsAreWholeLogEntries) {
  // The first entry covers three lines, and only its first line has a timestamp; the second
  // timestamp starts another entry. Both are at WARN, so the level alone cannot pick the right
  // one.
  const std::string log =
      "2025-01-01T00:00:00.000Z [WARN]  Provider \"registry.terraform.io/tivrak/tivrak\" produced an "
      "unexpected new "
      "value for tivrak_g.a, but we are tolerating it because it is using the legacy plugin SDK.\n"
      "    The following problems may be the cause of any confusing errors from downstream operations:\n"
      "      - .name: was cty.StringVal(\"a\"), but now cty.StringVal(\"b\")\n"
      "2025-01-01T00:00:00.001Z [WARN]  some other warning\n";
  auto w = Runner::LegacyWarnings(log);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_THAT(w[0], HasSubstr("tivrak_g.a, but we are tolerating it"));
  EXPECT_THAT(w[0], HasSubstr(R"(- .name: was cty.StringVal("a"), but now cty.StringVal("b"))"));
  EXPECT_THAT(w[0], ::testing::Not(HasSubstr("some other warning")));
}

// A stand-in for terraform: records its arguments and environment, prints the stream the test
// put in $FAKE_OUT for that command and exits with the status in $FAKE_STATUS_<command>.
class TfcliRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal. A folder for each test keeps recorded arguments and planted output
    // apart.
    char dir[] = "/tmp/tfcli-test-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
    script_ = dir_ + "/terraform";
    // The runner puts `-chdir=<work>` first, so the command's name is $2. `args` is appended to
    // and lists the calls in order, while `env.<cmd>` keeps only the latest run of that command.
    // The last line expands twice: for plan it first becomes `exit ${FAKE_STATUS_plan:-0}`, and
    // eval then looks that variable up, with 0 when it is unset. The stream is a temporary, so the
    // file is complete and closed before chmod.
    std::ofstream(script_)
        << "#!/bin/sh\n"
           "cmd=$2\n"
           "echo \"$@\" >> \"$FAKE_DIR/args\"\n"
           "env > \"$FAKE_DIR/env.$cmd\"\n"
           "[ -f \"$FAKE_DIR/out.$cmd\" ] && cat \"$FAKE_DIR/out.$cmd\"\n"
           "[ -f \"$FAKE_DIR/err.$cmd\" ] && cat \"$FAKE_DIR/err.$cmd\" >&2\n"
           // A configuration it generates, into its working folder.
           "[ -f \"$FAKE_DIR/gen.$cmd\" ] && cp \"$FAKE_DIR/gen.$cmd\" \"${1#-chdir=}/generated.tf\"\n"
           "eval exit \\${FAKE_STATUS_$cmd:-0}\n";
    ::chmod(script_.c_str(), 0755);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // FAKE_DIR is the script's only way to find its folder, so a runner in these tests has to be
  // built from these options.
  Options Opts(std::map<std::string, std::string> env = {}) {
    env["FAKE_DIR"] = dir_;
    return {.terraform = script_, .plugin = dir_ + "/terraform-provider-tivrak", .env = env};
  }
  // Replaces a file of the same name. The temporary stream closes at the end of the statement, so
  // the text is on disk before the next command starts.
  void Put(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }

  std::string dir_, script_;
};

TEST_F(TfcliRunnerTest, FailuresAndUnreadChangesAreNeverOk) {
  // `ok` and `empty` are what the result must say, and `text` is looked for among its errors only
  // when it is not blank. `show` is a plan without changes unless a case needs the read-back to
  // name some.
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::string plan_out;
    bool ok, empty;
    std::string text;
    std::string show = R"({"format_version":"1.2","resource_changes":[]})";
  };
  // With -detailed-exitcode Terraform exits with 0 for no change, 1 for a failure and 2 for
  // changes. The fourth case exits with 2 while both the stream and `show` name nothing: the
  // result must fail there, or a test would take an unread change for an empty plan.
  const std::vector<Case> cases = {
      {"no change", {}, "", true, true, ""},
      {"failure without a diagnostic",
       {{"FAKE_STATUS_plan", "1"}},
       "",
       false,
       false,
       "terraform plan exited with status 1"},
      {"a diagnostic's error",
       {{"FAKE_STATUS_plan", "1"}},
       R"({"type":"diagnostic","diagnostic":{"severity":"error","summary":"Invalid provider configuration"}})",
       false,
       false,
       "Invalid provider configuration"},
      {"changes that the output does not name",
       {{"FAKE_STATUS_plan", "2"}},
       "",
       false,
       false,
       "reported changes (exit status 2) that its output does not name"},
      // Terraform counts an import that changes nothing as a change.
      {"an import alone",
       {{"FAKE_STATUS_plan", "2"}},
       R"({"type":"planned_change","change":{"resource":{"addr":"tivrak_g.a"},"action":"import","importing":{"id":"7"}}})",
       true,
       true,
       "",
       R"({"format_version":"1.2","resource_changes":[)"
       R"({"address":"tivrak_g.a","change":{"actions":["no-op"],"before":{},"after":{},"importing":{"id":"7"}}}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("out.show", c.show);
    Put("out.plan", c.plan_out);
    // Stderr has text in the passing cases too, so output there must not make a result fail by
    // itself.
    Put("err.plan", "something went wrong\n");
    Runner tf(Opts(c.env));
    auto r = tf.Plan("resource \"tivrak_g\" \"a\" {}\n");
    EXPECT_EQ(r.ok(), c.ok) << r.Report();
    EXPECT_EQ(r.Empty(), c.empty) << r.Report();
    if (!c.text.empty()) {
      EXPECT_TRUE(r.HasError(c.text)) << r.Report();
    }
    // Only a result that is not ok carries the tail of stderr, so the text is looked for in the
    // failing cases alone.
    if (!c.ok) {
      EXPECT_THAT(r.Report(), HasSubstr("something went wrong"));
    }
  }
}

// Three settings are planted in the caller's environment, and the checks at the end show that none
// of them reaches the script, whereas TIVRAK_HOST, given through the options, does.
TEST_F(TfcliRunnerTest, ApplyRunsTheSavedPlanInAFolderOfItsOwn) {
  ::setenv("TF_LOG", "TRACE", 1);
  ::setenv("TF_CLI_ARGS_plan", "-lock=false", 1);
  ::setenv("TIVRAK_RETRY_MAX", "7", 1);
  Put("out.plan",
      R"({"type":"planned_change","change":{"resource":{"addr":"tivrak_g.a"},"action":"create"}})");
  // Declared outside the block so that the path can still be checked once the runner's destructor
  // has run.
  std::string folder;
  {
    Runner tf(Opts({{"TIVRAK_HOST", "127.0.0.1:1"}}));
    folder = tf.dir();
    auto r = tf.Apply("resource \"tivrak_g\" \"a\" { name = \"one\" }\n");
    ASSERT_TRUE(r.ok()) << r.Report();
    ASSERT_NE(r.FindChange("tivrak_g.a"), nullptr);
    EXPECT_EQ(r.FindChange("tivrak_g.a")->action, Action::kCreate);
    EXPECT_EQ(Slurp(folder + "/work/main.tf"), "resource \"tivrak_g\" \"a\" { name = \"one\" }\n");
    EXPECT_THAT(Slurp(folder + "/work/versions.tf"), HasSubstr("source = \"tivrak/tivrak\""));
    // A dev_overrides entry maps the source address to a folder, not to a file, and Terraform
    // looks in that folder for an executable named after the provider. The name of the link below
    // therefore matters.
    EXPECT_THAT(Slurp(folder + "/cli.tfrc"), HasSubstr("\"tivrak/tivrak\" = \"" + folder + "/plugins\""));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/plugins/terraform-provider-tivrak"));
  }
  ::unsetenv("TF_LOG");
  ::unsetenv("TF_CLI_ARGS_plan");
  ::unsetenv("TIVRAK_RETRY_MAX");
  EXPECT_FALSE(std::filesystem::exists(folder)) << "the working folder goes with the runner";

  const std::string args = Slurp(dir_ + "/args");
  EXPECT_THAT(args, HasSubstr("plan -input=false -no-color -json -out=tfplan"));
  // Naming the saved plan makes Terraform carry out exactly what was planned, without asking for
  // approval.
  EXPECT_THAT(args, HasSubstr("apply -input=false -no-color -json tfplan"));
  // The stream already gives the action of a plain create, so this apply does not run `show`. The
  // replacement in the next test does need it.
  EXPECT_THAT(args, ::testing::Not(HasSubstr("show")));
  const std::string env = Slurp(dir_ + "/env.plan");
  // env prints one variable a line, so the newline at the end pins the whole value and not just
  // its beginning.
  EXPECT_THAT(env, HasSubstr("HOME=" + folder + "/home\n"));
  EXPECT_THAT(env, HasSubstr("TF_CLI_CONFIG_FILE=" + folder + "/cli.tfrc\n"));
  EXPECT_THAT(env, HasSubstr("CHECKPOINT_DISABLE=1\n"));
  EXPECT_THAT(env, HasSubstr("TF_IN_AUTOMATION=1\n"));
  EXPECT_THAT(env, HasSubstr("TIVRAK_HOST=127.0.0.1:1\n"));
  EXPECT_THAT(env, ::testing::Not(HasSubstr("TF_LOG=")));
  EXPECT_THAT(env, ::testing::Not(HasSubstr("TF_CLI_ARGS_plan")));
  EXPECT_THAT(env, ::testing::Not(HasSubstr("TIVRAK_RETRY_MAX")));
}

TEST_F(TfcliRunnerTest, PlanWithChangesAndApplyOfAReplacementReadThePlanBack) {
  // The stream says only `replace`; that the new object is created first stands in `out.show`
  // alone. Finding kCreateThenDelete below therefore proves that the saved plan was read back.
  Put("out.plan",
      R"({"type":"planned_change","change":{"resource":{"addr":"tivrak_g.a"},"action":"replace"}})");
  Put("out.show", R"({"resource_changes":[{"address":"tivrak_g.a","change":{"actions":["create","delete"],
      "before":{"name":"old"},"after":{"name":"new"}}}]})");
  Runner tf(Opts({{"FAKE_STATUS_plan", "2"}}));
  auto plan = tf.Plan("");
  ASSERT_TRUE(plan.ok()) << plan.Report();
  EXPECT_FALSE(plan.Empty());
  ASSERT_NE(plan.FindChange("tivrak_g.a"), nullptr);
  EXPECT_EQ(plan.FindChange("tivrak_g.a")->action, Action::kCreateThenDelete);
  // The old and new values are in `out.show` only, so this line of the report needs the read-back
  // as well.
  EXPECT_THAT(plan.Report(), HasSubstr(R"(name: "old" -> "new")"));

  // The status stays 0 for this runner, so it is the replacement in the stream, not an exit status
  // of 2, that leads Apply to read the plan back.
  Runner again(Opts());
  auto applied = again.Apply("");
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(applied.FindChange("tivrak_g.a")->action, Action::kCreateThenDelete);
  EXPECT_THAT(Slurp(dir_ + "/args"), HasSubstr("show -no-color -json tfplan"));
}

// A plan that generates configuration hands over the file Terraform wrote and leaves none in the
// working folder, where the next step would read it as configuration; a stale one goes before.
TEST_F(TfcliRunnerTest, APlanGeneratingConfigurationGivesItsFileAndLeavesNoneBehind) {
  Put("gen.plan", "resource \"tivrak_g\" \"a\" {\n  name = \"one\"\n}\n");
  // The stream spells this action `noop` and `show -json` spells it `no-op`; both spellings are
  // fed in here.
  Put("out.plan", R"({"type":"planned_change","change":{"resource":{"addr":"tivrak_g.a"},"action":"noop",
      "importing":{"id":"7"}}})");
  Put("out.show", R"({"resource_changes":[{"address":"tivrak_g.a","change":{"actions":["no-op"],
      "before":{"name":"one"},"after":{"name":"one"},"importing":{"id":"7"}}}]})");
  Runner tf(Opts({{"FAKE_STATUS_plan", "2"}}));
  auto generated = tf.PlanGeneratingConfig(ImportBlock("tivrak_g.a", "7"));
  ASSERT_TRUE(generated.result.ok()) << generated.result.Report();
  EXPECT_EQ(generated.file, "resource \"tivrak_g\" \"a\" {\n  name = \"one\"\n}\n");
  ASSERT_NE(generated.result.FindChange("tivrak_g.a"), nullptr) << generated.result.Report();
  EXPECT_THAT(Slurp(dir_ + "/args"), HasSubstr("-generate-config-out=generated.tf"));
  EXPECT_FALSE(std::filesystem::exists(tf.work() + "/generated.tf"));

  // Without gen.plan the script writes no configuration, so the stale file is the only one there
  // could be. The empty result shows that it was removed before the command and not handed over as
  // generated.
  std::filesystem::remove(dir_ + "/gen.plan");
  std::ofstream(tf.work() + "/generated.tf") << "stale";
  EXPECT_EQ(tf.PlanGeneratingConfig(ImportBlock("tivrak_g.a", "7")).file, "");
}

// The legacy import command (no -json: a failure says what Terraform wrote on stderr), and the
// commands a step does not cover, in the same folder and environment.
TEST_F(TfcliRunnerTest, ImportAndOtherCommandsRunInTheWorkingFolder) {
  Put("err.import", "Error: Cannot import non-existent remote object\n");
  Put("out.validate", R"({"valid":true})");
  Runner tf(Opts({{"FAKE_STATUS_import", "1"}}));
  auto r = tf.Import("resource \"tivrak_g\" \"a\" {}\n", "tivrak_g.a", "7");
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.HasError("terraform import exited with status 1")) << r.Report();
  EXPECT_TRUE(r.HasError("Cannot import non-existent remote object")) << r.Report();
  EXPECT_EQ(Slurp(tf.work() + "/main.tf"), "resource \"tivrak_g\" \"a\" {}\n");
  // The first argument only labels the command and its files. What terraform receives is the list,
  // which is why `validate` stands in both.
  Runner::Command v = tf.Run("validate", {"validate", "-json"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, R"({"valid":true})");
  const std::string args = Slurp(dir_ + "/args");
  // -chdir is a global option of Terraform and has to come before the subcommand.
  EXPECT_THAT(args, HasSubstr("-chdir=" + tf.work() + " import -input=false -no-color tivrak_g.a 7"));
  EXPECT_THAT(args, HasSubstr("-chdir=" + tf.work() + " validate -json"));
  EXPECT_THAT(Slurp(dir_ + "/env.validate"), HasSubstr("HOME=" + tf.dir() + "/home\n"));
}

TEST_F(TfcliRunnerTest, StateIsReadFromTheStateFile) {
  Runner tf(Opts());
  // Written after the runner was built and without running a command, so the readers below have to
  // go to the file when they are called.
  std::ofstream(tf.dir() + "/work/terraform.tfstate") << R"({"version":4,"resources":[
    {"mode":"managed","type":"tivrak_g","name":"a","instances":[{"schema_version":0,
      "attributes":{"id":"7","size":12345678901234567890,"rule":[{"port":80}],"tags":["x"]}}]},
    {"mode":"data","type":"tivrak_g","name":"b","instances":[{"attributes":{"id":"8"}}]},
    {"mode":"managed","type":"tivrak_g","name":"c","instances":[{"index_key":"k","attributes":{"id":"9"}}]}]})";
  EXPECT_EQ(tf.StateString("tivrak_g.a", "id"), "7");
  EXPECT_EQ(tf.StateAttr("tivrak_g.a", "size")->DebugString(), "12345678901234567890");
  EXPECT_EQ(tf.StateAttr("tivrak_g.a", "rule[0].port")->DebugString(), "80");
  // The typed readers give "" or 0 when the value is of another kind, while StateAttr hands over
  // the value itself.
  EXPECT_EQ(tf.StateString("tivrak_g.a", "rule[0].port"), "") << "not a string";
  EXPECT_EQ(tf.StateInt("tivrak_g.a", "rule[0].port"), 80);
  EXPECT_EQ(tf.StateInt("tivrak_g.a", "size"), 0) << "too large";
  EXPECT_EQ(tf.StateInt("tivrak_g.a", "id"), 0) << "a string, not a number";
  EXPECT_EQ(tf.StateString("data.tivrak_g.b", "id"), "8");
  // An instance with an index_key has the key in its address, and a data source has `data.` in
  // front. This is why plain `tivrak_g.b` finds nothing below.
  EXPECT_EQ(tf.StateString("tivrak_g.c[\"k\"]", "id"), "9");
  EXPECT_FALSE(tf.StateValue("tivrak_g.b").has_value());
  // ElementsAre checks the order too, which is that of the state file, with the data source
  // between the managed objects.
  EXPECT_THAT(tf.StateAddresses(),
              ::testing::ElementsAre("tivrak_g.a", "data.tivrak_g.b", "tivrak_g.c[\"k\"]"));
}

TEST(TfcliFindTest, TivrakTerraformWinsAndAWrongOneIsNoSkip) {
  const char* old_path = std::getenv("PATH");
  // Copied at once, because the pointer getenv returned may no longer be valid after setenv
  // changes PATH.
  const std::string saved = old_path != nullptr ? old_path : "";
  ::setenv("TIVRAK_TERRAFORM", "/nonexistent/terraform", 1);
  Found f = FindTerraform();
  EXPECT_TRUE(f.wrong);
  EXPECT_TRUE(f.path.empty());
  EXPECT_THAT(f.why, HasSubstr("TIVRAK_TERRAFORM=/nonexistent/terraform"));

  ::setenv("TIVRAK_TERRAFORM", "/bin/sh", 1);
  // The lookup accepts an executable whatever its name is, so a shell will do here.
  EXPECT_EQ(FindTerraform().path, "/bin/sh");

  ::unsetenv("TIVRAK_TERRAFORM");
  ::setenv("PATH", "/nonexistent", 1);
  // With the variable unset, finding nothing is not `wrong`: this is the case in which a test may
  // skip.
  f = FindTerraform();
  EXPECT_FALSE(f.wrong);
  EXPECT_TRUE(f.path.empty());
  EXPECT_THAT(f.why, HasSubstr("no terraform on PATH"));
  ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace tivrak::tfcli
