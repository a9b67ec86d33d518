data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# The notes of the configuration's editable version.
resource "tivrak_appsec_version_notes" "example" {
  config_id     = data.tivrak_appsec_configuration.example.config_id
  version_notes = "Deny the SQL injection attack group on the storefront policy"
}
