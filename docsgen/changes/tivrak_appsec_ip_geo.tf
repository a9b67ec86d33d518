# Controls that block only with the lists they name.
resource "tivrak_appsec_ip_geo" "example" {
  ip_controls {
    action           = "deny"
    ip_network_lists = [tivrak_networklist_network_list.partners.uniqueid]
  }
  asn_controls {
    action            = "deny"
    asn_network_lists = ["12345_ASNLIST"]
  }
}
