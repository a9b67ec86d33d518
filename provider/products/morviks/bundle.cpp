/*
 * Turns a gzip-compressed tar bundle into a content hash, and fetches, opens or reads the bundle
 * that is to be hashed or uploaded. For the hash, bytes are pulled through a chain: libarchive
 * asks the feed, the feed asks the gzip reader, and that one reads the source, so a bundle is
 * never held whole by the hashing itself. The gzip reader must be started before the first tar
 * read, and is moved to its next member after each archive. Small helpers at the end pick the
 * latest version and word validation results.
 */
#include "provider/products/morviks/bundle.h"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "apiclient/http/client.h"
#include "apiclient/http/message.h"
#include "apiclient/morviks/types.h"
#include "base/crypto.h"
#include "base/json.h"
#include "base/time.h"

namespace tivrak::provider::products::morviks {

namespace http = apiclient::http;
namespace api = apiclient::morviks;

namespace {

constexpr size_t kChunk = 64 * 1024;

// Every gzip member of `source` decompressed in turn, as one stream: a tar archive may run on
// across members. One read never spans two members, so the caller can tell where a tar archive
// that ended early stopped and go on with the next member.
class GzipReader final : public http::Reader {
 public:
  // Keeps a reference, so `source` must outlive the reader.
  explicit GzipReader(http::Reader& source) : source_(source), in_(kChunk, '\0') {}
  // zlib's state is released only if it was set up; `open_` stays false when `inflateInit2` fails.
  ~GzipReader() override {
    if (open_) inflateEnd(&z_);
  }
  // A copy would share zlib's internal state and release it a second time.
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;

  // Reads the first member's header, so a stream that is not gzip fails before any tar reading.
  Status Start() {
    std::memset(&z_, 0, sizeof z_);
    // MAX_WBITS is 15, and adding 16 makes zlib accept the gzip wrapper only: 31 in all.
    if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) return Error::New("gzip: cannot start the decompressor");
    open_ = true;
    TIVRAK_RETURN_IF_ERROR(Fill());
    // Must come before `CheckMagic`, which looks at the first input byte without asking whether
    // there is one.
    if (z_.avail_in == 0) return Error::New("gzip: unexpected EOF");
    return CheckMagic();
  }

  // Returns 0 only at the end of the whole stream, since readers take 0 as the end. A pass that
  // yields nothing, such as one over a header or an empty member, therefore loops on. The end of a
  // member is only noted; the next call starts the following one.
  Result<size_t> Read(char* buf, size_t n) override {
    size_t got = 0;
    while (got == 0 && !done_) {
      if (at_member_end_) {
        TIVRAK_ASSIGN_OR_RETURN(bool more, BeginNextMember());
        if (!more) break;
      }
      TIVRAK_ASSIGN_OR_RETURN(got, Inflate(buf, n));
    }
    return got;
  }

  // Skips what is left of the current member; true when another member follows, positioned at
  // its start.
  Result<bool> NextMember() {
    // The length of a member is not known beforehand, so the rest is decompressed and thrown away
    // to find its end. Damage in that rest is still an error.
    std::string scratch(kChunk, '\0');
    while (!at_member_end_ && !done_) {
      TIVRAK_RETURN_IF_ERROR(Inflate(scratch.data(), scratch.size()));
    }
    // Reading the tar archive may already have run to the end of the source, in which case no
    // further member is looked for.
    if (done_) return false;
    return BeginNextMember();
  }

