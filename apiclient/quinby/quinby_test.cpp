#include "apiclient/quinby/quinby.h"

#include <gtest/gtest.h>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::quinby {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;

using Case = apitest::Operation<QUINBY>;

constexpr const char* kMeta = R"("meta":{"limit":1000,"next":null,"offset":0,"previous":null,"total_count":1})";
std::string Page(const std::string& objects) { return std::string("{") + kMeta + R"(,"objects":[)" + objects + "]}"; }

constexpr const char* kConnector =
    R"({"name":"c1","activation_code":null,"advanced_settings":{"network_info":["10.0.0.0/16"]},)"
    R"("agent_infra_type":1,"agent_type":1,"agent_upgrade_enabled":true,"agent_upgrade_suspended":false,)"
    R"("agent_version":"1.2","cpu":null,"data_service":true,"debug_channel_permitted":false,"description":"d",)"
    R"("dhcp":"enabled","disk_size":null,"download_url":"https://dl/x","gateway":null,"geo_location":null,)"
    R"("hostname":null,"ip_addr":null,"last_checkin":"2024-05-06T07:08:09Z","load_status":null,"mac":null,)"
    R"("manual_override":false,"os_upgrades_up_to_date":true,"os_version":null,"package":1,"policy":"",)"
    R"("private_ip":null,"public_ip":"203.0.113.9","ram_size":null,"reach":1,"region":"us-east","state":1,)"
    R"("status":1,"subnet":null,"tz":null,"unification_status":0,"up_apps_count":0,"up_dir_count":0,)"
    R"("uuid":"u-1","uuid_url":"cUrl1"})";
constexpr const char* kCert =
    R"({"app_count":1,"cert":"PEM","cert_type":6,"cert_file_name":null,"cn":"ca","created_at":"2024-01-02T03:04:05Z",)"
    R"("days_left":30,"description":null,"dir_count":0,"expired_at":"2025-01-02T03:04:05Z","host_name":null,)"
    R"("issued_at":"2024-01-01T00:00:00Z","issuer":"CN=ca","modified_at":"2024-01-03T00:00:00Z","name":"ca",)"
    R"("resource":"/r","resource_uri":{"href":"/c/1"},"status":1,"subject":"CN=ca","uploaded":null,"uuid_url":"cert1",)"
    R"("apps":[{"name":"a","uuid_url":"app1","app_status":1,"idp_status":0}],"idps":[],"cert_idps":[],)"
    R"("client_cert_idps":[],"saml_cert_idps":[],"saml_custom_sign_cert_idps":[]})";
constexpr const char* kApp =
    R"({"app_category":{"name":"cat","uuid_url":"cat1"},"app_bundle":"","app_deployed":true,"app_logo":null,)"
    R"("app_operational":1,"app_profile":1,"app_profile_id":null,"app_status":1,"app_type":1,"auth_enabled":"true",)"
    R"("auth_type":1,"bookmark_url":"","cert":null,"client_app_mode":1,"cname":"x.example","created_at":"2024-01-02T03:04:05Z",)"
    R"("description":null,"domain_suffix":"example","domain":2,"failover_popName":"","fqdn_bridge_enabled":false,)"
    R"("host":"app","modified_at":"2024-01-02T03:04:05Z","name":"app","oidc":false,"orig_tls":"true",)"
    R"("origin_host":"o.example","origin_port":443,"pop":"pop1","popName":"US","popRegion":"us-east","rdp_version":"",)"
    R"("resource":"/a","saml":false,"saml_settings":[],"servers":[{"origin_host":"o","orig_tls":true,"origin_port":443,)"
    R"("origin_protocol":"https"}],"ssl_ca_cert":"","status":1,"supported_client_version":1,"tls_suite_name":"default",)"
    R"("tls_cipher_suite":{"default":{"default":true,"selected":true,"ssl_cipher":"AES","ssl_protocols":"TLSv1.2;",)"
    R"("weak_cipher":false}},"tunnel_internal_hosts":[],"uuid_url":"app1","wsfed":false,"wsfed_settings":[],)"
    R"("oidc_settings":null,"oidcclients":[]})";

