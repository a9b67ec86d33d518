/*
 * Holds the one shared duplicate-key error that AddMap returns and callers can compare against.
 */
#include "provider/core/common/collections/collections.h"

namespace tivrak::provider::common::collections {

const Error& ErrDuplicateKey() {
  static const Error e = Error::New("duplicate key");
  return e;
}

}  // namespace tivrak::provider::common::collections
