data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# Gives an existing policy a new name; destroying the resource leaves the name. The policy is
# named by its ID, which the rename keeps (a look-up by name would no longer find it once renamed).
resource "tivrak_appsec_security_policy_rename" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_id   = "shop_54321"
  security_policy_name = "Storefront checkout and payment"
}
