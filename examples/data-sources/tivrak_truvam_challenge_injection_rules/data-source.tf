data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_truvam_challenge_injection_rules" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "challenge_injection_rules_json" {
  value = data.tivrak_truvam_challenge_injection_rules.example.json
}
