resource "tivrak_clientlist_list" "blocked" {
  name        = "Storefront blocked addresses"
  type        = "IP"
  contract_id = "ctr_1-ABCDE"
  group_id    = 12345

  items {
    value = "192.0.2.0/24"
  }
}

# Activates the list's latest version on staging; each new version of the list activates again.
resource "tivrak_clientlist_activation" "example" {
  list_id                 = tivrak_clientlist_list.blocked.list_id
  version                 = tivrak_clientlist_list.blocked.version
  network                 = "STAGING"
  comments                = "Blocked addresses for the storefront"
  notification_recipients = ["ops@example.com"]
}
