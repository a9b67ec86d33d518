data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# The policy's protections, all ten together; destroying the resource switches them all off.
resource "tivrak_appsec_security_policy_protections" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id

  apply_application_layer_controls  = true
  apply_network_layer_controls      = true
  apply_rate_controls               = true
  apply_reputation_controls         = true
  apply_slow_post_controls          = true
  apply_api_constraints             = false
  apply_account_protection_controls = false
  apply_truvam_controls             = false
  apply_malware_controls            = false
  apply_url_protection_controls     = false
}
