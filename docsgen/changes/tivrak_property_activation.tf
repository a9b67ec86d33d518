resource "tivrak_property_activation" "example" {
  network = "STAGING"
}
