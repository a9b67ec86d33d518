data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# Only monitors one of the platform's bot categories (its ID comes from the data source
# tivrak_truvam_tivrak_bot_category); deleting the resource leaves the action as it is.
resource "tivrak_truvam_tivrak_bot_category_action" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  category_id        = "0c508e1d-73a4-4366-9e48-3c4a080f1c5d"
  tivrak_bot_category_action = jsonencode({
    action = "monitor"
  })
}
