resource "tivrak_appsec_advanced_settings_request_body" "example" {
  # The platform takes "default", 8, 16 and 32.
  request_body_inspection_limit = "16"
}

resource "tivrak_appsec_advanced_settings_request_body" "configuration" {
  request_body_inspection_limit = "8"
}
