/*
 * Drives the client against a fake platform and compares texts: method, path, query and body on
 * the way out, the re-encoded result or the error message on the way back. One table of operations
 * feeds both the test of good answers and the test of refused statuses, so a row added there is
 * checked both ways. Invalid requests have a table of their own. The import is tested by itself
 * because its body is a multipart form, and the last test takes documents through the JSON codec
 * alone.
 */
#include "apiclient/apidefinitions/v0/v0.h"

#include <gtest/gtest.h>

#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::apidefinitions::v0 {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using tivrak::testing::fakeplatform::Reply;

using Case = apitest::Operation<APIDefinitions>;

// Resources "/b" before "/a": the order survives both ways.
const std::string kDoc =
    R"({"name":"pets","hostnames":["a.example.com"],"basePath":"","resources":{"/b":{"name":"b","get":)"
    R"({"parameters":[{"name":"id","type":"integer","in":"path","required":false,"minimum":1.5}]}},"/a":{"name":"a"}}})";
// The document of kDoc with four members behind it. It answers the register, read and update rows,
// and Doc() reads its request out of it.
const std::string kAPI =
    R"({"name":"pets","hostnames":["a.example.com"],"basePath":"","resources":{"/b":{"name":"b","get":)"
    R"({"parameters":[{"name":"id","type":"integer","in":"path","required":false,"minimum":1.5}]}},"/a":{"name":"a"}},)"
    R"("contractId":"C-1","groupId":5,"id":7,"recordVersion":2})";
// "/login" stands before "/a" and "/a" is an empty object, so a codec that sorted the paths or
// dropped empty resources would not give this text back.
const std::string kOps =
    R"({"operations":{"/login":{"sign in":{"method":"POST","purpose":"LOGIN","parameters":{"user":)"
    R"({"path":["user"],"usedForLogin":true}}}},"/a":{}}})";

// An EXPECT, because gtest's ASSERT macros need a function that returns void; after a failure the
// caller still gets the record.
RegisterAPIRequest Parsed(std::string_view text) {
  RegisterAPIRequest r;
  EXPECT_TRUE(json::Unmarshal(text, r).ok()) << text;
  return r;
}
// A registration does not carry the id and recordVersion of kAPI: the POST body expected below
// stops at "groupId":5.
RegisterAPIRequest Doc() { return Parsed(kAPI); }

// Mind the order in the braces: {3, 7} is version 3 of API 7, as the path endpoints/7/versions/3
// shows.
std::vector<Case> Cases() {
  // Deleting is a PUT of an empty operations object. The platform answers with kOps, but the
  // result wanted names the 7 and 3 of the request instead.
  return {
      {"DeleteResourceOperation", [](APIDefinitions& c) { return Encoded(c.DeleteResourceOperation(Bg(), {3, 7})); },
       "PUT", "/api-definitions/v0/endpoints/7/versions/3/operations", "", R"({"operations":{}})", 200, kOps,
       R"({"apiEndpointId":7,"versionNumber":3,"status":200,"detail":"Api resource operations for Endpoint is Deleted"})",
       &ErrDeleteResourceOperation},
      {"GetAPIVersion", [](APIDefinitions& c) { return Encoded(c.GetAPIVersion(Bg(), {3, 7})); }, "GET",
       "/api-definitions/v0/endpoints/7/versions/3", "", "", 200, kAPI, "", &ErrGetAPIVersion},
      {"GetResourceOperation", [](APIDefinitions& c) { return Encoded(c.GetResourceOperation(Bg(), {3, 7})); },
       "GET", "/api-definitions/v0/endpoints/7/versions/3/operations", "", "", 200, kOps, "",
       &ErrGetResourceOperation},
      {"RegisterAPI", [](APIDefinitions& c) { return Encoded(c.RegisterAPI(Bg(), Doc())); }, "POST",
       "/api-definitions/v0/endpoints", "",
       R"({"name":"pets","hostnames":["a.example.com"],"basePath":"","resources":{"/b":{"name":"b","get":)"
       R"({"parameters":[{"name":"id","type":"integer","in":"path","required":false,"minimum":1.5}]}},"/a":{"name":"a"}},)"
       R"("contractId":"C-1","groupId":5})",
       201, kAPI, "", &ErrRegisterAPI},
      {"ToOpenAPIFile", [](APIDefinitions& c) -> Result<std::string> {
         // The export is plain text, not a record, so it is marshalled into a JSON string to fit
         // the table; hence the escaped quotes in the wanted result.
         TIVRAK_ASSIGN_OR_RETURN(std::string text, c.ToOpenAPIFile(Bg(), {3, 7}));
         return json::Marshal(text);
       },
       "GET", "/api-definitions/v0/endpoints/7/versions/3/openapi", "", "", 200, R"({"openapi":"3.0.0"})",
       R"("{\"openapi\":\"3.0.0\"}")", &ErrToOpenAPIFile},
      {"UpdateAPIVersion",
       [](APIDefinitions& c) {
         // Here the API ID comes first and the version second, the reverse of the {3, 7} requests.
         // A swap would compile and show only in the path.
         UpdateAPIVersionRequest r{7, 3, {}};
         // Assigns just the registration part of the body; RecordVersion lies outside it and is
         // set on its own.
         static_cast<RegisterAPIRequest&>(r.Body) = Doc();
         r.Body.RecordVersion = 2;
         return Encoded(c.UpdateAPIVersion(Bg(), r));
       },
       "PUT", "/api-definitions/v0/endpoints/7/versions/3", "",
       R"({"name":"pets","hostnames":["a.example.com"],"basePath":"","resources":{"/b":{"name":"b","get":)"
       R"({"parameters":[{"name":"id","type":"integer","in":"path","required":false,"minimum":1.5}]}},"/a":{"name":"a"}},)"
       R"("contractId":"C-1","groupId":5,"recordVersion":2})",
       200, kAPI, "", &ErrUpdateAPIVersion},
      {"UpdateResourceOperation",
       [](APIDefinitions& c) {
         UpdateResourceOperationRequest r{3, 7, {}};
         EXPECT_TRUE(json::Unmarshal(kOps, r.Body).ok());
         return Encoded(c.UpdateResourceOperation(Bg(), r));
       },
       "PUT", "/api-definitions/v0/endpoints/7/versions/3/operations", "", kOps, 200, kOps, "",
       &ErrUpdateResourceOperation},
  };
}

TEST(APIDocumentsTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

TEST(APIDocumentsTest, AnyOtherStatusIsTheErrorRecord) {
  // The body claims status 500 whatever the HTTP status is, so the check below shows which of the
  // two the record keeps.
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation, R"({"type":"/t","title":"Nope","detail":"no","status":500})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->Status, r.status);
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
        // The sentinel is printed in front of the text but cannot be matched; a caller matches the
        // record.
        EXPECT_FALSE(Is(err, *c.sentinel));
      });
}

