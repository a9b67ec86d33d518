data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# A new policy with the platform's default settings; its ID starts with the prefix.
resource "tivrak_appsec_security_policy" "example" {
  config_id              = data.tivrak_appsec_configuration.example.config_id
  security_policy_name   = "Storefront account"
  security_policy_prefix = "shp1"
  default_settings       = true
}
