#include "apiclient/http/url.h"

#include <gtest/gtest.h>

#include "apiclient/http/header.h"

namespace tivrak::apiclient::http {
namespace {

TEST(UrlTest, ParseAndWriteBack) {
  struct Case {
    const char* in;
    const char* scheme;
    const char* host;
    const char* path;
    const char* escaped;
    const char* query;
    const char* out;
  } cases[] = {
      {"https://h.example:8443/a/b?x=1", "https", "h.example:8443", "/a/b", "/a/b", "x=1", "https://h.example:8443/a/b?x=1"},
      {"/users/a b", "", "", "/users/a b", "/users/a%20b", "", "/users/a%20b"},
      {"/a%2Fb", "", "", "/a/b", "/a%2Fb", "", "/a%2Fb"},
      {"/x?", "", "", "/x", "/x", "", "/x?"},
      {"HTTP://H/", "http", "H", "/", "/", "", "http://H/"},
      {"/p!q", "", "", "/p!q", "/p!q", "", "/p!q"},  // the sender's valid escaping is kept
  };
  for (const auto& c : cases) {
    auto u = ParseUrl(c.in);
    ASSERT_TRUE(u.ok()) << c.in << ": " << u.error();
    EXPECT_EQ(u->scheme, c.scheme) << c.in;
    EXPECT_EQ(u->host, c.host) << c.in;
    EXPECT_EQ(u->path, c.path) << c.in;
    EXPECT_EQ(u->EscapedPath(), c.escaped) << c.in;
    EXPECT_EQ(u->raw_query, c.query) << c.in;
    EXPECT_EQ(u->String(), c.out) << c.in;
  }
}

TEST(UrlTest, EscapedPathOfADecodedPath) {
  Url u;
  u.path = "/p!q/a b";
  EXPECT_EQ(u.EscapedPath(), "/p%21q/a%20b");
  EXPECT_EQ(u.RequestUri(), "/p%21q/a%20b");
  u.raw_path = "/p%21q/a%20b";
  EXPECT_EQ(u.EscapedPath(), "/p%21q/a%20b");
  u.raw_path = "/other";  // stale hint: ignored
  EXPECT_EQ(u.EscapedPath(), "/p%21q/a%20b");
}

TEST(UrlTest, ParseFailures) {
  struct Case {
    const char* in;
    const char* err;
  } cases[] = {
      {"/a%zzb", "parse \"/a%zzb\": invalid URL escape \"%zz\""},
      {"/a%4", "parse \"/a%4\": invalid URL escape \"%4\""},
      {"/a\nb", "parse \"/a\\nb\": net/url: invalid control character in URL"},
      {":x", "parse \":x\": missing protocol scheme"},
      {"a:b/c", ""},  // opaque, not an error
      {"http://h:abc/", "parse \"http://h:abc/\": invalid port \":abc\" after host"},
  };
  for (const auto& c : cases) {
    auto u = ParseUrl(c.in);
    if (*c.err == '\0') {
      EXPECT_TRUE(u.ok()) << c.in;
    } else {
      ASSERT_FALSE(u.ok()) << c.in;
      EXPECT_EQ(u.error().Message(), c.err);
    }
  }
}

TEST(UrlTest, QueryEncodingSortsAndFormEncodes) {
  Values v = ParseQuery("b=2&a=1&c=x+y&d=%2C&a=0");
  EXPECT_EQ(EncodeQuery(v), "a=1&a=0&b=2&c=x+y&d=%2C");
  EXPECT_EQ(QueryEscape("a b~*/é"), "a+b~%2A%2F%C3%A9");
  EXPECT_EQ(PathEscape("a b/c;d"), "a%20b%2Fc%3Bd");
  std::optional<Error> err;
  Values bad = ParseQuery("a=%zz&b=1&c;d=2", &err);
  EXPECT_EQ(EncodeQuery(bad), "b=1");
  ASSERT_TRUE(err.has_value());
  EXPECT_EQ(err->Message(), "invalid URL escape \"%zz\"");
}

TEST(UrlTest, ResolveReference) {
  auto base = ParseUrl("https://h/a/b/c?q=1");
  ASSERT_TRUE(base.ok());
  struct Case {
    const char* ref;
    const char* want;
  } cases[] = {
      {"/x", "https://h/x"},          {"d", "https://h/a/b/d"},   {"../d", "https://h/a/d"},
      {"//o/p", "https://o/p"},        {"http://o/p?z", "http://o/p?z"}, {"?r=2", "https://h/a/b/c?r=2"},
  };
  for (const auto& c : cases) {
    auto ref = ParseUrl(c.ref);
    ASSERT_TRUE(ref.ok());
    EXPECT_EQ(base->ResolveReference(*ref).String(), c.want) << c.ref;
  }
}

TEST(HeaderTest, CanonicalNames) {
  EXPECT_EQ(CanonicalHeaderKey("x-custom-id"), "X-Custom-Id");
  EXPECT_EQ(CanonicalHeaderKey("CONTENT-TYPE"), "Content-Type");
  EXPECT_EQ(CanonicalHeaderKey("bad name"), "bad name");
  Header h;
  h.Add("accept", "a");
  h.Add("ACCEPT", "b");
  h.Raw("x-lower").push_back("raw");
  EXPECT_EQ(h.Get("Accept"), "a");
  EXPECT_EQ(h.Values("accept")->size(), 2u);
  EXPECT_FALSE(h.Has("X-Lower"));
  EXPECT_EQ(h.map().count("x-lower"), 1u);
}

}  // namespace
}  // namespace tivrak::apiclient::http
