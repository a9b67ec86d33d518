resource "tivrak_appsec_siem_settings" "example" {
  exceptions {
    waf  = ["deny"]
    rate = ["deny"]
  }
}
