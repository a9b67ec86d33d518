# An API is imported by its ID and the version to read, separated by a colon: `API_ID:VERSION`.
terraform import tivrak_apidefinitions_api.example 123456:3
