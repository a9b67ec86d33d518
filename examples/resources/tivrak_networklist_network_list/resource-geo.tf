# GEO list

# Countries, by their two-letter codes, whose requests a security policy treats apart.
resource "tivrak_networklist_network_list" "geo" {
  name        = "Embargoed countries"
  type        = "GEO"
  description = "Countries served a custom page"
  list        = ["KP", "SY"]
  mode        = "REPLACE"
  contract_id = "ctr_1-ABCDE"
  group_id    = 12345
}
