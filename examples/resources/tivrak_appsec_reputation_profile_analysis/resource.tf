data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Requests forwarded to the origin carry the client's reputation details, without the shared-address
# marker.
resource "tivrak_appsec_reputation_profile_analysis" "example" {
  config_id                             = data.tivrak_appsec_configuration.example.config_id
  security_policy_id                    = data.tivrak_appsec_security_policy.example.security_policy_id
  forward_to_http_header                = true
  forward_shared_ip_to_http_header_siem = false
}
