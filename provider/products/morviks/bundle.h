// Code bundles of edge-compute functions: gzip-compressed tar archives. Their content hash does
// not depend on the order of the entries or on the compression, so a repacked bundle plans
// nothing while a change anywhere in it makes a new version.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/result.h"

namespace tivrak::apiclient::http {
class Reader;
}
namespace tivrak::apiclient::morviks {
struct ListMorvikVersionsResponse;
struct ValidateBundleResponse;
struct ValidationIssue;
}  // namespace tivrak::apiclient::morviks

namespace tivrak::provider::products::morviks {

// One archive entry: its name as stored and the raw SHA-256 of its data.
struct BundleFile {
  std::string name;
  std::string digest;
};

// The entries of a tar archive, in archive order, each hashed as it streams by. Every entry
// counts, directories and links included (their data is empty); long-name and extended headers
// only name the entry they precede.
Result<std::vector<BundleFile>> HashTarFiles(apiclient::http::Reader& tar);

// 64 lower-case hex digits over the gzip bundle read once from `bundle`. Every gzip member is
// read, so nothing can hide behind the first; entries are ordered by name and then by digest, so
// equal bundles hash equally whatever their order. A stream that is not gzip, or a tar archive
// that cannot be read whole, is an error, never a hash.
Result<std::string> GetSHAFromBundle(apiclient::http::Reader& bundle);
// The same over bytes held in memory.
Result<std::string> GetSHAFromBundleBytes(std::string bytes);

// A local file read as a stream.
Result<std::shared_ptr<apiclient::http::Reader>> OpenFile(const std::string& path);

// Where a function's bundle comes from: `local_bundle` as configured, and the built-in default
// bundle's address with the file it is downloaded to. Only the exact default address is fetched;
// any other text is a local path.
struct BundleSource {
  std::string local_bundle;
  std::string bundle_url;
  std::string download_path;
};

// The bundle's bytes whole, for upload: the default bundle is downloaded to its file first.
Result<std::string> ConvertLocalBundleFileIntoBytes(const Context& ctx, const BundleSource& source);
// The bundle as a stream, for hashing at plan time: the default bundle is streamed from its
// address and nothing is written.
Result<std::shared_ptr<apiclient::http::Reader>> OpenBundleFile(const Context& ctx, const BundleSource& source);
// Stores the document at `url` in `path`, making its directories. An answer other than 2xx is an
// error naming the address and status; its body is never stored.
Status DownloadFile(const Context& ctx, const std::string& path, const std::string& url);

// The version created last (the first listed of equal times); "" for none. A creation time that
// does not parse is the error.
Result<std::string> GetLatestMorvikIDBundleVersion(const apiclient::morviks::ListMorvikVersionsResponse& versions);
// Each warning as compact JSON {"type","message"}, in order.
Result<std::vector<std::string>> ConvertWarningsToListOfStrings(
    const apiclient::morviks::ValidateBundleResponse& response);
// "[{t1 m1} {t2 m2}]": the validation errors as a user reads them.
std::string FormatIssues(const std::vector<apiclient::morviks::ValidationIssue>& issues);

}  // namespace tivrak::provider::products::morviks