std::vector<Case> Cases() {
  const std::string app = kApp;
  return {
      {"ApproveConnector", [](QUINBY& c) { return Encoded(c.ApproveConnector(Bg(), {"cUrl1", "C-1"})); }, "POST",
       "/plov/v1/mgmt-pop/agents/cUrl1/approve", "contractId=C-1", "{}", 200, R"({"message":"approved"})", "",
       &ErrApproveConnector},
      {"AssignAgents",
       [](QUINBY& c) { return Encoded(c.AssignAgents(Bg(), {"app1", {std::vector<AgentUUIDURL>{{"cUrl1"}}}, ""})); },
       "POST", "/plov/v1/mgmt-pop/apps/app1/agents", "", R"({"agents":[{"uuid_url":"cUrl1"}]})", 201,
       R"([{"agent":{"name":"c1","uuid_url":"cUrl1"},"resource_uri":{"href":"/a/1"}}])", "", &ErrAssignAgents, 202},
      {"AssignAppIDP", [](QUINBY& c) { return Encoded(c.AssignAppIDP(Bg(), {{"app1", "idp1"}, "C-1"})); }, "POST",
       "/plov/v1/mgmt-pop/appidp", "contractId=C-1&expand=true", R"({"app":"app1","idp":"idp1"})", 200,
       R"({"app":{"app_uuid_url":"app1","name":"a"},"enable_mfa":"inherit","idp":{"idp_uuid_url":"idp1","name":"i"},)"
       R"("resource":"/r","resource_uri":{"apps":"/a","href":"/h","idp":"/i"},"uuid_url":"b1"})",
       "", &ErrAssignAppIDP},
      {"AssignIDPDirectory",
       [](QUINBY& c) {
         AssignIDPDirectoryBodyItem item{std::vector<std::string>{"app1"}, {}};
         return Encoded(c.AssignIDPDirectory(Bg(), {{std::vector<AssignIDPDirectoryBodyItem>{item}}, "C-1"}));
       },
       "POST", "/plov/v1/mgmt-pop/appdirectories", "contractId=C-1", R"({"data":[{"apps":["app1"]}]})", 200,
       R"([{"app":"app1","directory":"d1","enable_mfa":"inherit","resource":"/r",)"
       R"("resource_uri":{"apps":"/a","directories":"/d","href":"/h"},"uuid_url":"m1"}])",
       "", &ErrAssignIDPDirectory},
      {"AssignIDPDirectoryGroups",
       [](QUINBY& c) {
         AssignIDPDirectoryGroupsBodyItem item{std::vector<std::string>{"app1"},
                                               std::vector<AppGroupAssignment>{{"g1", "enable"}}};
         return Encoded(
             c.AssignIDPDirectoryGroups(Bg(), {{std::vector<AssignIDPDirectoryGroupsBodyItem>{item}}, ""}));
       },
       "POST", "/plov/v1/mgmt-pop/appgroups", "",
       R"({"data":[{"apps":["app1"],"groups":[{"uuid_url":"g1","enable_mfa":"enable"}]}]})", 200,
       R"([{"app":"app1","enable_mfa":"enable","group":"g1","resource_uri":{"apps":"/a","groups":"/g","href":"/h"},"uuid_url":"m2"}])",
       "", &ErrAssignIDPDirectoryGroups},
      {"BulkUnAssignAppIDP",
       [](QUINBY& c) { return Encoded(c.BulkUnAssignAppIDP(Bg(), {{std::vector<std::string>{"b1"}}, "C-1"})); },
       "POST", "/plov/v1/mgmt-pop/appidp", "contractId=C-1&method=DELETE", R"({"deleted_objects":["b1"]})", 200, "", "",
       &ErrBulkUnAssignAppIDP},
      {"CreateAccessRule",
       [](QUINBY& c) {
         RuleBody b;
         b.Action = 1;
         b.Name = "allow";
         b.RuleType = 1;
         b.Status = 1;
         b.Settings = std::vector<ACLSetting>{{"==", "url", "/x"}};
         return Encoded(c.CreateAccessRule(Bg(), {"svc1", "C-1", b}));
       },
       "POST", "/plov/v1/mgmt-pop/services/svc1/rules", "contractId=C-1",
       R"({"action":1,"description":null,"global_rule":false,"merge_global":false,"name":"allow","rule_type":1,)"
       R"("settings":[{"operator":"==","type":"url","value":"/x"}],"status":1})",
       200,
       R"({"action":1,"description":null,"global_rule":false,"merge_global":false,"modified_at":1704164645,"name":"allow",)"
       R"("resource_uri":{"href":"/r","service":"/s"},"rule_type":1,"settings":[{"operator":"==","type":"clientip","value":8080}],)"
       R"("status":1,"uuid_url":"r1"})",
       R"({"action":1,"description":null,"global_rule":false,"merge_global":false,"modified_at":"2024-01-02T03:04:05Z",)"
       R"("name":"allow","resource_uri":{"href":"/r","service":"/s"},"rule_type":1,)"
       R"("settings":[{"operator":"==","type":"clientip","value":"8080"}],"status":1,"uuid_url":"r1"})",
       &ErrCreateAccessRule},
      {"CreateApplication",
       [](QUINBY& c) {
         CreateApplicationRequest r;
         r.Name = "app";
         r.AppProfile = 1;
         r.AppType = 1;
         r.ClientAppMode = 1;
         return Encoded(c.CreateApplication(Bg(), r));
       },
       "POST", "/plov/v1/mgmt-pop/apps", "",
       R"({"name":"app","description":null,"app_profile":1,"app_type":1,"client_app_mode":1,"saml":false,"oidc":false,)"
       R"("wsfed":false,"saml_settings":null,"oidc_settings":null,"wsfed_settings":null})",
       200, app, "", &ErrCreateApplication},
      {"CreateCertificate",
       [](QUINBY& c) {
         CreateCertificateRequest r;
         r.ContractID = "C-1";
         r.Body.CertType = 6;
         r.Body.Name = "ca";
         r.Body.Cert = "PEM";
         r.Body.Password = "";
         return Encoded(c.CreateCertificate(Bg(), r));
       },
       "POST", "/plov/v1/mgmt-pop/certificates", "contractId=C-1",
       R"({"cert_type":6,"name":"ca","cert":"PEM","password":""})", 200,
       std::string(kCert).substr(0, std::string(kCert).size() - 1) + R"(,"password":null})", "", &ErrCreateCertificate},
      {"CreateConnector",
       [](QUINBY& c) {
         CreateConnectorRequest r;
         r.ContractID = "C-1";
         r.Body.Name = "c1";
         r.Body.Status = 1;
         r.Body.AdvancedSettings.NetworkInfo = std::vector<std::string>{"0.0.0.0/0"};
         r.Body.AuthService = r.Body.DataService = true;
         r.Body.Package = 1;
         return Encoded(c.CreateConnector(Bg(), r));
       },
       "POST", "/plov/v1/mgmt-pop/agents", "contractId=C-1",
       R"({"name":"c1","description":null,"status":1,"advanced_settings":{"network_info":["0.0.0.0/0"]},)"
       R"("auth_service":true,"data_service":true,"debug_channel_permitted":false,"package":1})",
       200, kConnector, "", &ErrCreateConnector},
      {"CreateRegistrationToken",
       [](QUINBY& c) {
         CreateRegistrationTokenRequest r{"t", 0, *Time::FromUnix(1704164645, 0, 7200), "pool1", true};
         return Encoded(c.CreateRegistrationToken(Bg(), r));
       },
       "POST", "/plov/v1/zt/registration-token", "",
       R"({"name":"t","max_use":0,"expires_at":"2024-01-02T05:04:05+02:00","connector_pool":"pool1","generate_embedded_img":true})",
       201,
       R"({"uuid_url":"t1","name":"t","max_use":0,"connector_pool":"pool1","agents":[],"expires_at":"2024-01-02T03:04:05",)"
       R"("image_url":"","token":"tok","used_count":0,"token_suffix":"ok","modified_at":null,"generate_embedded_img":true})",
       R"({"uuid_url":"t1","name":"t","max_use":0,"connector_pool":"pool1","agents":[],"expires_at":"2024-01-02T03:04:05Z",)"
       R"("image_url":"","token":"tok","used_count":0,"token_suffix":"ok","modified_at":null,"generate_embedded_img":true})",
       &ErrCreateRegistrationToken},
      {"DeleteAccessRule", [](QUINBY& c) { return Encoded(c.DeleteAccessRule(Bg(), {"svc1", "r1", "C-1"})); },
       "DELETE", "/plov/v1/mgmt-pop/services/svc1/rules/r1", "contractId=C-1", "", 204, "", "", &ErrDeleteAccessRule},
      {"DeleteApplication", [](QUINBY& c) { return Encoded(c.DeleteApplication(Bg(), {"app1", "C-1"})); }, "DELETE",
       "/plov/v1/mgmt-pop/apps/app1", "contractId=C-1", "", 204, "", "", &ErrDeleteApplication},
      {"DeleteCertificate", [](QUINBY& c) { return Encoded(c.DeleteCertificate(Bg(), {"cert1", ""})); }, "DELETE",
       "/plov/v1/mgmt-pop/certificates/cert1", "", "", 204, "", "", &ErrDeleteCertificate},
      {"DeleteConnector", [](QUINBY& c) { return Encoded(c.DeleteConnector(Bg(), {"cUrl1", "C-1"})); }, "DELETE",
       "/plov/v1/mgmt-pop/agents/cUrl1", "contractId=C-1", "", 204, "", "", &ErrDeleteConnector},
      {"DeleteRegistrationTokenByUUID",
       [](QUINBY& c) { return Encoded(c.DeleteRegistrationTokenByUUID(Bg(), {"t1", "C-1"})); }, "DELETE",
       "/plov/v3/mgmt-pop/registrationtokens/t1", "contractId=C-1", "", 204, "", "",
       &ErrDeleteRegistrationTokenByUUID},
      {"DeployApplication",
       [](QUINBY& c) { return Encoded(c.DeployApplication(Bg(), {"app1", "C-1", {"note"}})); }, "POST",
       "/plov/v1/mgmt-pop/apps/app1/deploy", "contractId=C-1", R"({"deploy_note":"note"})", 200,
       R"({"cmdid":"cmd-1"})", "", &ErrDeployApplication},
      {"DeployCertificate", [](QUINBY& c) { return Encoded(c.DeployCertificate(Bg(), {"cert1", "C-1"})); }, "POST",
       "/plov/v1/mgmt-pop/certificates/cert1/deploy", "contractId=C-1", "{}", 200, "", "", &ErrDeployCertificate},
      {"GetACLService", [](QUINBY& c) { return Encoded(c.GetACLService(Bg(), {"app1", "C-1", 0, 5})); }, "GET",
       "/plov/v1/mgmt-pop/apps/app1/services", "contractId=C-1&expand=true&offset=5", "", 200,
       Page(R"({"service":{"name":"acl","service_type":6,"status":"on","uuid_url":"svc1"},"status":1,"uuid_url":"o1"})"),
       "", &ErrGetACLService},
      {"GetApplication", [](QUINBY& c) { return Encoded(c.GetApplication(Bg(), {"app1", ""})); }, "GET",
       "/plov/v1/mgmt-pop/apps/app1", "", "", 200, app, "", &ErrGetApplication},
      {"GetCertificate", [](QUINBY& c) { return Encoded(c.GetCertificate(Bg(), {"cert1", "C-1", true})); }, "GET",
       "/plov/v1/mgmt-pop/certificates/cert1", "contractId=C-1&expand=true", "", 200, kCert, "", &ErrGetCertificate},
      {"GetConnector", [](QUINBY& c) { return Encoded(c.GetConnector(Bg(), {"cUrl1", "C-1"})); }, "GET",
       "/plov/v1/mgmt-pop/agents/cUrl1", "contractId=C-1", "", 200, kConnector, "", &ErrGetConnector},
      {"ListAccessControlRules",
       [](QUINBY& c) { return Encoded(c.ListAccessControlRules(Bg(), {"svc1", "", 10, 0})); }, "GET",
       "/plov/v1/mgmt-pop/services/svc1/rules", "limit=10", "", 200,
       Page(R"({"name":"allow","status":1,"settings":[{"operator":"!=","type":"country","value":"US"}],"uuid_url":"r1"})"),
       "", &ErrListAccessControlRules},
      {"ListAppAgents", [](QUINBY& c) { return Encoded(c.ListAppAgents(Bg(), {"app1", "C-1", 0, 0})); }, "GET",
       "/plov/v1/mgmt-pop/apps/app1/agents", "contractId=C-1", "", 200,
       Page(R"({"agent":{"name":"c1","uuid_url":"cUrl1"},"resource_uri":{"href":"/h"}})"), "", &ErrListAppAgents},
      {"ListAppBundles", [](QUINBY& c) { return Encoded(c.ListAppBundles(Bg(), {0, 0, ""})); }, "GET",
       "/plov/v1/mgmt-pop/appbundle", "limit=0&offset=0", "", 200,
       Page(R"({"app_details":[{"app_deployed":true,"app_operational":1,"app_profile":1,"app_status":1,"app_type":1,)"
            R"("localization":"en","name":"a","single_host_content_rw":false,"single_host_path":"/","uuid_url":"app1"}],)"
            R"("created_at":"2024-01-02T03:04:05Z","description":"","group_apps":["app1"],"modified_at":"2024-01-02T03:04:05Z",)"
            R"("name":"b","resource_uri":{"directories":"","sites":"","pop":"","href":"/b","groups":"","services":""},)"
            R"("single_host_enable":false,"single_host_fqdn":"","status":1,"uuid_url":"b1"})"),
       "", &ErrListAppBundles},
      {"ListAppCategories", [](QUINBY& c) { return Encoded(c.ListAppCategories(Bg(), {""})); }, "GET",
       "/plov/v1/mgmt-pop/appcategories", "expand=true&limit=0", "", 200, Page(R"({"name":"cat","uuid_url":"cat1"})"),
       "", &ErrListAppCategories},
      {"ListAppDirectoryMembership",
       [](QUINBY& c) { return Encoded(c.ListAppDirectoryMembership(Bg(), {"app1", "C-1", 0, 0})); }, "GET",
       "/plov/v1/mgmt-pop/apps/app1/directories_membership", "contractId=C-1&expand=true", "", 200,
       Page(R"({"app":{"app_uuid_url":"app1","name":"a"},"directory":{"directory_uuid_url":"d1","name":"d"},)"
            R"("enable_mfa":"inherit","uuid_url":"m1"})"),
       "", &ErrListAppDirectoryMembership},
      {"ListAppGroupMembership",
       [](QUINBY& c) { return Encoded(c.ListAppGroupMembership(Bg(), {"app1", "", 100, 0})); }, "GET",
       "/plov/v1/mgmt-pop/apps/app1/groups", "expand=true&limit=100", "", 200,
       Page(R"({"app":{"app_uuid_url":"app1","name":"a"},"enable_mfa":"enable","group":{"dir_name":"d",)"
            R"("dir_uuid_url":"d1","group_uuid_url":"g1","name":"g"},"uuid_url":"m2"})"),
       "", &ErrListAppGroupMembership},
      {"ListAppIDPMembership",
       [](QUINBY& c) { return Encoded(c.ListAppIDPMembership(Bg(), {"app1", "C-1", 0, 0})); }, "GET",
       "/plov/v1/mgmt-pop/apps/app1/idp_membership", "contractId=C-1&expand=true", "", 200,
       Page(R"({"app":{"app_uuid_url":"app1","name":"a"},"enable_mfa":"inherit","idp":{"idp_uuid_url":"idp1","name":"i"},)"
            R"("uuid_url":"b1"})"),
       "", &ErrListAppIDPMembership},
      {"ListApplications", [](QUINBY& c) { return Encoded(c.ListApplications(Bg(), {"C-1", 1000, 0})); }, "GET",
       "/plov/v3/mgmt-pop/apps", "contractId=C-1&fields=name%2Cuuid_url&limit=1000&offset=0&ordering=name", "", 200,
       Page(R"({"name":"app","uuid_url":"app1"})"), "", &ErrListApplications},
      {"ListCertificates", [](QUINBY& c) { return Encoded(c.ListCertificates(Bg(), {"", 6, "c a", 1000, 0})); }, "GET",
       "/plov/v1/mgmt-pop/certificates", "cert_type=6&limit=1000&search=c+a", "", 200, Page(kCert), "",
       &ErrListCertificates},
      {"ListConnectors", [](QUINBY& c) { return Encoded(c.ListConnectors(Bg(), {0, 0, ""})); }, "GET",
       "/plov/v1/mgmt-pop/agents", "expand=true&limit=0&offset=0", "", 200, Page(kConnector), "",
       &ErrListConnectors},
      {"ListIDPDirectories",
       [](QUINBY& c) { return Encoded(c.ListIDPDirectories(Bg(), {"idp1", "C-1", 1000, 1000})); }, "GET",
       "/plov/v1/mgmt-pop/idp/idp1/directories", "contractId=C-1&expand=true&limit=1000&offset=1000", "", 200,
       Page(R"({"name":"d","uuid_url":"d1","groups":[{"name":"g","uuid_url":"g1"}]})"), "", &ErrListIDPDirectories},
      {"ListIDPs", [](QUINBY& c) { return Encoded(c.ListIDPs(Bg(), {"", 0, 0})); }, "GET", "/plov/v1/mgmt-pop/idp",
       "expand=true&limit=0&offset=0", "", 200, Page(R"({"name":"i","uuid_url":"idp1","directory_list":["d1"]})"), "",
       &ErrListIDPs},
      {"ListPops",
       [](QUINBY& c) {
         ListPopsRequest r;
         r.Shared = "true";
         r.Q = "a b";
         r.Limit = 1000;
         return Encoded(c.ListPops(Bg(), r));
       },
       "GET", "/plov/v1/mgmt-pop/pops", "limit=1000&q=a+b&shared=true", "", 200,
       Page(R"({"created_at":"2024-05-06T07:08:09+02:00","description":null,"facility":"f","modified_at":"",)"
            R"("name":"p","pop_category":["shared"],"pop_type":"t","region":"us-east","related_failover_pop":"p2",)"
            R"("related_failover_pop_name":"P2","resource_uri":{"href":"/p","logicalpops":null},"settings":{"a":1},"uuid_url":"pop1"})"),
       std::string("{") + kMeta +
           R"(,"objects":[{"created_at":"2024-05-06T05:08:09Z","description":null,"facility":"f","modified_at":null,)"
           R"("name":"p","pop_category":["shared"],"pop_type":"t","region":"us-east","related_failover_pop":"p2",)"
           R"("related_failover_pop_name":"P2","resource_uri":{"href":"/p","logicalpops":null},"settings":{"a":1},"uuid_url":"pop1"}]})",
       &ErrListPops},
      {"ListRegistrationTokens", [](QUINBY& c) { return Encoded(c.ListRegistrationTokens(Bg(), {"pool1", ""})); },
       "GET", "/plov/v3/mgmt-pop/registrationtokens", "connector_pool_id=pool1", "", 200,
       Page(R"({"uuid_url":"t1","name":"t","max_use":1,"connector_pool":"pool1","agents":["a"],"expires_at":"2024-01-02T03:04:05Z",)"
            R"("image_url":"","token":"tok","used_count":0,"token_suffix":"ok","modified_at":"2024-01-02T03:04:05Z",)"
            R"("generate_embedded_img":false})"),
       "", &ErrListRegistrationTokens},
      {"ListThinCertificates",
       [](QUINBY& c) { return Encoded(c.ListThinCertificates(Bg(), {"C-1", 1, "", 1000, 1000})); }, "GET",
       "/plov/v1/mgmt-pop/certificates/thin", "cert_type=1&contractId=C-1&limit=1000&offset=1000", "", 200,
       Page(R"({"name":"n","uuid_url":"cert1","cert_type":1,"expired_at":"2025-01-02T03:04:05Z",)"
            R"("created_at":"2024-01-02T03:04:05Z","associated":true,"deploy_status":[{"logical_pop_id":"lp","pop_name":"US","status":2}]})"),
       "", &ErrListThinCertificates},
      {"ModifyAccessRule",
       [](QUINBY& c) {
         RuleBody b;
         b.Name = "r";
         b.Settings = json::List<ACLSetting>::Empty();
         return Encoded(c.ModifyAccessRule(Bg(), {"svc1", "r1", "", b}));
       },
       "PUT", "/plov/v1/mgmt-pop/services/svc1/rules/r1", "",
       R"({"action":0,"description":null,"global_rule":false,"merge_global":false,"name":"r","rule_type":0,"settings":[],"status":0})",
       200,
       R"({"action":0,"description":null,"global_rule":false,"merge_global":false,"modified_at":"2024-01-02T03:04:05Z",)"
       R"("name":"r","resource_uri":{"href":"/r","service":"/s"},"rule_type":0,"settings":[],"status":0,"uuid_url":"r1"})",
       "", &ErrModifyAccessRule},
      {"ModifyRule", [](QUINBY& c) { return Encoded(c.ModifyRule(Bg(), {"svc1", "C-1", {"", "on"}})); }, "PUT",
       "/plov/v1/mgmt-pop/services/svc1", "contractId=C-1", R"({"status":"on"})", 200,
       R"({"description":null,"name":"acl","service_type":6,"settings":{"k":[1,2]},"status":"on","uuid_url":"svc1"})", "",
       &ErrModifyRule},
      {"RevokeApplication", [](QUINBY& c) { return Encoded(c.RevokeApplication(Bg(), {"app1", "C-1"})); }, "POST",
       "/plov/v1/mgmt-pop/apps/app1/revoke", "contractId=C-1", "", 200, R"({"status":"revoked"})", "",
       &ErrRevokeApplication},
      {"UnAssignAgents",
       [](QUINBY& c) { return Encoded(c.UnAssignAgents(Bg(), {"app1", {std::vector<std::string>{"cUrl1"}}, ""})); },
       "POST", "/plov/v1/mgmt-pop/apps/app1/agents", "method=delete", R"({"agents":["cUrl1"]})", 204, "", "",
       &ErrUnAssignAgents},
      {"UpdateApplication",
       [](QUINBY& c) {
         UpdateApplicationRequest r;
         r.UUIDURL = "app1";
         r.Body.Name = "app";
         r.Body.AdvancedSettings.KeepaliveTimeout = 30;
         r.Body.Domain = "wapp";
         return Encoded(c.UpdateApplication(Bg(), r));
       },
       "PUT", "/plov/v1/mgmt-pop/apps/app1", "",
       R"({"name":"app","description":null,"app_profile":0,"app_type":0,"client_app_mode":0,"host":null,"bookmark_url":"",)"
       R"("app_logo":null,"orig_tls":"","origin_host":null,"origin_port":0,"tunnel_internal_hosts":null,"servers":null,)"
       R"("pop":"","auth_type":0,"cert":null,"auth_enabled":"","ssl_ca_cert":"","app_category":null,"tls_suite_name":null,)"
       R"("app_profile_id":null,"rdp_version":"","supported_client_version":0,"saml":false,"saml_settings":null,"oidc":false,)"
       R"("oidc_settings":null,"fqdn_bridge_enabled":false,"wsfed":false,"wsfed_settings":null,)"
       R"("advanced_settings":{"app_location":null,"cookie_domain":null,"edge_transport_property_id":null,)"
       R"("external_cookie_domain":null,"health_check_http_host_header":null,"host_key":null,"idp_idle_expiry":null,)"
       R"("idp_max_expiry":null,"keepalive_timeout":"30","login_url":null,"pass_phrase":null,"private_key":null,)"
       R"("request_parameters":null,"session_sticky_server_cookie":null,"user_name":null},"domain":"wapp"})",
       200, app, "", &ErrUpdateApplication},
      {"UpdateCertificate",
       [](QUINBY& c) {
         UpdateCertificateRequest r;
         r.CertUUIDURL = "cert1";
         r.ContractID = "C-1";
         r.Body = {"ca", "PEM2", "", "", 6};
         return Encoded(c.UpdateCertificate(Bg(), r));
       },
       "PUT", "/plov/v1/mgmt-pop/certificates/cert1", "contractId=C-1",
       R"({"name":"ca","cert":"PEM2","private_key":"","password":"","cert_type":6})", 200, kCert, "",
       &ErrUpdateCertificate},
      {"UpdateConnector",
       [](QUINBY& c) {
         UpdateConnectorRequest r;
         r.ConnectorUUIDURL = "cUrl1";
         r.Body.Name = "c1";
         r.Body.Description = "d";
         r.Body.Package = 1;
         return Encoded(c.UpdateConnector(Bg(), r));
       },
       "PUT", "/plov/v1/mgmt-pop/agents/cUrl1", "",
       R"({"name":"c1","description":"d","advanced_settings":{"network_info":null},"debug_channel_permitted":false,)"
       R"("package":1,"uuid_url":""})",
       200, kConnector, "", &ErrUpdateConnector},
      {"updateQELT", [](QUINBY& c) { return Encoded(c.UpdateQELT(Bg(), {"app1"})); }, "POST",
       "/plov/v1/mgmt-pop/apps/app1/qelt", "", "{}", 200,
       R"({"qelt_enabled":"true","qelt_nonce":"n","qelt_key":"k"})", "", &ErrUpdateQELT},
  };
}

