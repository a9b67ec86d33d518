data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Alerts when a script that is not served from the storefront's own CDN reads data on the checkout
# page.
resource "tivrak_appsec_script_behavior_rule" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
  rule_name          = "Checkout data access"
  rule_description   = "Third-party scripts reading the checkout form"
  activity_type      = "DATA_ACCESS"
  action             = "ALERT"

  page_condition            = "MATCHES"
  page_values               = ["/checkout"]
  script_condition          = "NOT_MATCHES"
  script_values             = ["cdn.example.com"]
  activity_values_condition = "ANY"
  activity_values           = []
}
