resource "tivrak_apidefinitions_api" "example" {
  staging_version    = 1
  production_version = 1
}