TEST(QuinbyTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

TEST(QuinbyTest, AnyOtherStatusIsTheErrorRecordWrappedInTheSentinel) {
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation,
      R"({"type":"/problems/x","title":"Refused","detail":"because","instance":"i","problemId":"p"})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->StatusCode, r.status);
        EXPECT_TRUE(Is(err, *c.sentinel));
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
        EXPECT_EQ(Is(err, ErrNotFound), r.status == 404);
        if (r.problem) {
          EXPECT_EQ(rec->Message(), "Title: Refused; Type: /problems/x; Detail: because");
        }
      });
}

TEST(QuinbyTest, InvalidRequestsFailBeforeSending) {
  CreateCertificateRequest type1;
  type1.Body = {"", 1, "n", "c", "", std::nullopt};
  CreateConnectorBody bad_net;
  bad_net.Name = "c";
  bad_net.Package = 1;
  bad_net.AdvancedSettings.NetworkInfo = std::vector<std::string>{"10.0.0.0/8", ""};
  RuleBody bad_rule;
  bad_rule.Name = "r";
  bad_rule.Settings = std::vector<ACLSetting>{{"=", "URL", ""}};
  AssignIDPDirectoryBodyItem empty_app{std::vector<std::string>{""}, std::vector<DirectoryAssignment>{{"d", "Enable"}}};
  const std::vector<apitest::Invalid<QUINBY>> cases = {
      {"certificate id", [](QUINBY& c) { return Drop(c.GetCertificate(Bg(), {})); },
       "get certificate failed: struct validation: CertUUIDURL: cannot be blank"},
      {"application fields in key order",
       [](QUINBY& c) { return Drop(c.CreateApplication(Bg(), {})); },
       "create application failed: struct validation: AppProfile: cannot be blank\nAppType: cannot be blank\n"
       "ClientAppMode: cannot be blank\nName: cannot be blank"},
      {"update: body block first",
       [](QUINBY& c) { return Drop(c.UpdateApplication(Bg(), {})); },
       "update application failed: struct validation: Body: {\n\tName: cannot be blank\n}\nUUIDURL: cannot be blank"},
      {"deploy note", [](QUINBY& c) { return Drop(c.DeployApplication(Bg(), {"app1", "", {""}})); },
       "deploy application failed: struct validation: DeployNote: cannot be blank"},
      {"negative list limit", [](QUINBY& c) { return Drop(c.ListApplications(Bg(), {"", -1, 0})); },
       "list applications failed: struct validation: Limit: must be no less than 0"},
      {"type-1 key", [type1](QUINBY& c) { return Drop(c.CreateCertificate(Bg(), type1)); },
       "create certificate failed: struct validation: Body: {\n\tPrivateKey: cannot be blank\n}"},
      {"type 0", [](QUINBY& c) { return Drop(c.UpdateCertificate(Bg(), {"cert1", "", {}})); },
       "update certificate failed: struct validation: Body: {\n\tCertType: cannot be blank\n}"},
      {"type 7", [](QUINBY& c) { return Drop(c.CreateCertificate(Bg(), {{"", 7, "", "", "", std::nullopt}, ""})); },
       "create certificate failed: struct validation: Body: {\n\tCertType: must be a valid value\n}"},
      {"certificate list limit 0", [](QUINBY& c) { return Drop(c.ListThinCertificates(Bg(), {})); },
       "list thin certificates failed: struct validation: Limit: cannot be blank"},
      {"certificate list limit -1",
       [](QUINBY& c) { return Drop(c.ListCertificates(Bg(), {"", 0, "", -1, 0})); },
       "list certificates failed: struct validation: Limit: must be no less than 1"},
      {"pops flags",
       [](QUINBY& c) {
         ListPopsRequest r;
         r.Shared = "false";
         r.Localization = "US";
         r.Offset = -1;
         return Drop(c.ListPops(Bg(), r));
       },
       "get pops failed: struct validation: Localization: must be a valid value\nOffset: must be no less than 0\n"
       "Shared: must be a valid value"},
      {"connector body", [](QUINBY& c) { return Drop(c.CreateConnector(Bg(), {"", {}})); },
       "create connector failed: struct validation: Body: {\n\tName: cannot be blank\n\tPackage: cannot be blank\n}"},
      {"network element", [bad_net](QUINBY& c) { return Drop(c.CreateConnector(Bg(), {"", bad_net})); },
       "create connector failed: struct validation: Body: {\n\tAdvancedSettings: {\n\t\t1: cannot be blank\n\t}\n}"},
      {"agents list", [](QUINBY& c) { return Drop(c.AssignAgents(Bg(), {"app1", {}, ""})); },
       "assign agents failed: struct validation: Body.Agents: cannot be blank"},
      {"token expiry", [](QUINBY& c) { return Drop(c.CreateRegistrationToken(Bg(), {})); },
       "create registration token failed: struct validation: ConnectorPool: cannot be blank\n"
       "ExpiresAt: cannot be blank\nName: cannot be blank"},
      {"bulk unassign", [](QUINBY& c) { return Drop(c.BulkUnAssignAppIDP(Bg(), {})); },
       "bulk unassign app IDP failed: struct validation: Body.AppIDPUUIDURLs: cannot be blank"},
      {"directory item",
       [empty_app](QUINBY& c) {
         return Drop(c.AssignIDPDirectory(Bg(), {{std::vector<AssignIDPDirectoryBodyItem>{empty_app}}, ""}));
       },
       "assigning directory to the app failed: struct validation: Body: {\n\tData[0]: {\n\t\t0: cannot be blank\n"
       "\t\tDirectories[0]: {\n\t\t\tEnableMFA: must be a valid value\n\t\t}\n\t}\n}"},
      {"rule settings", [bad_rule](QUINBY& c) { return Drop(c.CreateAccessRule(Bg(), {"svc1", "", bad_rule})); },
       "create access rule failed: struct validation: Body: {\n\tSettings[0]: {\n"
       "\t\tOperator: must be a valid value\n\t\tType: must be a valid value\n\t\tValue: cannot be blank\n\t}\n}"},
      {"service status", [](QUINBY& c) { return Drop(c.ModifyRule(Bg(), {"svc1", "", {"", "enabled"}})); },
       "modify rule failed: struct validation: Body: {\n\tStatus: must be a valid value\n}"},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

TEST(QuinbyTest, ErrorDetailMayComeAsMessage) {
  struct Row {
    std::string body, content_type;
    std::string title, detail;
  };
  const std::vector<Row> rows = {
      {R"({"title":"Bad","detail":"","message":"from message"})", "application/json", "Bad", "from message"},
      {R"({"title":"Bad","detail":"kept","message":"ignored"})", "application/json", "Bad", "kept"},
      {"", "application/json",
       "Failed to unmarshal error body. QUINBY API failed. Check details for more information.", ""},
      {"<p>AT&amp;T</p>", "text/html",
       "Failed to unmarshal error body. QUINBY API failed. Check details for more information.", "<p>AT&T</p>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.body);
    Platform p;
    p.fp.Expect("GET", "/plov/v1/mgmt-pop/apps/app1")
        .Reply(tivrak::testing::fakeplatform::Reply(400, r.body, {}, r.content_type));
    auto got = Client(p.session)->GetApplication(Bg(), {"app1", ""});
    ASSERT_FALSE(got.ok());
    const Error* rec = As<Error>(got.error());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Title, r.title);
    EXPECT_EQ(rec->Detail, r.detail);
    EXPECT_EQ(rec->StatusCode, 400);
  }
  Error no_detail;
  no_detail.Title = "T";
  no_detail.Type = "y";
  EXPECT_EQ(no_detail.Message(), "Title: T; Type: y");
}

TEST(QuinbyTest, MatchingByStatusFeatureAndRecord) {
  auto rec = [](int64_t status, std::string detail = "", std::string title = "t") {
    Error e;
    e.StatusCode = status;
    e.Detail = std::move(detail);
    e.Title = std::move(title);
    e.Type = "x";
    return tivrak::Error::FromRecord(e);
  };
  const tivrak::Error feature = rec(403, "needs DecoupleCertAppFeatureKey on");
  EXPECT_TRUE(Is(Errorf("{}: {}", ErrDeployCertificate, feature), ErrCertificateDeploymentNotEnabled));
  EXPECT_FALSE(Is(rec(403, "other"), ErrCertificateDeploymentNotEnabled));
  EXPECT_FALSE(Is(rec(400, "DecoupleCertAppFeatureKey"), ErrCertificateDeploymentNotEnabled));
  EXPECT_TRUE(Is(rec(404), ErrNotFound));
  EXPECT_FALSE(Is(rec(410), ErrNotFound));

  Error only_status;
  only_status.StatusCode = 404;
  EXPECT_TRUE(Is(rec(404, "", "any"), tivrak::Error::FromRecord(only_status)));
  EXPECT_FALSE(Is(rec(500), tivrak::Error::FromRecord(only_status)));
  EXPECT_FALSE(Is(rec(404), tivrak::Error::FromRecord(Error{}))) << "an empty target matches nothing";
  Error by_title;
  by_title.Title = "t";
  by_title.Detail = "detail takes no part";
  EXPECT_TRUE(Is(rec(500), tivrak::Error::FromRecord(by_title)));
}

TEST(QuinbyTest, CreateApplicationLeavesOutWhatItDoesNotHold) {
  Platform p;
  p.AnswerAll(200, kApp);
  CreateApplicationRequest r;
  r.Name = "app";
  r.AppProfile = r.AppType = r.ClientAppMode = 1;
  r.AdvancedSettings = AdvancedSettings{};
  r.TLSSuiteName = "";
  r.OIDCSettings = OIDCConfig{};
  ASSERT_TRUE(Client(p.session)->CreateApplication(Bg(), r).ok());
  const std::string body = p.fp.LastRequest().body;
  EXPECT_NE(body.find(R"("advanced_settings":{)"), std::string::npos) << body;
  EXPECT_NE(body.find(R"("tls_suite_name":"")"), std::string::npos) << "a present empty name is sent";
  EXPECT_NE(body.find(R"("oidc_settings":{})"), std::string::npos) << "no clients: an empty object";
  EXPECT_NE(p.lines.All().find("CreateApplication succeeded"), std::string::npos);
}

TEST(QuinbyTest, DeleteAccessRuleLogsItsSuccess) {
  Platform p;
  p.AnswerAll(200, "");
  EXPECT_FALSE(Client(p.session)->DeleteAccessRule(Bg(), {"s", "r", ""}).ok()) << "only 204 is success";
  EXPECT_EQ(p.lines.All().find("delete Access Rule succeeded"), std::string::npos);
  Platform q;
  q.AnswerAll(204, "");
  EXPECT_TRUE(Client(q.session)->DeleteAccessRule(Bg(), {"s", "r", ""}).ok());
  EXPECT_NE(q.lines.All().find("delete Access Rule succeeded"), std::string::npos);
}

TEST(QuinbyTest, DebugLinesNameTheIdentifiersOnly) {
  Platform p;
  p.AnswerAll(200, kCert);
  ASSERT_TRUE(Client(p.session)->GetCertificate(Bg(), {"cert1", "C-1", false}).ok());
  EXPECT_NE(p.lines.All().find("CertUUIDURL"), std::string::npos) << p.lines.All();
  EXPECT_NE(p.lines.All().find("cert1"), std::string::npos) << p.lines.All();
  Platform q;
  q.AnswerAll(201, R"({"uuid_url":"t1","token":"tok-secret"})");
  CreateRegistrationTokenRequest token{"t", 1, *Time::FromUnix(1704164645), "pool1", false};
  ASSERT_TRUE(Client(q.session)->CreateRegistrationToken(Bg(), token).ok());
  EXPECT_NE(q.lines.All().find("pool1"), std::string::npos) << q.lines.All();
  EXPECT_EQ(q.lines.All().find("tok-secret"), std::string::npos) << "the token is never logged";
}

TEST(QuinbyTest, TransportFailureKeepsBothCauses) {
  Platform p;
  p.AnswerAll(200, R"({"advanced_settings":{"cookie_domain":5}})");
  auto got = Client(p.session)->GetApplication(Bg(), {"app1", ""});
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message().rfind("get application failed: request failed: ", 0), 0u) << got.error();
  EXPECT_NE(got.error().Message().find("cookie_domain: expected a string or a list of strings"), std::string::npos);
  EXPECT_TRUE(Is(got.error(), ErrGetApplication));
  EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));
}

