# Resource operations are imported by the API's ID and the version that holds them, separated by a
# colon: `API_ID:VERSION`.
terraform import tivrak_apidefinitions_resource_operations.example 123456:3
