data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# Deleting the resource leaves the rules in the configuration.
resource "tivrak_truvam_challenge_injection_rules" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  challenge_injection_rules = jsonencode({
    injectJavaScript = true
  })
}
