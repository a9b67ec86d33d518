data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Alerts on a POST whose body arrives slower than 10 bytes a second over 30 seconds, or whose first
# 8 KB take longer than 20 seconds; tivrak_appsec_slowpost_protection switches the protection on.
resource "tivrak_appsec_slow_post" "example" {
  config_id                  = data.tivrak_appsec_configuration.example.config_id
  security_policy_id         = data.tivrak_appsec_security_policy.example.security_policy_id
  slow_rate_action           = "alert"
  slow_rate_threshold_rate   = 10
  slow_rate_threshold_period = 30
  duration_threshold_timeout = 20
}
