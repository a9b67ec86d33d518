// The property package's error values. Each is made once; errors built from one keep it as a
// cause, so callers match by identity (`Is(err, ErrGroupNotFound)`).
#pragma once

#include "base/error.h"

namespace tivrak::provider::products::property {

inline const Error ErrFetchingGroups = Error::New("fetching groups");
inline const Error ErrGroupNotFound = Error::New("group not found");
inline const Error ErrFetchingContracts = Error::New("fetching contracts");
inline const Error ErrContractNotFound = Error::New("contract not found");
inline const Error ErrProductNoContract = Error::New("'contractId' is required for non-default name");
inline const Error ErrFetchingProduct = Error::New("fetching product");
inline const Error ErrProductNotFound = Error::New("product not found");
inline const Error ErrPropertyNotFound = Error::New("property not found");
inline const Error ErrVersionNotFound = Error::New("property version not found");
inline const Error ErrRulesNotFound = Error::New("property rules not found");
inline const Error ErrNetworkNotRecognized = Error::New("network not recognized");
inline const Error ErrInvalidVersionNumber = Error::New("invalid version number");

}  // namespace tivrak::provider::products::property
