data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Applies the checkout policy to every path of two hostnames.
resource "tivrak_appsec_match_target" "example" {
  config_id    = data.tivrak_appsec_configuration.example.config_id
  match_target = <<-EOT
    {
      "type": "website",
      "hostnames": ["www.example.com", "shop.example.com"],
      "filePaths": ["/*"],
      "isNegativePathMatch": false,
      "isNegativeFileExtensionMatch": false,
      "securityPolicy": {
        "policyId": "${data.tivrak_appsec_security_policy.example.security_policy_id}"
      }
    }
  EOT
}
