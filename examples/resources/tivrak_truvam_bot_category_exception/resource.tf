data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# Traffic from the partners' network list is exempt from the policy's bot category actions.
resource "tivrak_truvam_bot_category_exception" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  bot_category_exception = jsonencode({
    networkLists = ["12345_PARTNERNETWORKS"]
  })
}
