data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# The configuration logs every cookie, the standard headers named here and no custom header.
resource "tivrak_appsec_advanced_settings_logging" "example" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  logging = jsonencode({
    allowSampling = true
    cookies = {
      type = "all"
    }
    customHeaders = {
      type = "none"
    }
    standardHeaders = {
      type   = "only"
      values = ["Accept", "Host", "Referer", "User-Agent"]
    }
  })
}
