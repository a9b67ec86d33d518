data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

resource "tivrak_appsec_behavioral_ddos_profile" "storefront" {
  config_id   = data.tivrak_appsec_configuration.example.config_id
  name        = "Storefront traffic"
  sensitivity = "MODERATE"
  hostnames   = ["www.example.com", "shop.example.com"]
}

# The policy denies the requests the profile finds to be a flood; destroying the resource sets the
# action to none.
resource "tivrak_appsec_behavioral_ddos_action" "example" {
  config_id                  = data.tivrak_appsec_configuration.example.config_id
  security_policy_id         = data.tivrak_appsec_security_policy.example.security_policy_id
  behavioral_ddos_profile_id = tivrak_appsec_behavioral_ddos_profile.storefront.behavioral_ddos_profile_id
  action                     = "deny"
}
