// How each action words the platform's refusals: one row per error pattern, in the order the
// patterns are tried, and the generic failure for any other error.
#include <gtest/gtest.h>

#include "provider/products/cloudcertificates/internal.h"

namespace tivrak::provider::products::cloudcertificates {
namespace {

// Builds a platform refusal as the wording functions receive it: a record wrapped under an outer
// error. The argument lineage-not-found gives the Type "/error-types/lineage-not-found", while an
// empty one leaves Type empty so that no pattern applies. The outer error and the status 409 are
// the same for every row of every table, so the type is what tells the rows apart.
Error API(const std::string& type) {
  api::Error e;
  e.Type = type.empty() ? "" : "/error-types/" + type;
  e.Status = 409;
  return Errorf("{}: {}", api::ErrRenewLineage, Error::FromRecord(e));
}

// detail_start holds just the beginning of the expected detail, so a row can stop before the text
// that quotes the error or gives further advice.
struct Row {
  std::string type, summary, detail_start;
};

// The caller's lambda has already bound the IDs, so words takes the error alone and one loop
// serves functions with different parameters.
void ExpectTable(const std::function<Diagnostics(const Error&)>& words, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type.empty() ? "no pattern" : r.type);
    const Error err = API(r.type);
    Diagnostics d = words(err);
    // The checks below index d[0], so a wrong count has to stop here. The assertion leaves this
    // function, which also skips the table's remaining rows.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(d.HasError());
    EXPECT_EQ(d[0].summary, r.summary);
    // rfind with position 0 can match only at the very start, so a result of 0 means the detail
    // begins with detail_start.
    EXPECT_EQ(d[0].detail.rfind(r.detail_start, 0), 0u) << d[0].detail;
    // For these types the fixed words do not say what was wrong, so the detail must also quote the
    // error's message.
    if (r.type.empty() || r.type == "lineage-bad-request" || r.type == "replace-staging-head-not-on-staging") {
      EXPECT_NE(d[0].detail.find(err.Message()), std::string::npos) << "the error's full text";
    }
  }
}

// Lineage 7 and generation 5 differ on purpose of the check: swapped arguments would print
// "lineage 5 to generation 7" and fail.
TEST(ActionErrors, Rollback) {
  ExpectTable([](const Error& e) { return rollbackLineageErrorDiagnostics(e, 7, 5); },
              {{"lineage-not-found", "Lineage Not Found", "No certificate lineage found with ID 7."},
               {"upstream-activation-error", "Upstream Activation Error",
                "An upstream service error occurred while processing the rollback;"},
               {"rollback-unavailable", "Rollback Unavailable",
                "Lineage 7 has no previous production generation to roll back to."},
               {"lineage-bad-request", "Invalid Rollback Request",
                "Generation 5 is not a valid rollback target for lineage 7 - it must be the lineage's previous "
                "production generation. "},
               {"", "Failed To Roll Back Lineage", "Failed to roll back lineage 7 to generation 5: "}});
}

// Two types share the summary "Invalid Replace Staging Request", so only the start of the detail
// shows which of the two wordings was chosen.
TEST(ActionErrors, ReplaceStaging) {
  ExpectTable([](const Error& e) { return replaceStagingLineageErrorDiagnostics(e, 7, 5); },
              {{"activation-cooldown-in-effect", "Activation Cooldown In Effect", "Lineage 7 had a recent activation"},
               {"upstream-activation-error", "Upstream Activation Error",
                "An upstream service error occurred while processing the replace-staging operation;"},
               {"no-current-staging", "No Current Staging", "Lineage 7 has no current staging generation to replace."},
               {"replace-staging-head-not-on-staging", "Invalid Replace Staging Request",
                "Replacing staging for lineage 7 is not valid in its current state. "},
               {"lineage-bad-request", "Invalid Replace Staging Request",
                "Generation 5 is not a valid replace-staging source for lineage 7"},
               {"", "Failed To Replace Staging", "Failed to replace staging for lineage 7 with generation 5: "}});
}

// Renewing takes no generation, so the lambda binds just the lineage ID.
TEST(ActionErrors, Renew) {
  ExpectTable([](const Error& e) { return renewLineageErrorDiagnostics(e, 7); },
              {{"lineage-not-found", "Lineage Not Found", "No certificate lineage found with ID 7."},
               {"renew-blocked-head-on-staging", "Head Deployed On Staging",
                "Lineage 7's head generation is currently deployed on staging. Use the "
                "tivrak_cloudcertificates_replace_staging action"},
               {"confirmation-required", "Confirmation Required",
                "Lineage 7's head generation has a still-valid, unexpired certificate. Set confirm_abandon_head"},
               {"", "Failed To Renew Lineage", "Failed to renew lineage 7: "}});
}

// The type generation-delete-conflict is worded as "Confirmation Required", the summary the renew
// table expects for confirmation-required; the details differ.
TEST(ActionErrors, DeleteGeneration) {
  ExpectTable([](const Error& e) { return deleteGenerationErrorDiagnostics(e, 7, 5); },
              {{"lineage-not-found", "Lineage Not Found", "No certificate lineage found with ID 7."},
               {"generation-not-found", "Generation Not Found", "No generation 5 found for lineage 7."},
               {"generation-deployed", "Generation Deployed",
                "Generation 5 of lineage 7 is currently deployed on staging or production and cannot be deleted."},
               {"generation-delete-conflict", "Confirmation Required",
                "Generation 5 of lineage 7 is the lineage's previous production generation (the rollback candidate)."},
               {"last-generation", "Last Generation",
                "Generation 5 is the only remaining generation in lineage 7; delete the lineage itself instead."},
               {"", "Failed To Delete Generation", "Failed to delete generation 5 of lineage 7: "}});
}

}  // namespace
}  // namespace tivrak::provider::products::cloudcertificates
