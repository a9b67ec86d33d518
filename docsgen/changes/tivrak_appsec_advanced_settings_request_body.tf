resource "tivrak_appsec_advanced_settings_request_body" "example" {
  # The platform takes "default", 8, 16 and 32.
  request_body_inspection_limit = "16"
}

resource "tivrak_appsec_advanced_settings_request_body" "configuration" {
  request_body_inspection_limit = "8"
  # A policy of the configuration: the limit becomes that policy's own.
  security_policy_id = "sp04_1004"
}
