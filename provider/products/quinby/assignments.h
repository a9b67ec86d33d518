// What is assigned to an application: its connectors (matched by name without regard to case) and
// the identity provider that authenticates its users, with some of the provider's directories and,
// within a directory, some of its groups (matched exactly). Both are reconcile steps.
#pragma once

#include <string>
#include <vector>

#include "provider/core/typed/attrs.h"
#include "provider/products/quinby/reconcile.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::products::quinby {

// ---- connectors (`agents`) ----

const ReconcileStep<tfplugin::framework::Set>& AgentsStep();

// ---- identity provider, directories and groups (`app_authentication`) ----

tfplugin::framework::Attribute EnableMFARules(tfplugin::framework::Attribute a);

struct AppGroupModel {
  tfplugin::framework::String name, enable_mfa;
  TIVRAK_ROWS(AppGroupModel, TIVRAK_ATTR(name).Required("The name of the group."),
              TIVRAK_ATTR(enable_mfa)
                  .OptionalComputed("Whether multi-factor authentication is enforced: `inherit`, `enable` or "
                                    "`disable`.")
                  .With(EnableMFARules))
};

struct AppDirectoryModel {
  tfplugin::framework::String name, enable_mfa;
  tfplugin::framework::Nested<std::vector<AppGroupModel>> app_groups;
  TIVRAK_ROWS(
      AppDirectoryModel, TIVRAK_ATTR(name).Required("The name of the directory."),
      TIVRAK_ATTR(enable_mfa)
          .OptionalComputed("Whether multi-factor authentication is enforced: `inherit`, `enable` or "
                            "`disable`.")
          .With(EnableMFARules),
      TIVRAK_ATTR(app_groups)
          .Optional("The groups of the directory assigned to the application. When it's empty, all groups "
                    "of the directory are assigned with `enable_mfa` `inherit`.")
          .AsBlock())
};

struct AppAuthenticationModel {
  tfplugin::framework::String app_idp;
  tfplugin::framework::Nested<std::vector<AppDirectoryModel>> app_directories;
  TIVRAK_ROWS(AppAuthenticationModel,
              TIVRAK_ATTR(app_idp).Optional("The name of the identity provider.").With(typed::NotEmpty),
              TIVRAK_ATTR(app_directories)
                  .Optional("The directories of the identity provider assigned to the application.")
                  .AsBlock())
};

inline constexpr const char* kAppAuthenticationDescription =
    "The identity provider, directories and groups that authenticate users of the application. Used when "
    "`auth_enabled` is `true`.";

// The part of the application the identity-provider step works on: the assignment applies only
// while `auth_enabled` is "true".
struct AuthAssignment {
  tfplugin::framework::String auth_enabled;
  tfplugin::framework::Nested<std::vector<AppAuthenticationModel>> app_authentication;
  TIVRAK_ROWS(AuthAssignment, TIVRAK_ATTR(auth_enabled), TIVRAK_ATTR(app_authentication))
};

// Whether the directories and groups of `prior` are no longer all assigned as `planned` wants, so
// that the identity provider has to be unassigned and assigned again.
bool AuthNeedsReassign(const AppAuthenticationModel& planned, const AppAuthenticationModel& prior);
// Whether an apply of `planned` over `prior` (null on create) may assign the identity provider
// again, so that the values the platform generates for it change.
bool IDPMayBeReassigned(const AuthAssignment& planned, const AuthAssignment* prior);

// Refuses, before anything is written, an identity provider, directory or group of `planned` that
// the account does not hold (each at its name); nothing while a name is unknown or the block is
// as `prior` (null on create) holds it.
Status CheckAuthenticationNames(typed::Op& op, apiclient::quinby::QUINBY& client, const std::string& contract,
                                const AuthAssignment& planned, const AuthAssignment* prior);
// What the account holds decides the check above, at plan.
inline constexpr const char* kAccountHoldsNames =
    "`app_authentication` names an identity provider, its directories and their groups that the account holds.";

const ReconcileStep<AuthAssignment>& AuthenticationStep();

}  // namespace tivrak::provider::products::quinby
