# An IP client list with two entries, one of them lifted again at the end of the year.
resource "tivrak_clientlist_list" "example" {
  name        = "Storefront blocked addresses"
  type        = "IP"
  notes       = "Addresses refused by the storefront"
  tags        = ["storefront"]
  contract_id = "ctr_1-ABCDE"
  group_id    = 12345

  items {
    value       = "192.0.2.0/24"
    description = "Scraper network"
  }

  items {
    value           = "198.51.100.17"
    description     = "Credential stuffing source"
    expiration_date = "2028-12-31T23:59:59.000Z"
  }
}
