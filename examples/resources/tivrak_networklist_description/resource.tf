# A network list kept outside this configuration, found by its name.
data "tivrak_networklist_network_lists" "blocked" {
  name = "Blocked ranges"
  type = "IP"
}

# Renames the list and gives it a description, leaving its elements alone.
resource "tivrak_networklist_description" "example" {
  network_list_id = data.tivrak_networklist_network_lists.blocked.list[0]
  name            = "Storefront blocked ranges"
  description     = "Address ranges refused by the storefront"
}
