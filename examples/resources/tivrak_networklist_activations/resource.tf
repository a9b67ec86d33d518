resource "tivrak_networklist_network_list" "blocked" {
  name        = "Blocked ranges"
  type        = "IP"
  description = "Address ranges refused at the edge"
  list        = ["192.0.2.0/24"]
  mode        = "REPLACE"
}

# Activates the list's latest sync point on staging; each change of the list activates again.
resource "tivrak_networklist_activations" "example" {
  network_list_id     = tivrak_networklist_network_list.blocked.uniqueid
  sync_point          = tivrak_networklist_network_list.blocked.sync_point
  network             = "STAGING"
  notes               = "Blocked ranges for the storefront"
  notification_emails = ["ops@example.com"]
}
