# The path of a local OpenAPI or Swagger file, for example "storefront-openapi.yaml".
variable "openapi_file" {
  type = string
}

# The API document the platform makes of the file, to be given to tivrak_apidefinitions_api.
data "tivrak_apidefinitions_openapi" "example" {
  file_path = var.openapi_file
}

resource "tivrak_apidefinitions_api" "storefront" {
  contract_id = "1-ABCDE"
  group_id    = 12345
  api         = data.tivrak_apidefinitions_openapi.example.api
}
