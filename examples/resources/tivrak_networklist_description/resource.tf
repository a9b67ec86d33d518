# Renames a network list kept outside this configuration and gives it a description, leaving its
# elements alone. The list is named by its ID, which the rename keeps (a look-up by name would no
# longer find it once renamed).
resource "tivrak_networklist_description" "example" {
  network_list_id = "12345_BLOCKEDRANGES"
  name            = "Storefront blocked ranges"
  description     = "Address ranges refused by the storefront"
}
