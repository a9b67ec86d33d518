# The API named exactly "Storefront API", with the document of its highest version.
data "tivrak_apidefinitions_api" "example" {
  name = "Storefront API"
}

output "storefront_api_versions" {
  value = {
    latest     = data.tivrak_apidefinitions_api.example.latest_version
    staging    = data.tivrak_apidefinitions_api.example.staging_version
    production = data.tivrak_apidefinitions_api.example.production_version
  }
}
