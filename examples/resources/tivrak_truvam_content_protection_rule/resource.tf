data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# Protects the product pages from scraping: matched requests are scored and denied above the threshold.
resource "tivrak_truvam_content_protection_rule" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  content_protection_rule = jsonencode({
    contentProtectionRuleName = "Product pages"
    hostnames                 = ["shop.example.com"]
    paths                     = ["/products/*"]
    contentProtectionRuleAction = {
      aggressiveThreshold = 90
      aggressiveAction    = "deny"
      strictThreshold     = 50
      strictAction        = "monitor"
    }
  })
}
