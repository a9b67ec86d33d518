resource "tivrak_property" "example" {
  # A property the account holds, which an update cannot name.
  property_id = "prp_1"
  hostnames {
    # A CA set is named by its number.
    mtls {
      ca_set_id = "12345"
    }
  }
}
