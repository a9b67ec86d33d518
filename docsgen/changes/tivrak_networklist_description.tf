# Another list the fake holds: the description moves to it.
resource "tivrak_networklist_description" "example" {
  network_list_id = "12345_ALLOWEDRANGES"
}
