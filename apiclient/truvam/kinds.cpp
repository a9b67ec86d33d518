// The bodies of the object kinds' operations.
#include "apiclient/truvam/impl.h"

namespace tivrak::apiclient::truvam {

#define TRUVAM_OP TRUVAM_OP_BODY
#define TRUVAM_LIST TRUVAM_LIST_BODY
#include "apiclient/truvam/kinds_as_ops.inc"
#undef TRUVAM_OP
#undef TRUVAM_LIST

}  // namespace tivrak::apiclient::truvam
