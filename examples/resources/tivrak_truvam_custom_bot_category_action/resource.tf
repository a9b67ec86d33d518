data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

resource "tivrak_truvam_custom_bot_category" "partners" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_bot_category = jsonencode({
    categoryName = "Partner bots"
  })
}

# What the policy does with the bots of the custom category; deleting the resource leaves the action as it is.
resource "tivrak_truvam_custom_bot_category_action" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  category_id        = tivrak_truvam_custom_bot_category.partners.category_id
  custom_bot_category_action = jsonencode({
    action = "allow"
  })
}
