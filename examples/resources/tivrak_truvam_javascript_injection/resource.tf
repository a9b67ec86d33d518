data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# Injects the bot-detection script into the policy's pages; deleting the resource leaves the settings
# in the configuration.
resource "tivrak_truvam_javascript_injection" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  javascript_injection = jsonencode({
    injectJavaScript = "AROUND_PROTECTED_OPERATIONS"
  })
}