 private:
  Result<size_t> Inflate(char* buf, size_t n) {
    TIVRAK_RETURN_IF_ERROR(FillIfEmpty());
    // Input that runs out while a member is still open is a truncated stream; a clean end is
    // recognised only between members.
    if (z_.avail_in == 0) return Error::New("gzip: unexpected EOF");
    z_.next_out = reinterpret_cast<Bytef*>(buf);
    // zlib counts in `uInt`, so a larger `n` is cut to what that type can hold.
    z_.avail_out = static_cast<uInt>(std::min<size_t>(n, std::numeric_limits<uInt>::max()));
    const int rc = inflate(&z_, Z_NO_FLUSH);
    const size_t got = z_.next_out - reinterpret_cast<Bytef*>(buf);
    if (rc == Z_STREAM_END) {
      at_member_end_ = true;
    } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && got > 0)) {
      return Errorf("gzip: {}", z_.msg != nullptr ? z_.msg : "invalid data");
    }
    return got;
  }
  // After a member's end: the next member's header, or the end of the stream.
  Result<bool> BeginNextMember() {
    TIVRAK_RETURN_IF_ERROR(FillIfEmpty());
    // The source ended exactly at a member's end, which is the one regular way for the stream to
    // finish.
    if (z_.avail_in == 0) {
      done_ = true;
      return false;
    }
    TIVRAK_RETURN_IF_ERROR(CheckMagic());
    // Resets the decompression state but leaves `next_in` and `avail_in` alone, so input already
    // buffered for the next member is kept.
    inflateReset(&z_);
    at_member_end_ = false;
    return true;
  }
  // Overwrites the buffer from its start, so it may be called only once the earlier input is used
  // up.
  Status Fill() {
    TIVRAK_ASSIGN_OR_RETURN(size_t n, source_.Read(in_.data(), in_.size()));
    z_.next_in = reinterpret_cast<Bytef*>(in_.data());
    z_.avail_in = static_cast<uInt>(n);
    return Ok();
  }
  Status FillIfEmpty() { return z_.avail_in == 0 ? Fill() : Ok(); }
  // The two magic bytes, which may arrive in separate reads.
  Status CheckMagic() {
    // Needs at least one byte of input. The bytes are only looked at, not consumed, because
    // `inflate` must still see the whole header.
    if (z_.next_in[0] != 0x1f) return Error::New("gzip: invalid header");
    if (z_.avail_in > 1) return z_.next_in[1] == 0x8b ? Ok() : Error::New("gzip: invalid header");
    // When 0x1f is the last byte of a chunk, it moves to index 0 and the next read lands behind
    // it: n new bytes leave n + 1 available. Filling as usual would lose it.
    in_[0] = static_cast<char>(z_.next_in[0]);
    TIVRAK_ASSIGN_OR_RETURN(size_t n, source_.Read(in_.data() + 1, in_.size() - 1));
    z_.next_in = reinterpret_cast<Bytef*>(in_.data());
    z_.avail_in = static_cast<uInt>(n + 1);
    if (n == 0) return Error::New("gzip: unexpected EOF");
    return static_cast<unsigned char>(in_[1]) == 0x8b ? Ok() : Error::New("gzip: invalid header");
  }

  http::Reader& source_;
  // `next_in` points into this buffer, so it is never resized after construction.
  std::string in_;
  z_stream z_{};
  bool open_ = false;
  bool at_member_end_ = false;
  bool done_ = false;
};

// libarchive pulls the tar stream through this; a read failure of the source is kept so that it
// is reported as itself rather than as libarchive's wording of it.
struct Feed {
  http::Reader& source;
  // libarchive works directly on this buffer until it asks for more, so it has to live as long as
  // the reading does.
  std::string buf = std::string(kChunk, '\0');
  std::optional<Error> failure;
};

// Follows libarchive's convention: the number of bytes, 0 for the end, -1 for a failure.
la_ssize_t FeedRead(struct archive* a, void* client, const void** out) {
  auto* feed = static_cast<Feed*>(client);
  Result<size_t> n = feed->source.Read(feed->buf.data(), feed->buf.size());
  if (!n.ok()) {
    feed->failure = n.error();
    // The message goes through "%s" so that a percent sign in it is not taken as a format.
    archive_set_error(a, EIO, "%s", n.error().Message().c_str());
    return -1;
  }
  *out = feed->buf.data();
  return static_cast<la_ssize_t>(*n);
}

struct ArchiveCloser {
  void operator()(struct archive* a) const { archive_read_free(a); }
};

// The kept read failure wins over libarchive's text, so a truncated gzip stream is reported as
// "gzip: unexpected EOF" and not as a tar error.
Error ArchiveError(struct archive* a, const Feed& feed) {
  if (feed.failure) return *feed.failure;
  const char* msg = archive_error_string(a);
  return Errorf("archive/tar: {}", msg != nullptr ? msg : "invalid tar archive");
}

