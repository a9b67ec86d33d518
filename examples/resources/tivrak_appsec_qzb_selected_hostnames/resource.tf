data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# The policy protects one hostname and only evaluates another; a hostname may not be in both.
resource "tivrak_appsec_qzb_selected_hostnames" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
  protected_hosts    = ["www.example.com"]
  evaluated_hosts    = ["shop.example.com"]
}
