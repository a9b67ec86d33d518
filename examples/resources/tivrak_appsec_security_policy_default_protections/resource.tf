data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# A new policy made with the platform's default protections switched on.
resource "tivrak_appsec_security_policy_default_protections" "example" {
  config_id              = data.tivrak_appsec_configuration.example.config_id
  security_policy_name   = "Storefront account"
  security_policy_prefix = "shp1"
}
