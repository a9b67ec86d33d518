data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

resource "tivrak_truvam_content_protection_rule" "products" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  content_protection_rule = jsonencode({
    contentProtectionRuleName = "Product pages"
    paths                     = ["/products/*"]
  })
}

resource "tivrak_truvam_content_protection_rule" "prices" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  content_protection_rule = jsonencode({
    contentProtectionRuleName = "Price feed"
    paths                     = ["/api/prices/*"]
  })
}

# The order in which the policy's content protection rules are evaluated; deleting the resource leaves
# the order as it is.
resource "tivrak_truvam_content_protection_rule_sequence" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  content_protection_rule_ids = [
    tivrak_truvam_content_protection_rule.prices.content_protection_rule_id,
    tivrak_truvam_content_protection_rule.products.content_protection_rule_id,
  ]
}