// Owns the handle and closes it once, whether by `Close` or on destruction; after that, reads
// return 0 as at the end of the file.
class FileReader final : public http::Reader {
 public:
  explicit FileReader(std::FILE* f) : f_(f) {}
  ~FileReader() override { Close(); }
  Result<size_t> Read(char* buf, size_t n) override {
    if (f_ == nullptr) return size_t{0};
    const size_t got = std::fread(buf, 1, n, f_);
    // Bytes read before an error are handed out first; the stream's error flag stays set, so the
    // next read, which gets nothing, reports it.
    if (got == 0 && std::ferror(f_)) return Errorf("read error: {}", std::strerror(errno));
    return got;
  }
  void Close() override {
    if (f_ != nullptr) std::fclose(f_);
    f_ = nullptr;
  }

 private:
  std::FILE* f_;
};

// A plain unsigned GET on the process's default transport; only a 2xx answer is a bundle.
Result<http::Response> Fetch(const Context& ctx, const std::string& url) {
  TIVRAK_ASSIGN_OR_RETURN(http::Request req, http::NewRequest(ctx, "GET", url));
  http::Client client;
  TIVRAK_ASSIGN_OR_RETURN(http::Response resp, client.Do(req));
  if (resp.status_code < 200 || resp.status_code > 299) {
    // The response does not leave this function on failure, so its body is closed here.
    if (resp.body) resp.body->Close();
    return Errorf("GET {}: unexpected status {}", url, resp.status.empty() ? std::to_string(resp.status_code)
                                                                           : resp.status);
  }
  // Callers use the body without testing it, so a missing one becomes an empty one.
  if (!resp.body) resp.body = http::MakeBody("");
  return resp;
}

}  // namespace

Result<std::vector<BundleFile>> HashTarFiles(http::Reader& tar) {
  std::unique_ptr<struct archive, ArchiveCloser> a(archive_read_new());
  // Only tar formats are enabled and no decompression filter, as the gzip layer is already gone
  // from the stream.
  archive_read_support_format_tar(a.get());
  archive_read_support_format_gnutar(a.get());
  // An empty stream is an archive without entries.
  archive_read_support_format_empty(a.get());
  Feed feed{tar, std::string(kChunk, '\0'), std::nullopt};
  if (archive_read_open(a.get(), &feed, nullptr, FeedRead, nullptr) != ARCHIVE_OK) {
    return ArchiveError(a.get(), feed);
  }
  std::vector<BundleFile> files;
  std::string chunk(kChunk, '\0');
  for (;;) {
    struct archive_entry* entry = nullptr;
    const int rc = archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    // A warning still comes with a usable entry, so it is accepted here; while data is read, every
    // negative result, warnings included, is an error.
    if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) return ArchiveError(a.get(), feed);
    const char* name = archive_entry_pathname(entry);
    BundleFile file{name != nullptr ? name : "", {}};
    Sha256Hasher h;
    for (;;) {
      const la_ssize_t n = archive_read_data(a.get(), chunk.data(), chunk.size());
      if (n < 0) return ArchiveError(a.get(), feed);
      if (n == 0) break;
      h.Update(std::string_view(chunk.data(), static_cast<size_t>(n)));
    }
    file.digest = h.Final();
    files.push_back(std::move(file));
  }
  return files;
}

Result<std::string> GetSHAFromBundle(http::Reader& bundle) {
  GzipReader gz(bundle);
  TIVRAK_RETURN_IF_ERROR(gz.Start());
  std::vector<BundleFile> files;
  // A tar archive that ends before the last member leaves the next members to their own archives
  // (bundles joined with cat); what follows the end within one member is not part of the bundle.
  for (;;) {
    // For one archive split over two members, this call reads across both and the loop runs once.
    // For two bundles joined, the first archive stops at its own end marker and the loop runs
    // twice.
    TIVRAK_ASSIGN_OR_RETURN(std::vector<BundleFile> more, HashTarFiles(gz));
    files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    TIVRAK_ASSIGN_OR_RETURN(bool next, gz.NextMember());
    if (!next) break;
  }
  // Entries of equal name are ordered by content, so duplicates cannot make equal bundles differ.
  std::sort(files.begin(), files.end(), [](const BundleFile& x, const BundleFile& y) {
    return x.name != y.name ? x.name < y.name : x.digest < y.digest;
  });
  Sha256Hasher all;
  for (const BundleFile& f : files) {
    // The name's bytes come first and then the raw 32-byte digest, not its hex form. Changing this
    // order or form changes the hash of every bundle that has entries.
    all.Update(f.name);
    all.Update(f.digest);
  }
  return HexEncode(all.Final());
}

