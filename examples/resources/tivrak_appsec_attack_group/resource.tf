data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Denies SQL injection attempts, except in the cookie the search page writes.
resource "tivrak_appsec_attack_group" "example" {
  config_id           = data.tivrak_appsec_configuration.example.config_id
  security_policy_id  = data.tivrak_appsec_security_policy.example.security_policy_id
  attack_group        = "SQL"
  attack_group_action = "deny"
  condition_exception = jsonencode({
    exception = {
      specificHeaderCookieParamXmlOrJsonNames = [
        {
          names    = ["search_history"]
          selector = "REQUEST_COOKIES"
          wildcard = false
        },
      ]
    }
  })
}
