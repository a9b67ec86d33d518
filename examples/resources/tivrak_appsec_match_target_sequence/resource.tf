data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "checkout" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

data "tivrak_appsec_security_policy" "catalog" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront catalog"
}

resource "tivrak_appsec_match_target" "checkout" {
  config_id    = data.tivrak_appsec_configuration.example.config_id
  match_target = <<-EOT
    {
      "type": "website",
      "hostnames": ["shop.example.com"],
      "filePaths": ["/checkout/*"],
      "securityPolicy": {
        "policyId": "${data.tivrak_appsec_security_policy.checkout.security_policy_id}"
      }
    }
  EOT
}

resource "tivrak_appsec_match_target" "catalog" {
  config_id    = data.tivrak_appsec_configuration.example.config_id
  match_target = <<-EOT
    {
      "type": "website",
      "hostnames": ["shop.example.com"],
      "filePaths": ["/*"],
      "securityPolicy": {
        "policyId": "${data.tivrak_appsec_security_policy.catalog.security_policy_id}"
      }
    }
  EOT
}

# The checkout paths are matched before the catch-all target of the same hostname.
resource "tivrak_appsec_match_target_sequence" "example" {
  config_id             = data.tivrak_appsec_configuration.example.config_id
  match_target_sequence = <<-EOT
    {
      "type": "website",
      "targetSequence": [
        { "targetId": ${tivrak_appsec_match_target.checkout.match_target_id}, "sequence": 1 },
        { "targetId": ${tivrak_appsec_match_target.catalog.match_target_id}, "sequence": 2 }
      ]
    }
  EOT
}