Result<std::string> GetSHAFromBundleBytes(std::string bytes) {
  http::BytesReader r(std::move(bytes));
  return GetSHAFromBundle(r);
}

Result<std::shared_ptr<http::Reader>> OpenFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return Errorf("open {}: {}", path, std::strerror(errno));
  return std::shared_ptr<http::Reader>(std::make_shared<FileReader>(f));
}

Status DownloadFile(const Context& ctx, const std::string& path, const std::string& url) {
  // Fetched before the file system is touched, so a refused download neither makes directories nor
  // empties an existing file.
  TIVRAK_ASSIGN_OR_RETURN(http::Response resp, Fetch(ctx, url));
  // Closes the body on each way out of the function, early errors included.
  struct CloseBody {
    http::Reader& r;
    ~CloseBody() { r.Close(); }
  } close_body{*resp.body};
  std::error_code ec;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) {
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec) return Errorf("mkdir {}: {}", p.parent_path().string(), ec.message());
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Errorf("open {}: {}", path, std::strerror(errno));
  std::string chunk(kChunk, '\0');
  for (;;) {
    TIVRAK_ASSIGN_OR_RETURN(size_t n, resp.body->Read(chunk.data(), chunk.size()));
    if (n == 0) break;
    out.write(chunk.data(), static_cast<std::streamsize>(n));
    if (!out) return Errorf("write {}: {}", path, std::strerror(errno));
  }
  // Closing flushes what is still buffered, so a full disk may show up only here; the destructor
  // would drop that error.
  out.close();
  if (!out) return Errorf("close {}: {}", path, std::strerror(errno));
  return Ok();
}

Result<std::string> ConvertLocalBundleFileIntoBytes(const Context& ctx, const BundleSource& source) {
  std::string file = source.local_bundle;
  // An exact text comparison: even a trailing slash more makes the value a local path.
  if (source.local_bundle == source.bundle_url) {
    if (Status got = DownloadFile(ctx, source.download_path, source.bundle_url); !got.ok()) {
      return Errorf("cannot download '{}' from {}: {}", source.download_path, source.bundle_url, got.error());
    }
    file = source.download_path;
  }
  TIVRAK_ASSIGN_OR_RETURN(std::shared_ptr<http::Reader> r, OpenFile(file));
  return http::ReadAll(*r);
}

Result<std::shared_ptr<http::Reader>> OpenBundleFile(const Context& ctx, const BundleSource& source) {
  if (source.local_bundle == source.bundle_url) {
    Result<http::Response> resp = Fetch(ctx, source.bundle_url);
    if (!resp.ok()) return Errorf("cannot dowload default bundle: {}", resp.error());
    return resp->body;
  }
  Result<std::shared_ptr<http::Reader>> f = OpenFile(source.local_bundle);
  if (!f.ok()) return Errorf("cannot open bundle file ({}): {}", source.local_bundle, f.error());
  return f;
}

Result<std::string> GetLatestMorvikIDBundleVersion(const api::ListMorvikVersionsResponse& versions) {
  std::optional<Time> best;
  std::string latest;
  for (const api::MorvikVersion& v : versions.MorvikVersions) {
    TIVRAK_ASSIGN_OR_RETURN(Time at, ParseRFC3339(v.CreatedTime));
    // The first version is taken unconditionally and later ones only if strictly newer. Every time
    // is parsed, so one malformed time fails the call even if that version could not win.
    if (!best || at.After(*best)) {
      best = at;
      latest = v.Version;
    }
  }
  return latest;
}

Result<std::vector<std::string>> ConvertWarningsToListOfStrings(const api::ValidateBundleResponse& response) {
  std::vector<std::string> out;
  for (const api::ValidationIssue& w : response.Warnings) {
    TIVRAK_ASSIGN_OR_RETURN(std::string text, json::Marshal(w));
    out.push_back(std::move(text));
  }
  return out;
}

std::string FormatIssues(const std::vector<api::ValidationIssue>& issues) {
  std::string out = "[";
  for (size_t i = 0; i < issues.size(); ++i) {
    if (i > 0) out += ' ';
    // Doubled braces are fmt's escape for literal ones: type "t1" and message "m1" give "{t1 m1}".
    // An empty list gives "[]".
    out += fmt::format("{{{} {}}}", issues[i].Type, issues[i].Message);
  }
  return out + "]";
}

}  // namespace tivrak::provider::products::morviks
