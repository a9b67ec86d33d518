data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Injects the client-side protection script, asynchronously, into half of the shop's pages; a tester
# switches it off with ?noinject=1 and forces it with ?inject=1.
resource "tivrak_appsec_clientside_protection_configuration" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id

  edge_injection = {
    load_script_async = true
  }

  edge_test_parameters = {
    disable_injection_key   = "noinject"
    disable_injection_value = "1"
    force_injection_key     = "inject"
    force_injection_value   = "1"
  }

  injection_criteria = {
    injection_percent       = 50
    injection_path_includes = "/shop/*"
  }
}
