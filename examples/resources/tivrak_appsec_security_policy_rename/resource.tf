data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Gives an existing policy a new name; destroying the resource leaves the name.
resource "tivrak_appsec_security_policy_rename" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_id   = data.tivrak_appsec_security_policy.example.security_policy_id
  security_policy_name = "Storefront checkout and payment"
}
