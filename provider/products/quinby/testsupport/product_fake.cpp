/*
 * Seeds the fake platform with this product's data by handing fake::Modelled a set of callbacks
 * that work on one FakeAPI. The examples callback builds the same shape of data under two sets of
 * IDs, while example_reads and others add records with fixed IDs. Each entry in reads pairs a data
 * source name with a setup that prepares the fake and returns the arguments to read with. The
 * callbacks capture nothing and reach the model only through the FakeAPI they are handed.
 */
#include "provider/products/quinby/testsupport/product_fake.h"

#include "provider/products/quinby/testsupport/fake_api.h"

namespace tivrak::provider::products::quinby::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  // The callbacks are given by designated initializers, which C++ accepts only in the order the
  // struct declares its members, so an added or moved entry must keep that order.
  return fake::Modelled<FakeAPI>(fp, {.examples =
                                          [](FakeAPI& api, fake::Seeds seeds) {
                                            // The employees' identity provider the examples name,
                                            // with its directory and group; elsewhere under other
                                            // IDs.
                                            const std::string n = seeds == fake::Seeds::kFirst ? "1" : "2";
                                            // The digit n is the only part that varies with the
                                            // seed: kFirst gives EmployeesIDP1000000000 and the
                                            // other choice EmployeesIDP2000000000. The zeros pad
                                            // the ID to 22 characters, the length of every other
                                            // application, category, directory and group ID in
                                            // these callbacks, so keep the padding in step when
                                            // changing a prefix.
                                            const std::string idp = "EmployeesIDP" + n + "000000000";
                                            // The string idp ties the next two calls together: the
                                            // directory is added under the same ID that the
                                            // identity provider gets here.
                                            api.AddIDP("1-ABCDE", "Employees", idp);
                                            api.AddDirectory(idp, "Cloud Directory", "CloudDirectory" + n + "0000000",
                                                             {{"Inventory", "InventoryGroup" + n + "0000000"}});
                                            // A second contract with the same connector and identity
                                            // provider, where an application moved to it is made again.
                                            const std::string other_idp = "EmployeesIDP" + n + "100000000";
                                            // This provider has the same display name as the one
                                            // in 1-ABCDE, so the name alone does not tell them
                                            // apart; the contract and the ID do. For kFirst the
                                            // two IDs are EmployeesIDP1000000000 and
                                            // EmployeesIDP1100000000.
                                            api.AddIDP("2-ABCDE", "Employees", other_idp);
                                            api.AddDirectory(other_idp, "Cloud Directory",
                                                             "CloudDirectory" + n + "1000000",
                                                             {{"Inventory", "InventoryGroup" + n + "1000000"}});
                                            // Members not assigned below keep the defaults of
                                            // FakeAPI::Connector. Nothing here uses n, so the
                                            // connector has the same contract, name and state
                                            // under both seeds.
                                            FakeAPI::Connector dc1;
                                            dc1.contract = "2-ABCDE";
                                            dc1.name = "dc1-docker-01";
                                            dc1.state = 4;
                                            // The connector is moved into the call, so dc1 must
                                            // not be read after this line.
                                            api.AddConnector(std::move(dc1));
                                          },
                                      // The application whose cipher suites the examples read.
                                      .example_reads =
                                          [](FakeAPI& api) {
                                            // The ID is a literal and this callback takes no seed,
                                            // so the application is the same whichever examples
                                            // are loaded. The last argument maps a suite name to
                                            // its attributes, which mix booleans and strings.
                                            api.AddApplication(
                                                "1-ABCDE", "storefront-portal", "Nz8fXUWGRcmJsDcOhJpEGg",
                                                {{"TLSv1.2-2020", {{"default", true},
                                                                   {"selected", true},
                                                                   {"ssl_cipher", "ECDHE-RSA-AES256-GCM-SHA384"},
                                                                   {"ssl_protocols", "TLSv1.2;"},
                                                                   {"weak_cipher", false}}}});
                                          },
                                      .others =
                                          [](FakeAPI& api) {
                                            // These three records go into 1-ABCDE, the contract
                                            // the examples also use, so with both loaded that
                                            // contract holds two identity providers, "Employees"
                                            // and "other".
                                            api.AddApplication("1-ABCDE", "other", "OtherApplication000000");
                                            api.AddCategory("1-ABCDE", "other", "OtherCategory000000000");
                                            api.AddIDP("1-ABCDE", "other", "OtherIDP00000000000000");
                                          },
                                      .reads =
                                          {
                                              // A contract the platform knows, with no identity provider.
                                              {"tivrak_quinby_idps", Holding::kNothing,
                                               [](FakeAPI& api, fake::FakePlatform&) {
                                                 // The contract added and the one returned as the
                                                 // argument must be the same string. No other
                                                 // callback here puts anything in 1-FGHIJ, whereas
                                                 // the examples give 1-ABCDE an identity provider.
                                                 api.AddContract("1-FGHIJ");
                                                 return Arguments{{"contract_id", "1-FGHIJ"}};
                                               }},
                                              // A contract the platform knows, with no application,
                                              // category or connector.
                                              {"tivrak_quinby_applications", Holding::kNothing,
                                               [](FakeAPI& api, fake::FakePlatform&) {
                                                 // The empty Arguments means this data source is read
                                                 // without inputs, unlike the identity provider entry
                                                 // above, which has to name its contract.
                                                 api.AddContract("1-ABCDE");
                                                 return Arguments{};
                                               }},
                                              {"tivrak_quinby_app_categories", Holding::kNothing,
                                               [](FakeAPI& api, fake::FakePlatform&) {
                                                 api.AddContract("1-ABCDE");
                                                 return Arguments{};
                                               }},
                                              {"tivrak_quinby_connectors", Holding::kNothing,
                                               [](FakeAPI& api, fake::FakePlatform&) {
                                                 api.AddContract("1-ABCDE");
                                                 return Arguments{};
                                               }},
                                          }});
}

}  // namespace tivrak::provider::products::quinby::testsupport
