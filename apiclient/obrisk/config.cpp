#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "apiclient/obrisk/obrisk.h"
#include "base/text.h"

namespace tivrak::apiclient::obrisk {

namespace {

using Sections = std::map<std::string, std::map<std::string, std::string>>;

bool IsIniSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view TrimIni(std::string_view s) {
  while (!s.empty() && IsIniSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsIniSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Cuts a ";" comment that follows white space; a ";" inside a value (secrets may hold one) stays.
std::string_view CutInlineComment(std::string_view v) {
  for (size_t i = 1; i < v.size(); ++i) {
    if (v[i] == ';' && IsIniSpace(v[i - 1])) return TrimIni(v.substr(0, i));
  }
  return v;
}

// Sections, "key = value" (or "key: value") lines, ";" and "#" comment lines. Every line stands
// on its own: an indented line is a key of its own, never the continuation of the one before, and
// lines have no length limit. Names are kept as written, so matching is case-sensitive. Gives the
// number of the first line that is none of these, or 0.
int ParseIni(std::string_view text, Sections& out) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string section;
  int lineno = 0, first_error = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++lineno;
    line = TrimIni(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string_view::npos) {
        if (!first_error) first_error = lineno;
        continue;
      }
      section = std::string(TrimIni(line.substr(1, close - 1)));
      out[section];
      continue;
    }
    size_t sep = line.find_first_of("=:");
    if (sep == std::string_view::npos || sep == 0) {
      if (!first_error) first_error = lineno;
      continue;
    }
    out[section][std::string(TrimIni(line.substr(0, sep)))] = std::string(CutInlineComment(TrimIni(line.substr(sep + 1))));
  }
  return first_error;
}

std::string SysErrorText(int err) {
  std::string t = std::strerror(err);
  if (!t.empty() && t[0] >= 'A' && t[0] <= 'Z' && (t.size() < 2 || !(t[1] >= 'A' && t[1] <= 'Z'))) {
    t[0] = static_cast<char>(t[0] - 'A' + 'a');
  }
  return t;
}

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return nullptr;
}

// Reads a regular file of at most kMaxCredentialsFile bytes. A device, pipe or socket could feed
// gigabytes or block for ever, so the kind is checked on the open descriptor (links resolved),
// which a non-blocking open gets without waiting for a pipe's writer.
Status ReadCredentialsFile(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Error::New(fmt::format("open {}: {}", path, SysErrorText(errno)));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Error::New(fmt::format("stat {}: {}", path, SysErrorText(errno)));
  if (!S_ISREG(st.st_mode)) {
    const char* kind = FileKind(st.st_mode);
    return Error::New(kind ? fmt::format("{} is {}, not a regular file", Quote(path), kind)
                           : fmt::format("{} is not a regular file", Quote(path)));
  }
  auto too_large = [&] { return Error::New(fmt::format("{} is larger than 1 MiB", Quote(path))); };
  if (st.st_size > kMaxCredentialsFile) return too_large();
  char buf[8192];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::New(fmt::format("read {}: {}", path, SysErrorText(errno)));
    if (n == 0) return Ok();
    // The file may have grown since it was measured.
    if (static_cast<int64_t>(out.size()) + n > kMaxCredentialsFile) return too_large();
    out.append(buf, static_cast<size_t>(n));
  }
}

bool IsPort(std::string_view p) {
  if (p.empty() || p.size() > 5) return false;
  int n = 0;
  for (char c : p) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 65535;
}

bool IsDnsName(std::string_view name) {
  if (name.empty() || name.size() > 253) return false;
  for (const std::string& label : Split(name, ".")) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    }
  }
  return true;
}

bool IsHostAndPort(std::string_view host) {
  std::string_view name = host, port;
  bool ipv6 = false;
  if (host.starts_with('[')) {
    size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    name = host.substr(1, close - 1);
    std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && (rest[0] != ':' || !IsPort(rest.substr(1)))) return false;
    ipv6 = true;
  } else if (size_t colon = host.find(':'); colon != std::string_view::npos) {
    name = host.substr(0, colon);
    port = host.substr(colon + 1);
    if (!IsPort(port)) return false;
  }
  const std::string text(name);
  unsigned char addr[sizeof(in6_addr)];
  if (ipv6) return inet_pton(AF_INET6, text.c_str(), addr) == 1;
  return inet_pton(AF_INET, text.c_str(), addr) == 1 || IsDnsName(name);
}

std::optional<int> ParseIntField(std::string_view v) {
  auto n = ParseInt(v, 10, 32);
  if (!n.ok()) return std::nullopt;
  return static_cast<int>(*n);
}

