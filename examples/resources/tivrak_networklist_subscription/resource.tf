resource "tivrak_networklist_network_list" "blocked" {
  name        = "Blocked ranges"
  type        = "IP"
  description = "Address ranges refused at the edge"
  list        = ["192.0.2.0/24"]
  mode        = "REPLACE"
}

# Mails the security team whenever the list changes.
resource "tivrak_networklist_subscription" "example" {
  network_list = [tivrak_networklist_network_list.blocked.uniqueid]
  recipients   = ["security@example.com"]
}
