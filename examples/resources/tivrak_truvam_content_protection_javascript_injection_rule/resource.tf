data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# Injects the content-protection script into the product pages.
resource "tivrak_truvam_content_protection_javascript_injection_rule" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  content_protection_javascript_injection_rule = jsonencode({
    contentProtectionJavaScriptInjectionRuleName = "Product pages"
    hostnames                                    = ["shop.example.com"]
    paths                                        = ["/products/*"]
    injectJavaScript                             = true
  })
}