// Lexical clean of a slash-separated path: repeated slashes, "." and ".." resolved, no trailing
// slash; the form a joined path takes, which the loading error then shows.
std::string CleanPath(std::string_view p) {
  if (p.empty()) return ".";
  const bool rooted = p[0] == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string_view::npos) j = p.size();
    std::string_view seg = p.substr(i, j - i);
    i = j + 1;
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(seg);
      }
      continue;
    }
    parts.push_back(seg);
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) out += '/';
    out += parts[k];
  }
  return out.empty() ? "." : out;
}

}  // namespace

Result<std::string> ExpandHomeDir(std::string_view path) {
  if (path.empty() || path[0] != '~') return std::string(path);
  if (path.size() > 1 && path[1] != '/' && path[1] != '\\') {
    return Error::New("cannot expand user-specific home dir");
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return Error::New("$HOME is not defined");
  std::string joined = home;
  if (path.size() > 1) {
    joined += '/';
    joined += path.substr(1);
  }
  return CleanPath(joined);
}

Status Config::FromFile(std::string_view path_in, std::string_view section_name) {
  auto path = ExpandHomeDir(path_in);
  if (!path.ok()) return Errorf("invalid path: {}", path.error());

  std::string content;
  if (Status st = ReadCredentialsFile(*path, content); !st.ok()) {
    return Errorf("{}: {}", ErrLoadingFile, st.error().Message());
  }
  Sections sections;
  if (int line = ParseIni(content, sections); line > 0) {
    return Errorf("{}: {}", ErrLoadingFile, fmt::format("parse error on line {}", line));
  }

  auto it = sections.find(std::string(section_name));
  if (it == sections.end()) {
    return Errorf("{}: {}", ErrSectionNotFound, fmt::format("section {} does not exist", Quote(section_name)));
  }
  const auto& keys = it->second;
  auto get = [&](const char* k) -> const std::string* {
    auto f = keys.find(k);
    return f == keys.end() ? nullptr : &f->second;
  };
  if (auto v = get("host")) host = *v;
  if (auto v = get("client_token")) client_token = *v;
  if (auto v = get("client_secret")) client_secret = *v;
  if (auto v = get("access_token")) access_token = *v;
  if (auto v = get("account_key")) account_key = *v;
  if (auto v = get("headers_to_sign")) {
    header_to_sign.clear();
    if (!v->empty()) {
      for (const std::string& item : Split(*v, ",")) header_to_sign.emplace_back(TrimSpace(item));
    }
  }
  // Values that do not convert leave the field as it was.
  if (auto v = get("max_body")) {
    if (auto n = ParseIntField(*v)) max_body = *n;
  }
  if (auto v = get("request_limit")) {
    if (auto n = ParseIntField(*v)) request_limit = *n;
  }
  if (auto v = get("debug")) {
    if (auto b = ParseBool(*v); b.ok()) debug = *b;
  }

  for (const char* required : {"host", "client_token", "client_secret", "access_token"}) {
    if (!get(required)) return Errorf("{}: {}", ErrFileOptionMissing, Quote(required));
  }
  if (max_body < 1) max_body = kDefaultMaxBody;
  return Ok();
}

Status Config::FromEnv(std::string_view section_name) {
  std::string prefix = "TIVRAK";
  if (section_name != "default") {
    prefix += '_';
    for (char c : section_name) prefix += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  auto name = [&](const char* suffix) { return prefix + "_" + suffix; };
  struct Required {
    const char* suffix;
    std::string* field;
  } required[] = {{"HOST", &host}, {"CLIENT_TOKEN", &client_token}, {"CLIENT_SECRET", &client_secret}, {"ACCESS_TOKEN", &access_token}};
  for (const auto& r : required) {
    std::string var = name(r.suffix);
    const char* v = std::getenv(var.c_str());
    if (v == nullptr) return Errorf("{}: {}", ErrEnvOptionMissing, Quote(var));
    *r.field = v;
  }
  if (const char* v = std::getenv(name("MAX_BODY").c_str())) {
    if (auto n = ParseIntField(v)) max_body = *n;
  }
  if (max_body < 1) max_body = kDefaultMaxBody;
  if (const char* v = std::getenv(name("ACCOUNT_KEY").c_str())) account_key = v;
  return Ok();
}

Status Config::Validate() const {
  if (host.empty()) return ErrHostEmpty;
  if (host.back() == '/') return Errorf("{}: {}", ErrHostTrailingSlash, Quote(host));
  if (!IsHostAndPort(host)) return Errorf("{}: {}", ErrHostInvalid, Quote(host));
  return Ok();
}

Result<Config> New(const std::vector<Option>& options) {
  Config c;
  for (const auto& o : options) o(c);
  if (c.env) {
    Status st = c.FromEnv(c.section);
    if (st.ok()) return c;
    if (!Is(st.error(), ErrEnvOptionMissing)) return st.error();
  }
  if (!c.file.empty()) {
    Status st = c.FromFile(c.file, c.section);
    if (!st.ok()) return Errorf("unable to load config from environment or .obriskrc file: {}", st.error());
  }
  return c;
}

}  // namespace tivrak::apiclient::obrisk