TEST(QuinbyTest, TraceDumpsShowNoKeyPasswordOrPassPhrase) {
  Platform p({session::WithHTTPTracing(true)});
  p.AnswerAll(200, R"({"uuid_url":"cert1","cert_type":1})");
  auto client = Client(p.session);
  CreateCertificateRequest upload;
  upload.ContractID = "C-1";
  upload.Body = {"", 1, "portal", "PEM", "-----BEGIN PRIVATE KEY-----\nKEYBODY\n-----END PRIVATE KEY-----",
                 "pw-secret"};
  ASSERT_TRUE(client->CreateCertificate(Bg(), upload).ok());
  UpdateApplicationRequest app;
  app.UUIDURL = "app1";
  app.Body.Name = "a";
  app.Body.AdvancedSettings.PassPhrase = "phrase-secret";
  app.Body.AdvancedSettings.QELTKey = "qelt-secret";
  app.Body.SAMLSettings = std::vector<SAMLConfig>{{}};
  app.Body.SAMLSettings[0].IDP.SignKey = "sign-secret";
  p.AnswerAll(200, kApp);
  ASSERT_TRUE(client->UpdateApplication(Bg(), app).ok());
  const std::string log = p.lines.All();
  EXPECT_NE(log.find("/plov/v1/mgmt-pop/certificates"), std::string::npos) << "the trace was on";
  EXPECT_NE(log.find("[REDACTED]"), std::string::npos);
  for (const char* secret : {"KEYBODY", "pw-secret", "phrase-secret", "qelt-secret", "sign-secret"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  // Sent as given.
  EXPECT_NE(p.fp.LastRequest().body.find("phrase-secret"), std::string::npos);
}

}  // namespace
}  // namespace tivrak::apiclient::quinby
