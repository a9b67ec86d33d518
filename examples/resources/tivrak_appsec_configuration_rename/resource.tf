data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# Gives an existing configuration a new name and description; destroying the resource leaves both.
resource "tivrak_appsec_configuration_rename" "example" {
  config_id   = data.tivrak_appsec_configuration.example.config_id
  name        = "Storefront (EU)"
  description = "Security configuration of the European storefront hostnames"
}
