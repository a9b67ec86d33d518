/*
 * Holds the parts of the page walkers that depend on no item or page type. Options are checked
 * once before the first fetch, the context before every page, and the cursor between pages; the
 * templates in the header return a failure from here as the walk's result.
 */
#include "provider/core/pagination/pagination.h"

#include "base/text.h"

namespace tivrak::provider::pagination {

// Built on first use, so it does not depend on the initialization order of other files.
const Error& ErrNilPage() {
  static const Error e = Error::New("received nil page without error");
  return e;
}

namespace detail {

// Passes true for the third function so that a missing cursor function gets its own message below.
Status CheckCursorOptions(bool fetch, bool items, bool next_cursor, int page_size, const std::optional<int64_t>& limit) {
  TIVRAK_RETURN_IF_ERROR(CheckPageOptions(fetch, items, true));
  if (!next_cursor) return Error::New("next cursor function cannot be nil");
  if (page_size <= 0) return Error::New("page size must be positive");
  if (limit && *limit < 0) return Error::New("limit cannot be negative");
  return Ok();
}

Status CheckPageOptions(bool fetch, bool items, bool next) {
  if (!fetch) return Error::New("page fetch function cannot be nil");
  if (!items) return Error::New("page items function cannot be nil");
  if (!next) return Error::New("next page function cannot be nil");
  return Ok();
}

Status ContextEnded(const Context& ctx) {
  if (std::optional<Error> err = ctx.Err()) return Errorf("context terminated before page retrieval: {}", *err);
  return Ok();
}

// Needs `next` to hold a value. The first request's empty cursor is not in `seen`, but an empty
// one is refused before the lookup.
Status AdvanceCursor(const std::optional<std::string>& next, std::set<std::string>* seen) {
  if (next->empty()) return Error::New("pagination returned an empty cursor");
  // A server that hands out a cursor twice would make the walk loop for ever.
  if (!seen->insert(*next).second) {
    return Error::New(fmt::format("pagination returned a non-advancing cursor {}", Quote(*next)));
  }
  return Ok();
}

}  // namespace detail

}  // namespace tivrak::provider::pagination
