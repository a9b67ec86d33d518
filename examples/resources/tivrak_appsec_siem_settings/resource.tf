data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Sends the security events of the checkout policy, bot-management events included, to SIEM
# definition 1, all but those in which the firewall or a rate control only raised an alert.
resource "tivrak_appsec_siem_settings" "example" {
  config_id               = data.tivrak_appsec_configuration.example.config_id
  enable_siem             = true
  enable_for_all_policies = false
  security_policy_ids     = [data.tivrak_appsec_security_policy.example.security_policy_id]
  siem_id                 = 1
  enable_truvam_siem      = true

  exceptions {
    waf  = ["alert"]
    rate = ["alert"]
  }
}
