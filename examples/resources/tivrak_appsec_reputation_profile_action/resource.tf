data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

resource "tivrak_appsec_reputation_profile" "scrapers" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  reputation_profile = jsonencode({
    name             = "Web scrapers"
    context          = "WEBSCRP"
    threshold        = 5
    sharedIpHandling = "NON_SHARED"
  })
}

# The policy alerts on clients the profile scores; destroying the resource sets the action to none.
resource "tivrak_appsec_reputation_profile_action" "example" {
  config_id             = data.tivrak_appsec_configuration.example.config_id
  security_policy_id    = data.tivrak_appsec_security_policy.example.security_policy_id
  reputation_profile_id = tivrak_appsec_reputation_profile.scrapers.reputation_profile_id
  action                = "alert"
}