TEST(APIDocumentsTest, InvalidRequestsFailBeforeSending) {
  // Messages are compared whole, so the order of their lines counts: keys come sorted, which puts
  // "/users/{id}" before "Hostnames", and each nested level is indented by one more tab.
  const std::vector<apitest::Invalid<APIDefinitions>> cases = {
      {"empty name",
       [](APIDefinitions& c) {
         auto r = Doc();
         r.Name.clear();
         return Drop(c.RegisterAPI(Bg(), r));
       },
       "register API: struct validation: Name: cannot be blank"},
      {"no hostnames, a parameter without a name under its path",
       [](APIDefinitions& c) {
         // An empty list counts as blank. The parameter lacks "in" as well as its name, but only
         // the name is reported.
         return Drop(c.RegisterAPI(
             Bg(), Parsed(R"({"name":"n","hostnames":[],"contractId":"C","groupId":1,"resources":{"/users/{id}":)"
                          R"({"name":"u","get":{"parameters":[{"type":"string"}]}}}})")));
       },
       "register API: struct validation: /users/{id}: {\n\tGet: {\n\t\tParameters[0]: {\n\t\t\tName: cannot "
       "be blank\n\t\t}\n\t}\n}\nHostnames: cannot be blank"},
      {"empty types",
       [](APIDefinitions& c) {
         // Two faults in one parameter give two lines under Parameters[0]. The empty type of the
         // array's items in requestBody adds none.
         return Drop(c.RegisterAPI(
             Bg(), Parsed(R"({"name":"n","hostnames":["h"],"contractId":"C","groupId":1,"resources":{"/r":{"name":"r",)"
                          R"("post":{"parameters":[{"name":"p","type":"","in":"body"}],"requestBody":{"x":)"
                          R"({"name":"x","type":"array","items":{"type":""}}}}}}})")));
       },
       "register API: struct validation: /r: {\n\tPost: {\n\t\tParameters[0]: {\n\t\t\tIn: value 'body' is "
       "invalid. Must be one of: 'cookie', 'query', 'header', 'path'\n\t\t\tType: cannot be blank\n\t\t}\n\t}\n}"},
      {"version 0", [](APIDefinitions& c) { return Drop(c.GetAPIVersion(Bg(), {0, 7})); },
       "get API version: struct validation: Version: cannot be blank"},
      {"export", [](APIDefinitions& c) { return Drop(c.ToOpenAPIFile(Bg(), {0, 0})); },
       "to openapi file: struct validation: ID: cannot be blank\nVersion: cannot be blank"},
      {"operations", [](APIDefinitions& c) { return Drop(c.GetResourceOperation(Bg(), {3, 0})); },
       "get resource operations: struct validation: APIID: cannot be blank"},
      {"update body",
       [](APIDefinitions& c) {
         // Both identifiers are set, so the four lines come from the untouched body; "Body: "
         // stands once, before the first.
         UpdateAPIVersionRequest r{7, 3, {}};
         return Drop(c.UpdateAPIVersion(Bg(), r));
       },
       "update API version: struct validation: Body: ContractID: cannot be blank\nGroupID: cannot be blank\n"
       "Hostnames: cannot be blank\nName: cannot be blank"},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

TEST(APIDocumentsTest, ImportSendsAMultipartForm) {
  struct C {
    std::string name;
    std::optional<std::string> root;
    bool root_part;
  };
  // An absent root sends no part, while a present but empty one does, so the client has to test
  // the optional and not the string's length.
  for (const C& c : std::vector<C>{{"no root", std::nullopt, false}, {"empty root", "", true}, {"root", "main.yaml", true}}) {
    SCOPED_TRACE(c.name);
    Platform p;
    p.fp.Expect("POST", "/api-definitions/v0/endpoints/openapi")
        .Reply(200, R"({"problems":[{"type":"t","title":"w","detail":"d"}],"api":{"name":"n","hostnames":["h"]}})");
    auto r = Client(p.session)->FromOpenAPIFile(Bg(), {"openapi: 3.0.0\n", c.root});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->API.Name, "n");
    ASSERT_EQ(r->Problems.size(), 1u);
    const auto sent = p.fp.LastRequest();
    const std::string type = sent.Header("Content-Type");
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    // The boundary is read from the header and the expected body built from it, so the test fails
    // if header and body disagree.
    const std::string boundary = type.substr(std::string("multipart/form-data; boundary=").size());
    ASSERT_FALSE(boundary.empty());
    // The file's own newline is kept, and the \r\n after it belongs to the delimiter that follows.
    std::string want = "--" + boundary +
                       "\r\nContent-Disposition: form-data; name=\"importFile\"; filename=\"api.json\"\r\n"
                       "Content-Type: application/octet-stream\r\n\r\nopenapi: 3.0.0\n\r\n";
    if (c.root_part) want += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"root\"\r\n\r\n" + *c.root + "\r\n";
    want += "--" + boundary + "--\r\n";
    EXPECT_EQ(sent.body, want);
    EXPECT_EQ(sent.Header("Accept"), "application/json");
    EXPECT_EQ(p.lines.All().find("FromOpenAPIFile"), std::string::npos) << "the import logs nothing";
  }
}

TEST(APIDocumentsTest, DocumentCodec) {
  struct C {
    std::string name, in, out;
  };
  // Members come out in the record's order: "resources" before "securitySchemes" goes in and comes
  // out reversed. Map keys keep the input's order, so "z" stays before "a". A maximum of 1.0 is
  // written as 1, and 0.1 must not become the long decimal that a 32-bit float widened to 64 bits
  // would print.
  const std::vector<C> cases = {
      {"key order of the maps kept", kDoc, kDoc},
      {"a parameter's required written when false too, a property's only when true",
       R"({"name":"n","hostnames":["h"],"resources":{"/":{"name":"r","post":{"parameters":[{"name":"p","type":)"
       R"("string"}],"requestBody":{"b":{"name":"b","type":"string","required":false}}}}}})",
       R"({"name":"n","hostnames":["h"],"resources":{"/":{"name":"r","post":{"parameters":[{"name":"p","type":)"
       R"("string","required":false}],"requestBody":{"b":{"name":"b","type":"string"}}}}}})"},
      {"absent base path stays absent, graphQl false never written",
       R"({"name":"n","hostnames":null,"graphQl":false})", R"({"name":"n","hostnames":null})"},
      {"32-bit decimals in shortest form", R"({"name":"n","hostnames":["h"],"resources":{"/":{"name":"r","get":)"
       R"({"parameters":[{"name":"p","type":"number","minimum":0.1,"maximum":1.0}]}}}})",
       R"({"name":"n","hostnames":["h"],"resources":{"/":{"name":"r","get":)"
       R"({"parameters":[{"name":"p","type":"number","required":false,"minimum":0.1,"maximum":1}]}}}})"},
      {"present empty maps and optional members", R"({"name":"n","hostnames":[],"resources":{},"securitySchemes":{}})",
       R"({"name":"n","hostnames":[],"securitySchemes":{},"resources":{}})"},
      {"request body order", R"({"name":"n","hostnames":["h"],"resources":{"/":{"name":"r","post":{"requestBody":)"
       R"({"z":{"name":"z","type":"string"},"a":{"name":"a","type":"string"}}}}}})",
       R"({"name":"n","hostnames":["h"],"resources":{"/":{"name":"r","post":{"requestBody":)"
       R"({"z":{"name":"z","type":"string"},"a":{"name":"a","type":"string"}}}}}})"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    APIAttributes doc;
    ASSERT_TRUE(json::Unmarshal(c.in, doc).ok());
    EXPECT_EQ(*json::Marshal(doc), c.out);
  }
  // An empty list is refused where an object is due; it is not read as "no resources".
  APIAttributes bad;
  EXPECT_FALSE(json::Unmarshal(R"({"name":"n","resources":[]})", bad).ok());
}

}  // namespace
}  // namespace tivrak::apiclient::apidefinitions::v0
