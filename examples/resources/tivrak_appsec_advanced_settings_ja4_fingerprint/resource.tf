data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# The request headers that go into the JA4 TLS fingerprint.
resource "tivrak_appsec_advanced_settings_ja4_fingerprint" "example" {
  config_id    = data.tivrak_appsec_configuration.example.config_id
  header_names = ["X-Forwarded-For", "User-Agent"]
}
