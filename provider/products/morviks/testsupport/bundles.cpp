/*
 * Bundles are built wholly in memory: Tar lets libarchive write into a string through Append, and
 * Gzip compresses a string with a single deflate call. Bundle runs one after the other. Every
 * entry gets the same modification time, so the archive does not depend on when it is built.
 */
#include "provider/products/morviks/testsupport/bundles.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace tivrak::provider::products::morviks::testsupport {

namespace {

la_ssize_t Append(struct archive*, void* out, const void* buf, size_t n) {
  // Returning n tells libarchive that the whole block was taken.
  static_cast<std::string*>(out)->append(static_cast<const char*>(buf), n);
  return static_cast<la_ssize_t>(n);
}

}  // namespace

std::string Tar(const std::vector<TarEntry>& entries) {
  std::string out;
  struct archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  // 1 turns off the padding of the last block, which would otherwise grow small archives.
  archive_write_set_bytes_in_last_block(a, 1);
  if (archive_write_open(a, &out, nullptr, Append, nullptr) != ARCHIVE_OK) throw std::runtime_error("tar open");
  for (const TarEntry& e : entries) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, e.directory ? 0755 : 0644);
    archive_entry_set_size(entry, e.directory ? 0 : static_cast<la_int64_t>(e.data.size()));
    archive_entry_set_mtime(entry, 1700000000, 0);
    if (archive_write_header(a, entry) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(a));
    if (!e.directory && !e.data.empty()) archive_write_data(a, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  // Closing writes the end-of-archive marker through Append, so it must come before out is
  // returned.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

std::string Gzip(const std::string& data, int level) {
  z_stream z;
  std::memset(&z, 0, sizeof z);
  // Adding 16 to the window bits selects the gzip wrapper instead of the zlib one.
  if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // The buffer holds the worst case, so one Z_FINISH call can reach the stream's end; the surplus
  // is cut off below.
  std::string out(deflateBound(&z, data.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string Bundle(const std::vector<TarEntry>& entries, int level) { return Gzip(Tar(entries), level); }

}  // namespace tivrak::provider::products::morviks::testsupport
