# Controls that block only with the lists they name.
resource "tivrak_appsec_ip_geo" "example" {
  asn_controls {
    action            = "deny"
    asn_network_lists = ["12345_ASNLIST"]
  }
}
